#pragma once
// An element that a pool recycles. The pools tell it when it goes in and when it comes out, so that
// it can hide itself while it waits and show itself again when it is reused.

namespace Template::Scripts::Utils {

class IPoolObject {
public:
    virtual ~IPoolObject() = default;

    virtual void OnEnterPool() = 0;  // being put into a pool
    virtual void OnExitPool() = 0;   // taken out of a pool for reuse

protected:
    IPoolObject() = default;
    IPoolObject(const IPoolObject&) = default;
    IPoolObject& operator=(const IPoolObject&) = default;
};

}  // namespace Template::Scripts::Utils
