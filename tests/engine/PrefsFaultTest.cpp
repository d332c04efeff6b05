// The preferences file on a disk that fails: each write, flush and rename of a run of changes fails
// in turn, the n-th for n = 1, 2, ... until a run meets no fault. The change that met the fault is
// kept in memory and the store says why it is not saved (SaveProblem), the file keeps the last
// content that was written whole, and the next change writes everything.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/platform/Prefs.h"
#include "tests/engine/EngineTest.h"
#include "tests/support/EachFailingFileStep.h"

using engine::FailNthFileStep;
using engine::FilePrefsStorage;
using engine::FileStep;
using engine::PreferencesStore;

namespace engine_test {
namespace {

// The changes of one run, each of which writes the file through.
const std::vector<std::function<void(PreferencesStore&)>> kChanges = {
    [](PreferencesStore& s) { s.SetFloat("Coins", 600); },
    [](PreferencesStore& s) { s.SetInt("CurrentScene", 2); },
    [](PreferencesStore& s) { s.DeleteKey("Coins"); },
    [](PreferencesStore& s) { s.SetFloat("Coins", 1100.5f); },
    [](PreferencesStore& s) { s.DeleteAll(); },
};

class PrefsFaults : public ::testing::Test {
protected:
    const std::filesystem::path dir = ScratchDir("prefs_faults");
    const std::string file = (dir / "prefs.json").string();

    [[nodiscard]] std::string OnDisk() const {
        const auto bytes = engine::ReadWholeFile(file);
        return std::string(bytes.begin(), bytes.end());
    }
    [[nodiscard]] std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
        return names;
    }

    // One run of the changes, the faults injected once the file holds its first content.
    void Run(FailNthFileStep& faults) {
        std::filesystem::remove(file);
        PreferencesStore(std::make_unique<FilePrefsStorage>(file)).SetFloat("Coins", 500);
        std::string lastGood = OnDisk();

        std::optional<std::size_t> failedChange;
        PreferencesStore store(std::make_unique<FilePrefsStorage>(file));
        engine::InjectedFileFaults injected(faults);
        for (std::size_t c = 0; c < kChanges.size(); ++c) {
            SCOPED_TRACE("change " + std::to_string(c));
            // What the file is to hold after the change: the change made to a copy kept in memory.
            auto copy = std::make_unique<engine::MemoryPrefsStorage>();
            copy->Store(store.Values());
            PreferencesStore preview(std::move(copy));
            kChanges[c](preview);
            const std::string intended = engine::EncodePrefs(preview.Values());
            kChanges[c](store);
            EXPECT_EQ(engine::EncodePrefs(store.Values()), intended) << "the change is kept in memory either way";
            if (!store.SaveProblem()) {
                EXPECT_EQ(OnDisk(), intended);
                lastGood = intended;
            } else {
                const std::string problem = *store.SaveProblem();
                if (!faults.Failed()) {
                    ADD_FAILURE() << "only the injected fault fails: " << problem;
                    return;
                }
                failedChange = c;
                EXPECT_NE(problem.find(file), std::string::npos) << "names the file: " << problem;
                // Once renamed, the new content is in place even though the folder could not be
                // flushed; before that the old one is untouched.
                if (*faults.Failed() == FileStep::FlushFolder) lastGood = intended;
                EXPECT_EQ(OnDisk(), lastGood) << "after a failed " << engine::FileStepName(*faults.Failed());
                EXPECT_NO_THROW((void)engine::DecodePrefs(OnDisk()));
            }
            EXPECT_EQ(Files(), std::vector<std::string>{"prefs.json"}) << "no temporary is left beside the file";
        }
        EXPECT_EQ(PreferencesStore(std::make_unique<FilePrefsStorage>(file)).Values(), engine::DecodePrefs(lastGood))
            << "a new store reads the last good file";
        if (!failedChange || *failedChange + 1 < kChanges.size()) {
            EXPECT_EQ(OnDisk(), engine::EncodePrefs(store.Values()))
                << "the change after a failed one wrote the whole store, the failed change included";
        }
    }
};

TEST_F(PrefsFaults, AFailingStepIsReportedToTheCallerAndTheFileKeepsItsLastGoodContent) {
    const auto runs = testing_support::EachFailingFileStep([&](FailNthFileStep& faults) { Run(faults); });
    EXPECT_EQ(runs.failed, (std::set<FileStep>{FileStep::Write, FileStep::Flush, FileStep::Rename, FileStep::FlushFolder}));
}

}  // namespace
}  // namespace engine_test
