#pragma once
// A run of file work on a disk that fails, once per step it takes: the n-th run fails the n-th file
// step (a write, flush, rename or folder flush), for n = 1, 2, ... until a run meets no fault.
//
//   const auto runs = EachFailingFileStep([&](engine::FailNthFileStep& faults) {
//       ... set up, then engine::InjectedFileFaults injected(faults); ... the work and its checks
//   });
//   runs.failed                             the kinds of step that failed over all the runs
//   runs.clean                              the n of the run that met no fault
//
// The run decides where the faults start (set-up that must not fail comes before the injection).
// The runs stop at the first failure a run reports, and fail the test when `most` runs all met a
// fault.

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>

#include "engine/platform/Files.h"

namespace testing_support {

struct FailingFileStepRuns {
    std::set<engine::FileStep> failed;
    std::size_t clean = 0;
};

template <class Run>
FailingFileStepRuns EachFailingFileStep(Run&& run, std::size_t most = 200) {
    FailingFileStepRuns runs;
    for (std::size_t n = 1;; ++n) {
        SCOPED_TRACE("step " + std::to_string(n) + " fails");
        engine::FailNthFileStep faults(n);
        run(faults);
        if (!faults.Failed()) {
            EXPECT_LT(faults.Steps(), n) << "a run that met no fault took fewer than n steps";
            runs.clean = n;
            return runs;
        }
        runs.failed.insert(*faults.Failed());
        if (::testing::Test::HasFailure()) return runs;
        if (n >= most) {
            ADD_FAILURE() << "the runs never ended: " << most << " runs each met a fault";
            return runs;
        }
    }
}

}  // namespace testing_support
