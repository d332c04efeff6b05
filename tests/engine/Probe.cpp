/*
 * Keeps one shared list of strings that test components append to, and describes those components
 * and their fields to the engine by name. A Probe's lifecycle overrides end in Record, which notes
 * the moment and then runs the hook, while Holder writes an entry of its own at creation. Tests
 * read the list through Calls or drain it with TakeCalls. The list lasts as long as the process,
 * so entries stay until someone clears or takes them.
 */
#include "tests/engine/Probe.h"

#include "tests/engine/Holder.h"
#include "tests/engine/Tuning.h"

namespace engine_test {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Swapping with an empty vector hands the entries over without copying the strings and leaves the
// shared list empty in one step.
std::vector<std::string> TakeCalls() {
    std::vector<std::string> out;
    out.swap(Calls());
    return out;
}

namespace {
const char* MomentName(Moment m) {
    switch (m) {
        case Moment::Creation:
            return "Creation";
        case Moment::Activation:
            return "Activation";
        case Moment::Deactivation:
            return "Deactivation";
        case Moment::FirstFrame:
            return "FirstFrame";
        case Moment::Frame:
            return "Frame";
        case Moment::LateFrame:
            return "LateFrame";
        case Moment::Destruction:
            return "Destruction";
        case Moment::ApplicationQuit:
            return "ApplicationQuit";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}
}  // namespace

void Probe::Record(Moment m) {
    const bool frameStep = m == Moment::FirstFrame || m == Moment::Frame || m == Moment::LateFrame;
    // The entry goes in before the hook runs, so whatever the hook notes comes after it. With
    // recordFrames false the hook still runs on frame steps.
    if (recordFrames || !frameStep) Note(MomentName(m));
    if (hook) hook(*this, m);
}

const engine::ClassDesc& Probe::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<Probe, engine::Component>("Probe").Field("Label", &Probe::Label);
    return desc;
}

const engine::ClassDesc& DerivedProbe::Desc() {
    // Names Probe as the base and lists only the field this class adds.
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<DerivedProbe, Probe>("DerivedProbe").Field("Extra", &DerivedProbe::Extra);
    return desc;
}

void Holder::OnCreation() {
    std::string seen = "holder.Creation ";
    if (!Target) {
        seen += "nothing";
    } else {
        seen += Target->Name() + " under ";
        // The parent reads as "me" when it is this holder's own object, otherwise as its name, or
        // "none" for a root. A target "X" directly below the holder gives "holder.Creation X under
        // me".
        seen += Target->Parent() == &Owner() ? "me" : (Target->Parent() ? Target->Parent()->Name() : "none");
    }
    Calls().push_back(seen);
}

const engine::ClassDesc& Holder::Desc() {
    static const engine::ClassDesc desc = engine::ClassDesc::Of<Holder, engine::Component>("Holder")
                                              .Field("Flag", &Holder::Flag)
                                              .Field("Count", &Holder::Count)
                                              .Field("Big", &Holder::Big)
                                              .Field("Speed", &Holder::Speed)
                                              .Field("Precise", &Holder::Precise)
                                              .Field("Title", &Holder::Title)
                                              .Field("Size", &Holder::Size)
                                              .Field("Offset", &Holder::Offset)
                                              .Field("Turn", &Holder::Turn)
                                              .Field("Tint", &Holder::Tint)
                                              .Field("Kind", &Holder::Kind)
                                              .Field("Target", &Holder::Target)
                                              .Field("Buddy", &Holder::Buddy)
                                              .Field("Numbers", &Holder::Numbers)
                                              .Field("Waypoints", &Holder::Waypoints);
    return desc;
}

void RegisterTestComponents(engine::ComponentRegistry& registry) {
    registry.Add(Probe::Desc());
    registry.Add(DerivedProbe::Desc());
    registry.Add(Holder::Desc());
    registry.Add(Tuned::Desc());
}

}  // namespace engine_test
