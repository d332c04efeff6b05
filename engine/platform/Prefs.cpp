#include "engine/platform/Prefs.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <span>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// clang-format off
EM_JS(char*, crowd_prefs_load, (), {
    var text = "";
    try { text = window.localStorage.getItem("crowd-prefs") || ""; } catch (e) { text = ""; }
    return allocateUTF8(text);
});
EM_JS(void, crowd_prefs_store, (const char* text), {
    try { window.localStorage.setItem("crowd-prefs", UTF8ToString(text)); } catch (e) {}
});
// clang-format on
#endif

namespace engine {

namespace {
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

PrefMap DecodePrefs(const std::string& text) {
    PrefMap out;
    if (text.empty()) return out;
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw std::runtime_error("not a JSON object");
    // Values a store of ours never writes (out of range, wrong kind) are left out, not wrapped.
    if (auto it = j.find("ints"); it != j.end() && it->is_object())
        for (auto& [key, v] : it->items()) {
            if (v.is_number_unsigned() && v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX))
                out[key] = static_cast<int>(v.get<std::uint64_t>());
            else if (v.is_number_integer() && !v.is_number_unsigned() && v.get<std::int64_t>() >= INT_MIN &&
                     v.get<std::int64_t>() <= INT_MAX)
                out[key] = static_cast<int>(v.get<std::int64_t>());
        }
    if (auto it = j.find("floats"); it != j.end() && it->is_object())
        for (auto& [key, v] : it->items()) {
            if (v.is_number()) {
                const double d = v.get<double>();
                if (std::fabs(d) <= static_cast<double>(FLT_MAX)) out[key] = static_cast<float>(d);
            } else if (v == "NaN") {
                out[key] = std::numeric_limits<float>::quiet_NaN();
            } else if (v == "Infinity") {
                out[key] = std::numeric_limits<float>::infinity();
            } else if (v == "-Infinity") {
                out[key] = -std::numeric_limits<float>::infinity();
            }
        }
    return out;
}

PrefMap FilePrefsStorage::Load() {
    try {
        (void)RemoveStaleTemporaries(_path);  // what runs killed mid-write left beside the file
    } catch (const FileError&) {
        // A link that cannot be followed: reading and writing report it.
    }
    if (!FileExists(_path)) return {};
    std::string text;
    try {
        const std::vector<std::uint8_t> bytes = ReadWholeFile(_path);
        text.assign(bytes.begin(), bytes.end());
    } catch (const FileError& e) {
        Log::Error("preferences file " + _path + " exists but cannot be read (" + e.Reason() + "); starting from defaults");
        return {};
    }
    try {
        return DecodePrefs(text);
    } catch (const std::exception& e) {
        Log::Error("preferences file " + _path + " is unreadable (" + e.what() + "); starting from defaults");
        return {};
    }
}

void FilePrefsStorage::Store(const PrefMap& values) {
    const std::string text = EncodePrefs(values);
    CreateParentFolders(_path);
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
    try {
        return DecodePrefs(text);
    } catch (const std::exception&) {
        return {};
    }
}
void BrowserPrefsStorage::Store(const PrefMap& values) { crowd_prefs_store(EncodePrefs(values).c_str()); }
#else
PrefMap BrowserPrefsStorage::Load() { return {}; }
void BrowserPrefsStorage::Store(const PrefMap&) {}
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

void PreferencesStore::SetInt(const std::string& key, int value) {
    _values[key] = value;
    _storage->Store(_values);
}

void PreferencesStore::SetFloat(const std::string& key, float value) {
    _values[key] = value;
    _storage->Store(_values);
}

void PreferencesStore::SetValues(const PrefMap& changes) {
    PrefMap next = _values;
    for (const auto& [key, value] : changes) next[key] = value;
    _storage->Store(next);
    _values = std::move(next);
}

bool PreferencesStore::HasKey(const std::string& key) const { return _values.count(key) != 0; }

void PreferencesStore::DeleteKey(const std::string& key) {
    if (_values.erase(key) != 0) _storage->Store(_values);
}

void PreferencesStore::DeleteAll() {
    _values.clear();
    _storage->Store(_values);
}

namespace {
PreferencesStore* g_currentStore = nullptr;
}  // namespace

PreferencesStore& PreferencesStore::Current() {
    if (!g_currentStore) throw std::logic_error("no preferences store is current: create an engine::Runtime first");
    return *g_currentStore;
}

PreferencesStore* PreferencesStore::SetCurrent(PreferencesStore* store) noexcept {
    PreferencesStore* previous = g_currentStore;
    g_currentStore = store;
    return previous;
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
