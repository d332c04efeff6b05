#pragma once
// Copying a scene object with its hierarchy and components.
//
// The copy gets the original's name, tag, layer, active flags, local transforms and, for every
// component, a new component of the same class with the authored fields copied. References that
// point into the copied hierarchy are remapped to the copies; others keep their target. Runtime
// state that is not an authored field starts fresh, as in a newly loaded scene. Creation steps of
// the copy run after the whole copy exists.

#include "engine/core/SceneObject.h"

namespace engine {

// Copies `original` under `parent` (nullptr: a root of the original's scene).
Ref<SceneObject> Instantiate(const SceneObject& original, SceneObject* parent = nullptr);

// Copies the object that carries `component` and returns the copy's matching component.
template <class T>
Ref<T> Instantiate(const T& component, SceneObject* parent = nullptr);

}  // namespace engine

#include "engine/core/Component.h"

namespace engine {
Ref<Component> InstantiateComponentOwner(const Component& component, SceneObject* parent);

template <class T>
Ref<T> Instantiate(const T& component, SceneObject* parent) {
    return InstantiateComponentOwner(component, parent).template As<T>();
}
}  // namespace engine
