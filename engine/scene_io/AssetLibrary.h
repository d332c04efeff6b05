#pragma once
// Asset files: configuration records (and, given a loader of their own, other shared data) that
// components reference by path from an AssetRef<T> field. Each file is read once per run and shared
// by every reference to it; a file that is refused is not kept, so the next reference refuses it too.
//
// A record asset holds the record's authored fields as one JSON object:
//     content/configs/camera.json   {"MinValue": 3, "MaxValue": 6, "Coefficient": 1, "DivisionCoefficient": 10}
// Fields left out keep the values of a default-made record. The record's rules (ClassDesc::Check)
// run once the file is read; a broken rule refuses the file with a SceneError naming the file, the
// record and the field. A record may name other asset files; it cannot name scene objects.
//
//   Shared()                        the run's library, which scene loading uses
//   AddLoader(type, loader)         reads assets of a C++ type that is not a described record
//   Load<T>(contentRoot, path)      the asset at `path` (relative to the content folder) as an AssetRef<T>
//   Load(fieldType, root, path)     the same for the type of an AssetRef field
//   Clear()                         forgets every loaded asset (a tool that rereads changed files)
//   FilesRead()                     how many files were read so far

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/AssetRef.h"
#include "engine/core/ClassDesc.h"

namespace engine {

class AssetLibrary {
public:
    // Makes an asset from its parsed file (`path` for messages); throws SceneError or FieldTypeError.
    using Loader = std::function<std::shared_ptr<const void>(const nlohmann::json& file, const std::string& path)>;

    [[nodiscard]] static AssetLibrary& Shared();

    void AddLoader(const std::type_info& type, Loader loader);

    template <class T>
    [[nodiscard]] AssetRef<T> Load(const std::string& contentRoot, const std::string& path) {
        return AssetRef<T>(std::static_pointer_cast<const T>(Load(FieldTypeOf<AssetRef<T>>(), contentRoot, path)), path);
    }
    [[nodiscard]] std::shared_ptr<const void> Load(const FieldType& assetType, const std::string& contentRoot,
                                                   const std::string& path);

    void Clear();
    [[nodiscard]] std::size_t FilesRead() const;

private:
    using Key = std::pair<std::type_index, std::string>;
    std::shared_ptr<const void> Read(const FieldType& assetType, const std::string& contentRoot, const std::string& file);

    mutable std::recursive_mutex _mutex;  // a record's asset fields load while it is read
    std::map<std::type_index, Loader> _loaders;
    std::map<Key, std::shared_ptr<const void>> _loaded;
    std::set<Key> _reading;  // files being read, to refuse records that name each other in a circle
    std::size_t _filesRead = 0;
};

}  // namespace engine
