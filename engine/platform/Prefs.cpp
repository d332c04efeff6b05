#include "engine/platform/Prefs.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/EngineContext.h"
#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// clang-format off
// The page's localStorage, through the page (apps/web/game_link.js): a worker has none of its own,
// and reads the text the page sent at the start. A store from the worker is answered later
// (crowd_prefs_store's 2: BrowserPrefsStorage::Settled).
EM_JS(char*, crowd_prefs_load, (), {
    var text = Module.crowdStart ? Module.crowdStart.prefs : Module.crowdAsk("prefsLoad", [], "");
    return allocateUTF8(text || "");
});
EM_JS(int, crowd_prefs_store, (const char* text), {
    return Module.crowdAsk("prefsStore", [UTF8ToString(text)], 2);
});
// Copies the damaged text under the first free key of "crowd-prefs-damaged", " 2", " 3"...; returns
// the key, or "" when the browser refused.
EM_JS(char*, crowd_prefs_keep_damaged, (const char* text), {
    var foreseen = Module.crowdStart ? Module.crowdStart.damagedKey : "";
    return allocateUTF8(Module.crowdAsk("keepDamaged", [UTF8ToString(text)], foreseen) || "");
});
// clang-format on
#endif

namespace engine {

namespace {
// A preferences file holds a few numbers; anything much larger is no file of ours.
constexpr std::size_t kMostPrefsBytes = std::size_t{1} << 20;
constexpr int kMostDamagedCopies = 100;

// JSON has no non-finite numbers: they are kept as these strings.
nlohmann::ordered_json EncodeFloat(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return v;
}
}  // namespace

std::string EncodePrefs(const PrefMap& values) {
    nlohmann::ordered_json j;
    j["ints"] = nlohmann::ordered_json::object();
    j["floats"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values) {
        if (std::holds_alternative<int>(value))
            j["ints"][key] = std::get<int>(value);
        else
            j["floats"][key] = EncodeFloat(std::get<float>(value));
    }
    // A key that is not valid UTF-8 is written with replacement characters rather than refused.
    return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

DecodedPrefs ReadPrefsText(const std::string& text) {
    DecodedPrefs out;
    if (text.empty()) return out;
    if (const auto deep = FindTooDeepJson(text)) {
        out.damage.push_back("it is " + deep->Describe());
        return out;
    }
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        out.damage.emplace_back(j.is_discarded() ? "it is not JSON (cut short or garbled)" : "it is not a JSON object");
        return out;
    }
    auto section = [&](const char* name) -> const nlohmann::json* {
        const auto it = j.find(name);
        if (it == j.end()) return nullptr;
        if (!it->is_object()) {
            out.damage.push_back(std::string("\"") + name + "\" is not an object");
            return nullptr;
        }
        return &*it;
    };
    // A value a store of ours never writes (out of range, of the wrong kind) is damage: it is left
    // out, never wrapped or clamped into something that looks sound.
    if (const nlohmann::json* ints = section("ints"))
        for (auto& [key, v] : ints->items()) {
            if (v.is_number_unsigned() && v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX))
                out.values[key] = static_cast<int>(v.get<std::uint64_t>());
            else if (v.is_number_integer() && !v.is_number_unsigned() && v.get<std::int64_t>() >= INT_MIN &&
                     v.get<std::int64_t>() <= INT_MAX)
                out.values[key] = static_cast<int>(v.get<std::int64_t>());
            else
                out.damage.push_back("\"ints\".\"" + key + "\" is not a 32-bit whole number");
        }
    if (const nlohmann::json* floats = section("floats"))
        for (auto& [key, v] : floats->items()) {
            // A total that reads back as NaN or infinite has lost its value: damage too.
            const double d = v.is_number() ? v.get<double>() : std::numeric_limits<double>::quiet_NaN();
            if (std::isfinite(d) && std::fabs(d) <= static_cast<double>(FLT_MAX))
                out.values[key] = static_cast<float>(d);
            else
                out.damage.push_back("\"floats\".\"" + key + "\" is not a finite number");
        }
    return out;
}

