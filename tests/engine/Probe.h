#pragma once
// Test components that say what the engine did to them.
//
//   Calls()        the shared record of lifecycle calls, one "<label>.<Moment>" entry each
//   Probe          records every lifecycle moment it receives; a hook may act at any moment
//   DerivedProbe   a Probe subclass with a field of its own, for look-ups and inherited fields
//   RegisterTestComponents   adds Probe, DerivedProbe, Holder and Tuned to a registry

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ClassDesc.h"
#include "engine/core/ComponentRegistry.h"

namespace engine_test {

[[nodiscard]] std::vector<std::string>& Calls();
// The record so far, emptied.
[[nodiscard]] std::vector<std::string> TakeCalls();

enum class Moment { Creation, Activation, Deactivation, FirstFrame, Frame, LateFrame, Destruction, ApplicationQuit };

class Probe : public engine::Component {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    std::string Label = "?";   // authored
    int Counter = 0;           // runtime state, never authored
    bool recordFrames = true;  // false: the frame steps (first, each, late) leave no entry
    // Runs right after a moment is recorded.
    std::function<void(Probe&, Moment)> hook;

    void OnCreation() override { Record(Moment::Creation); }
    void OnActivation() override { Record(Moment::Activation); }
    void OnDeactivation() override { Record(Moment::Deactivation); }
    void OnFirstFrame() override { Record(Moment::FirstFrame); }
    void OnFrame() override { Record(Moment::Frame); }
    void OnLateFrame() override { Record(Moment::LateFrame); }
    void OnDestruction() override { Record(Moment::Destruction); }
    void OnApplicationQuit() override { Record(Moment::ApplicationQuit); }

    // Adds "<label>.<what>" to the record.
    void Note(const std::string& what) const { Calls().push_back(Label + "." + what); }

private:
    void Record(Moment m);
};

class DerivedProbe : public Probe {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    int Extra = 0;  // authored
};

void RegisterTestComponents(engine::ComponentRegistry& registry);

}  // namespace engine_test
