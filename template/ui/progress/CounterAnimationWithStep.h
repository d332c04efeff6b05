#pragma once
// The set-up of a counting animation for a label: first and last value, the step, and the label.
// It holds the set-up only; UpdateStep changes nothing.

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Label.h"

namespace Template::Scripts::UI::Progress {

class CounterAnimationWithStep {
public:
    CounterAnimationWithStep(std::int32_t start, std::int32_t end, std::int32_t step, engine::Ref<engine::Label> text)
        : _start(start), _end(end), _time(step), _text(std::move(text)) {}

    void UpdateStep() {}

    [[nodiscard]] std::int32_t Start() const noexcept { return _start; }
    [[nodiscard]] std::int32_t End() const noexcept { return _end; }
    [[nodiscard]] std::int32_t Step() const noexcept { return _time; }
    [[nodiscard]] const engine::Ref<engine::Label>& Text() const noexcept { return _text; }
    [[nodiscard]] const std::string& Builder() const noexcept { return _builder; }

private:
    std::int32_t _start;
    std::int32_t _end;
    std::int32_t _time;
    std::string _builder;
    engine::Ref<engine::Label> _text;
};

}  // namespace Template::Scripts::UI::Progress