PrefMap DecodePrefs(const std::string& text) {
    DecodedPrefs decoded = ReadPrefsText(text);
    if (!decoded.damage.empty()) throw std::runtime_error(decoded.damage.front());
    return std::move(decoded.values);
}

namespace {

std::string DamageText(const std::vector<std::string>& damage) {
    std::string text;
    for (const std::string& d : damage) text += (text.empty() ? "" : "; ") + d;
    return text;
}

}  // namespace

PrefMap FilePrefsStorage::Load() {
    try {
        (void)RemoveStaleTemporaries(_path);  // what runs killed mid-write left beside the file
    } catch (const FileError&) {
        // A link that cannot be followed: reading and writing report it.
    }
    if (!FileExists(_path)) return {};
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadWholeFile(_path, kMostPrefsBytes);
    } catch (const FileError& e) {
        Log::Error("preferences file " + _path + " exists but cannot be read (" + e.Reason() + "); starting from defaults");
        return {};
    }
    DecodedPrefs decoded = ReadPrefsText(std::string(bytes.begin(), bytes.end()));
    if (decoded.damage.empty()) return std::move(decoded.values);
    // The first change would replace the file: what it held is kept first, so that the progress
    // in it can still be recovered by hand.
    _damaged = std::move(bytes);
    std::string kept;
    try {
        KeepDamaged();
        kept = "it is kept as " + _damagedCopy;
    } catch (const FileError& e) {
        kept = "it could not be kept beside (" + e.Reason() + "), so it is not replaced until it is";
    }
    Log::Error("preferences file " + _path + " is damaged (" + DamageText(decoded.damage) + "); " + kept +
               "; the game goes on with " + (decoded.values.empty() ? "defaults" : "what could be read"));
    return std::move(decoded.values);
}

void FilePrefsStorage::KeepDamaged() {
    if (_damaged.empty()) return;
    for (int n = 1; n <= kMostDamagedCopies; ++n) {
        std::string copy = _path + ".damaged";
        if (n > 1) copy += '.' + std::to_string(n);
        if (CopyToNewFile(copy, _damaged)) {
            _damagedCopy = copy;
            _damaged.clear();
            return;
        }
    }
    throw FileError(EEXIST, "cannot keep a copy of", _path,
                    "there are " + std::to_string(kMostDamagedCopies) + " damaged copies beside it already");
}

void FilePrefsStorage::Store(const PrefMap& values) {
    const std::string text = EncodePrefs(values);
    CreateParentFolders(_path);
    KeepDamaged();  // never replace a damaged file before its copy is made
    // A crash at any moment leaves the old content or the new, never a mix or an empty file.
    ReplaceFileAtomically(_path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void FilePrefsStorage::CheckWritable(const std::string& path) {
    CreateParentFolders(path);
    CheckReplaceable(path);
}

#ifdef __EMSCRIPTEN__
PrefMap BrowserPrefsStorage::Load() {
    char* raw = crowd_prefs_load();
    std::string text(raw);
    std::free(raw);
    DecodedPrefs decoded = ReadPrefsText(text);
    if (!decoded.damage.empty()) {
        char* key = crowd_prefs_keep_damaged(text.c_str());
        const std::string kept(key);
        std::free(key);
        Log::Error("the stored preferences are damaged (" + DamageText(decoded.damage) + "); " +
                   (kept.empty() ? std::string("they could not be kept under another key")
                                 : "they are kept under the key \"" + kept + "\"") +
                   "; the game goes on with " + (decoded.values.empty() ? "defaults" : "what could be read"));
    }
    return std::move(decoded.values);
}
void BrowserPrefsStorage::Store(const PrefMap& values) {
    const int stored = crowd_prefs_store(EncodePrefs(values).c_str());
    _pending = stored == 2;
    if (stored == 0) throw FileError(ENOSPC, "cannot store", "localStorage crowd-prefs", "the browser refused it (its storage is full or off)");
}
std::string BrowserPrefsStorage::Refusal() {
    return FileError(ENOSPC, "cannot store", "localStorage crowd-prefs", "the browser refused it (its storage is full or off)").what();
}
#else
PrefMap BrowserPrefsStorage::Load() { return {}; }
void BrowserPrefsStorage::Store(const PrefMap&) {}
std::string BrowserPrefsStorage::Refusal() { return {}; }
#endif

std::string DefaultPrefsPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/crowd-game/prefs.json";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/crowd-game/prefs.json";
    return "crowd-game-prefs.json";
}

PreferencesStore::PreferencesStore(std::unique_ptr<PrefsStorage> storage)
    : _storage(std::move(storage)), _values(_storage->Load()) {}

int PreferencesStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = _values.find(key);
    return it != _values.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : defaultValue;
}

float PreferencesStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = _values.find(key);
    return it != _values.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second)
                                                                            : defaultValue;
}

void PreferencesStore::Save() {
    try {
        _storage->Store(_values);
    } catch (const std::exception& e) {
        Settled(e.what());
        return;
    }
    if (!_storage->Pending()) Settled(std::nullopt);
}

void PreferencesStore::Settled(const std::optional<std::string>& problem) {
    if (problem) {
        // The game plays on with its values here; each later change tries again with all of them.
        if (!_saveProblem)
            Log::Error("progress cannot be saved: " + *problem + "; the game goes on and tries again with the next change");
        _saveProblem = problem;
        return;
    }
    if (_saveProblem) {
        Log::Info("progress is saved again");
        _saveProblem.reset();
    }
}

bool PreferencesStore::Flush() {
    if (_saveProblem) Save();
    return !_saveProblem;
}

void PreferencesStore::SetInt(const std::string& key, int value) {
    _values[key] = value;
    Save();
}

void PreferencesStore::SetFloat(const std::string& key, float value) {
    _values[key] = value;
    Save();
}

void PreferencesStore::SetValues(const PrefMap& changes) {
    PrefMap next = _values;
    for (const auto& [key, value] : changes) next[key] = value;
    _storage->Store(next);
    _values = std::move(next);
}

bool PreferencesStore::HasKey(const std::string& key) const { return _values.count(key) != 0; }

void PreferencesStore::DeleteKey(const std::string& key) {
    if (_values.erase(key) != 0) Save();
}

void PreferencesStore::DeleteAll() {
    _values.clear();
    Save();
}

namespace {
// The store a context's Prefs facade reads.
struct CurrentStore {
    PreferencesStore* store = nullptr;
};
}  // namespace

PreferencesStore& PreferencesStore::Current() {
    PreferencesStore* const store = EngineContext::HasCurrent() ? EngineContext::Current().Own<CurrentStore>().store : nullptr;
    if (!store) throw std::logic_error("no preferences store is current: create an engine::Runtime first");
    return *store;
}

PreferencesStore* PreferencesStore::SetCurrent(PreferencesStore* store) {
    return std::exchange(EngineContext::Current().Own<CurrentStore>().store, store);
}

int Prefs::GetInt(const std::string& key, int d) { return PreferencesStore::Current().GetInt(key, d); }
float Prefs::GetFloat(const std::string& key, float d) { return PreferencesStore::Current().GetFloat(key, d); }
void Prefs::SetInt(const std::string& key, int v) { PreferencesStore::Current().SetInt(key, v); }
void Prefs::SetFloat(const std::string& key, float v) { PreferencesStore::Current().SetFloat(key, v); }
void Prefs::SetValues(const PrefMap& changes) { PreferencesStore::Current().SetValues(changes); }
bool Prefs::HasKey(const std::string& key) { return PreferencesStore::Current().HasKey(key); }
void Prefs::DeleteKey(const std::string& key) { PreferencesStore::Current().DeleteKey(key); }
void Prefs::DeleteAll() { PreferencesStore::Current().DeleteAll(); }

}  // namespace engine
