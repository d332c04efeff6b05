/*
 * Describes two test types to the engine: the names of their fields and the rules their values
 * must meet. Each description is a local static, built on the first call of Desc and returned by
 * reference after that, so callers share one object.
 */
#include "tests/engine/Tuning.h"

namespace engine_test {

const engine::ClassDesc& TestTuning::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Record<TestTuning>("TestTuning")
            .Field("Speed", &TestTuning::Speed)
            .Field("Count", &TestTuning::Count)
            .Field("Divisor", &TestTuning::Divisor)
            .Field("Points", &TestTuning::Points)
            .Field("Fallback", &TestTuning::Fallback)
            .Check([](const TestTuning& t, engine::RuleCheck& check) {
                // The defaults of TestTuning pass both rules, with Divisor 1 and Count 0, so a
                // record made without authored values is valid.
                check.Require(t.Divisor != 0, "Divisor", "must not be zero");
                check.Require(t.Count >= 0, "Count", "must not be negative");
            });
    return desc;
}

const engine::ClassDesc& Tuned::Desc() {
    static const engine::ClassDesc desc = engine::ClassDesc::Of<Tuned, engine::Component>("Tuned")
                                              .Field("Tuning", &Tuned::Tuning)
                                              .Field("Spare", &Tuned::Spare)
                                              .Field("Scale", &Tuned::Scale)
                                              .Check([](const Tuned& t, engine::RuleCheck& check) {
                                                  // Spare has no such rule, so a component may leave
                                                  // it empty.
                                                  check.Require(static_cast<bool>(t.Tuning), "Tuning",
                                                                "must name a configuration file");
                                              });
    return desc;
}

}  // namespace engine_test
