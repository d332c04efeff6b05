#pragma once
// A reference to a shared, read-only asset (a configuration record, ...) loaded from a file under
// the content folder. Every reference to the same file shares one loaded value.
//
//   AssetRef<T>(value, path)   a loaded asset and the path it came from (relative to the content folder)
//   Get() / -> / *             the asset; -> and * throw MissingReference when the reference is empty
//   Path()                     the file it names; empty when unset
//   Shared()                   the shared pointer itself, to keep the asset past the reference

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/core/Ref.h"

namespace engine {

template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::shared_ptr<const T> value, std::string path) : _value(std::move(value)), _path(std::move(path)) {}

    [[nodiscard]] const T* Get() const noexcept { return _value.get(); }
    [[nodiscard]] explicit operator bool() const noexcept { return static_cast<bool>(_value); }
    const T* operator->() const { return &Checked(); }
    const T& operator*() const { return Checked(); }

    [[nodiscard]] const std::string& Path() const noexcept { return _path; }
    [[nodiscard]] const std::shared_ptr<const T>& Shared() const noexcept { return _value; }

    void Reset() noexcept { *this = AssetRef(); }

    friend bool operator==(const AssetRef& a, const AssetRef& b) noexcept { return a._value == b._value; }

private:
    const T& Checked() const {
        if (!_value) throw MissingReference(ReadableTypeName(typeid(T)));
        return *_value;
    }

    std::shared_ptr<const T> _value;
    std::string _path;
};

}  // namespace engine
