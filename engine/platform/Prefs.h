#pragma once
// The preferences store: named integers and floats that persist across launches, written through
// to storage on every change.
//
//   PreferencesStore(storage)   reads everything once from its storage
//   GetInt / SetInt / GetFloat / SetFloat / HasKey / DeleteKey / DeleteAll
//   SetValues                   several values in one write: storage keeps all of them or none
//   MemoryPrefsStorage          nothing persists (headless runs without --prefs, tests)
//   FilePrefsStorage            a JSON file (desktop: under the user's data folder; headless: --prefs FILE)
//   BrowserPrefsStorage         the page's localStorage (web build)
//   DefaultPrefsPath()          $XDG_DATA_HOME/crowd-game/prefs.json, or ~/.local/share/crowd-game/prefs.json
//
// A key holds one kind of value; reading it as the other kind gives the default, as if absent.
//
// A change that storage refuses (a full or read-only disk, a browser storage over its quota) never
// stops the game: the store keeps every value in memory, says so once at error level, tries again
// with the next change, and says when its values are kept again. SaveProblem() tells what holds
// them back, for a notice on screen and for the headless run's exit status.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

using PrefValue = std::variant<int, float>;
using PrefMap = std::map<std::string, PrefValue>;

class PrefsStorage {
public:
    virtual ~PrefsStorage() = default;
    [[nodiscard]] virtual PrefMap Load() = 0;
    virtual void Store(const PrefMap& values) = 0;
    // The last Store went out without its outcome: the store hears it later (PreferencesStore::Settled).
    [[nodiscard]] virtual bool Pending() const noexcept { return false; }
};

class MemoryPrefsStorage final : public PrefsStorage {
public:
    PrefMap Load() override { return _values; }
    void Store(const PrefMap& values) override { _values = values; }

private:
    PrefMap _values;
};

// {"ints": {"CurrentScene": 2}, "floats": {"Coins": 500}}. A missing file is an empty store. A
// damaged file (not JSON, nested too deep, "ints" or "floats" not an object, a value that is not a
// 32-bit whole number or a finite float) is copied beside itself, to FILE.damaged (or
// FILE.damaged.2, ... when that is taken), before anything is written, and said once at error
// level; the store starts from what could still be read. Every change replaces the file
// atomically (ReplaceFileAtomically), making its folder if needed; a failed write throws
// engine::FileError. Load removes the temporaries of writers that were killed.
class FilePrefsStorage final : public PrefsStorage {
public:
    explicit FilePrefsStorage(std::string path) : _path(std::move(path)) {}
    PrefMap Load() override;
    void Store(const PrefMap& values) override;
    // Makes the folder and throws engine::FileError when the file could not be written there (a
    // folder or another kind of file in its place, a folder that cannot be made or written),
    // before anything depends on it.
    static void CheckWritable(const std::string& path);
    [[nodiscard]] const std::string& Path() const noexcept { return _path; }
    // Where the damaged file read by Load was kept (empty when it was sound, or not kept yet).
    [[nodiscard]] const std::string& DamagedCopy() const noexcept { return _damagedCopy; }

private:
    void KeepDamaged();  // throws engine::FileError when the copy cannot be made

    std::string _path;
    std::vector<std::uint8_t> _damaged;  // the damaged file's bytes until they are kept
    std::string _damagedCopy;
};

// In the browser a damaged store is kept under the key "crowd-prefs-damaged" (with " 2", " 3"...
// when that one is taken) and said in the console; a store the browser refuses (its quota) throws
// engine::FileError. From the game's worker a store goes to the page by message: it is Pending,
// and the page's answer comes to PreferencesStore::Settled (a refusal then, Refusal() its reason).
class BrowserPrefsStorage final : public PrefsStorage {
public:
    PrefMap Load() override;
    void Store(const PrefMap& values) override;
    [[nodiscard]] bool Pending() const noexcept override { return _pending; }
    [[nodiscard]] static std::string Refusal();

private:
    bool _pending = false;
};

[[nodiscard]] std::string DefaultPrefsPath();
[[nodiscard]] std::string EncodePrefs(const PrefMap& values);

// What a preferences text holds: the values that are sound, and what is damaged, one line each
// ("\"ints\" is not an object"). Never throws.
struct DecodedPrefs {
    PrefMap values;
    std::vector<std::string> damage;
};
[[nodiscard]] DecodedPrefs ReadPrefsText(const std::string& text);
[[nodiscard]] PrefMap DecodePrefs(const std::string& text);  // throws std::runtime_error on damaged text

class PreferencesStore {
public:
    explicit PreferencesStore(std::unique_ptr<PrefsStorage> storage);

    [[nodiscard]] int GetInt(const std::string& key, int defaultValue = 0) const;
    [[nodiscard]] float GetFloat(const std::string& key, float defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    // Stores every value of `changes` with one write; when the write throws, nothing has changed.
    void SetValues(const PrefMap& changes);
    [[nodiscard]] bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    [[nodiscard]] const PrefMap& Values() const noexcept { return _values; }
    // Why the values in memory are not all kept by storage now (its last refusal), or nothing.
    [[nodiscard]] const std::optional<std::string>& SaveProblem() const noexcept { return _saveProblem; }
    // Tries once more to keep the values (at the end of a run); true when storage holds them all.
    bool Flush();
    // A pending store's outcome (PrefsStorage::Pending): nothing when storage kept the values, else
    // why not. A refusal holds the values back as a refused Save does; the next change tries again.
    void Settled(const std::optional<std::string>& problem);

    // The store the Prefs facade reads: the current EngineContext's, which a runtime sets to its own.
    [[nodiscard]] static PreferencesStore& Current();  // std::logic_error when none is current
    static PreferencesStore* SetCurrent(PreferencesStore* store);  // in the current context; returns the one it replaces

private:
    void Save();

    std::unique_ptr<PrefsStorage> _storage;
    PrefMap _values;
    std::optional<std::string> _saveProblem;
};

// The current preferences store (the running runtime's).
struct Prefs {
    [[nodiscard]] static int GetInt(const std::string& key, int defaultValue = 0);
    [[nodiscard]] static float GetFloat(const std::string& key, float defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetValues(const PrefMap& changes);
    [[nodiscard]] static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
};

}  // namespace engine
