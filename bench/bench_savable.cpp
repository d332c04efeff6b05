// The save store: reading and overwriting a value, serialising the record, and the cost of one
// durable change, against SQLite keeping the same 1,000 key-values with one committed transaction
// per change.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "template/savable/JournaledFileInterface.h"
#include "template/savable/LocalReadFileInterface.h"
#include "template/savable/MemoryFileInterface.h"
#include "template/savable/SavableAPI.h"
#include "template/savable/SaveFileWriter.h"
#include "tests/support/CountedAllocations.h"

#ifdef CROWD_HAVE_SQLITE
#include <sqlite3.h>
#endif

namespace {

using namespace Template::Scripts::Savable;

constexpr int Entries = 1000;

// Reports the allocations made per iteration since `before`.
void ReportAllocations(benchmark::State& state, std::int64_t before) {
    state.counters["allocs/op"] =
        static_cast<double>(test_support::AllocationCount() - before) / static_cast<double>(state.iterations());
}

std::unique_ptr<SavableAPI> StoreWithEntries(std::shared_ptr<IFileInterface> file, const std::string& path,
                                             bool everyType) {
    auto store = std::make_unique<SavableAPI>(SavableContext{path}, std::move(file),
                                              AutoSaveSchedule{AutoSaveSchedule::Runner::FrameLoop});
    for (int i = 0; i < Entries; ++i) {
        const auto id = static_cast<std::uint16_t>(i);
        store->SaveInt(id, i);
        if (!everyType) continue;
        store->SaveUInt(id, static_cast<std::uint32_t>(i));
        store->SaveLong(id, i * 1000003LL);
        store->SaveULong(id, static_cast<std::uint64_t>(i) << 40);
        store->SaveFloat(id, static_cast<float>(i) * 0.5f);
        store->SaveDouble(id, i / 7.0);
        store->SaveString(id, "text number " + std::to_string(i));
    }
    return store;
}

// A scratch folder on the same disk as the temporary folder.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-savable-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
        _path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    [[nodiscard]] std::string File(const char* name) const { return (_path / name).string(); }

private:
    std::filesystem::path _path;
};

void BM_GetIntExisting(benchmark::State& state) {
    auto store = StoreWithEntries(std::make_shared<MemoryFileInterface>(), "bench.bin", true);
    std::uint16_t id = 0;
    const std::int64_t before = test_support::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetInt(id, -1));
        id = static_cast<std::uint16_t>((id + 1) % Entries);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_GetIntExisting);

void BM_SaveIntOverwrite(benchmark::State& state) {
    auto store = StoreWithEntries(std::make_shared<MemoryFileInterface>(), "bench.bin", true);
    std::uint16_t id = 0;
    int value = 0;
    const std::int64_t before = test_support::AllocationCount();
    for (auto _ : state) {
        store->SaveInt(id, ++value);
        id = static_cast<std::uint16_t>((id + 1) % Entries);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_SaveIntOverwrite);

void BM_SerialiseRecord(benchmark::State& state) {
    auto store = StoreWithEntries(std::make_shared<MemoryFileInterface>(), "bench.bin", true);
    const DataSource record = store->DataSource();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto file = SaveFileWriter::Write(record);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["file bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SerialiseRecord);

// One change made durable by our store: the overwrite, the whole file serialised, written to a
// temporary file, flushed, renamed over the old one and the folder flushed. Argument: 0 for 1,000
// key-values (as the SQLite table), 1 for 1,000 entries of every type.
void BM_DurableChangeSaveFile(benchmark::State& state) {
    ScratchFolder folder;
    const std::string path = folder.File("save.bin");
    auto disk = std::make_shared<LocalReadFileInterface>();
    auto store = StoreWithEntries(disk, path, state.range(0) == 1);
    std::uint16_t id = 0;
    int value = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        store->SaveInt(id, ++value);
        const auto file = SaveFileWriter::Write(store->DataSource());
        disk->WriteBytes(path, file);
        bytes = file.size();
        id = static_cast<std::uint16_t>((id + 1) % Entries);
    }
    state.counters["file bytes"] = static_cast<double>(bytes);
    store->Dispose();
}
BENCHMARK(BM_DurableChangeSaveFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same change made durable through the write-ahead journal: the record's patch written over the
// journal's room and flushed once; the save file is replaced only when the room runs out. Argument
// as above.
void BM_DurableChangeJournal(benchmark::State& state) {
    ScratchFolder folder;
    const std::string path = folder.File("save.bin");
    auto disk = std::make_shared<JournaledFileInterface>();
    auto store = StoreWithEntries(disk, path, state.range(0) == 1);
    std::uint16_t id = 0;
    int value = 0;
    for (auto _ : state) {
        store->SaveInt(id, ++value);
        disk->WriteBytes(path, SaveFileWriter::Write(store->DataSource()));
        id = static_cast<std::uint16_t>((id + 1) % Entries);
    }
    store->Dispose();
}
BENCHMARK(BM_DurableChangeJournal)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

#ifdef CROWD_HAVE_SQLITE

void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(std::string(sql) + ": " + message);
    }
}

// The same 1,000 key-values in a SQLite table, one committed transaction per change, fully synced.
// Argument: 0 for the rollback journal, 1 for the write-ahead log.
void BM_DurableChangeSQLite(benchmark::State& state) {
    ScratchFolder folder;
    sqlite3* db = nullptr;
    if (sqlite3_open(folder.File("kv.db").c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open SQLite");
    Exec(db, state.range(0) == 1 ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE");
    Exec(db, "PRAGMA synchronous=FULL");
    Exec(db, "CREATE TABLE kv (id INTEGER PRIMARY KEY, value INTEGER NOT NULL)");
    Exec(db, "BEGIN");
    for (int i = 0; i < Entries; ++i)
        Exec(db, ("INSERT INTO kv VALUES (" + std::to_string(i) + ", " + std::to_string(i) + ")").c_str());
    Exec(db, "COMMIT");
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE kv SET value = ?1 WHERE id = ?2", -1, &update, nullptr);
    int id = 0;
    int value = 0;
    for (auto _ : state) {
        Exec(db, "BEGIN");
        sqlite3_bind_int(update, 1, ++value);
        sqlite3_bind_int(update, 2, id);
        if (sqlite3_step(update) != SQLITE_DONE) throw std::runtime_error("update failed");
        sqlite3_reset(update);
        Exec(db, "COMMIT");
        id = (id + 1) % Entries;
    }
    sqlite3_finalize(update);
    sqlite3_close(db);
}
BENCHMARK(BM_DurableChangeSQLite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

#endif

}  // namespace

BENCHMARK_MAIN();
