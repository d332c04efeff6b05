/*
 * Turns JSON asset files into shared objects, one for each pair of C++ type and canonical path.
 * Load answers from its cache under the lock or hands a miss to Read, which uses the loader
 * registered for the type or else fills a described record field by field. An asset field inside a
 * record comes back through RecordRefs into Load on the same thread, so the mutex must be
 * recursive and the set of keys being read catches circles. A value enters the cache only after
 * Read has returned it without a throw.
 */
#include "engine/scene_io/AssetLibrary.h"

#include <cassert>
#include "engine/core/FilePath.h"
#include "engine/scene_io/FieldCodec.h"
#include "engine/scene_io/JsonFile.h"

namespace engine {
namespace {

// What the fields of a record file may name: other asset files, never scene objects.
class RecordRefs final : public RefResolver {
public:
    RecordRefs(AssetLibrary& library, const std::string& root) : _library(library), _root(root) {}
    std::shared_ptr<Object> Resolve(std::int64_t) override {
        throw FieldTypeError("an asset file cannot name objects of a scene");
    }
    std::shared_ptr<const void> LoadAsset(const FieldType& type, const std::string& path) override {
        try {
            return _library.Load(type, _root, path);
        } catch (const SceneError& e) {
            // Read adds the record and field only to a FieldTypeError, so a nested file's
            // SceneError changes type here to pick up the outer file's context.
            throw FieldTypeError(e.what());
        }
    }

private:
    AssetLibrary& _library;
    const std::string& _root;
};

std::string KeyPath(const std::string& file) {
    // Without a canonical form the path itself is the key.
    return CanonicalPath(file).value_or(file);
}

}  // namespace

AssetLibrary& AssetLibrary::Shared() {
    static AssetLibrary library;
    return library;
}

void AssetLibrary::AddLoader(const std::type_info& type, Loader loader) {
    std::lock_guard lock(_mutex);
    // A second loader for a type replaces the first, but assets already cached stay as they are.
    _loaders[std::type_index(type)] = std::move(loader);
}

std::shared_ptr<const void> AssetLibrary::Load(const FieldType& assetType, const std::string& contentRoot,
                                               const std::string& path) {
    assert(assetType.kind == FieldKind::Asset);
    const std::string file = ContentPath(contentRoot, path);
    // The type is part of the key, so one file asked for as two types is read twice.
    const Key key{std::type_index(*assetType.asset.type), KeyPath(file)};
    std::lock_guard lock(_mutex);
    if (auto it = _loaded.find(key); it != _loaded.end()) return it->second;
    // If a.json names b.json and b.json names a.json, the second Load of a.json finds its key
    // still here. Another thread cannot trip this, because the lock is held for the whole read.
    if (!_reading.insert(key).second) throw SceneError(file + ": asset files name each other in a circle");
    std::shared_ptr<const void> value;
    try {
        value = Read(assetType, contentRoot, file);
    } catch (...) {
        // A key left behind would make the next try report a circle instead of the real error.
        _reading.erase(key);
        throw;
    }
    _reading.erase(key);
    ++_filesRead;
    _loaded.emplace(key, value);
    return value;
}

std::shared_ptr<const void> AssetLibrary::Read(const FieldType& assetType, const std::string& contentRoot,
                                               const std::string& file) {
    const nlohmann::json content = ReadJsonFile(file);
    if (auto loader = _loaders.find(std::type_index(*assetType.asset.type)); loader != _loaders.end()) {
        try {
            auto value = loader->second(content, file);
            if (!value) throw SceneError(file + ": the loader gave nothing");
            return value;
        } catch (const FieldTypeError& e) {
            throw SceneError(file + ": " + e.what());
        }
    }
    const ClassDesc* desc = assetType.asset.describe();
    if (!desc || !desc->IsRecord())
        throw SceneError(file + ": there is no way to read a " + ReadableTypeName(*assetType.asset.type) +
                         " from a file (describe it as a record, or add a loader for it)");
    const std::string where = file + ": record " + desc->Name();
    auto record = desc->CreateRecord();
    if (!record) throw SceneError(where + ": the record cannot be made without values");
    if (!content.is_object()) throw SceneError(where + ": a record file must be a JSON object of its fields");
    RecordRefs refs(*this, contentRoot);
    for (auto it = content.begin(); it != content.end(); ++it) {
        const std::string at = where + ", field \"" + it.key() + "\": ";
        const FieldDesc* field = desc->FindField(it.key());
        if (!field) throw SceneError(at + "unknown field of " + desc->Name());
        try {
            ReadField(*field->type, it.value(), field->Address(record.get()), refs);
        } catch (const FieldTypeError& e) {
            throw SceneError(at + e.what());
        }
    }
    // Checks wait until all fields are in, so a rule may compare two fields whatever their order
    // in the file.
    RuleCheck check;
    desc->RunChecks(record.get(), check);
    // A field the file leaves out holds the record's default: that it is missing is what to fix.
    if (check.Failed())
        throw SceneError(where + ", field \"" + check.Field() +
                         "\": " + (content.contains(check.Field()) ? check.What() : "missing"));
    return record;
}

void AssetLibrary::Clear() {
    std::lock_guard lock(_mutex);
    // Assets already handed out live on through their shared pointers; loaders and the file count
    // stay.
    _loaded.clear();
}

std::size_t AssetLibrary::FilesRead() const {
    std::lock_guard lock(_mutex);
    return _filesRead;
}

}  // namespace engine
