/*
 * Copies a scene object with its children and components in two passes. The first walks the tree,
 * makes new objects and components and notes which copy stands for which original. The second
 * copies the component fields once that record is complete, so a reference can lead to something
 * copied later than its holder. The scene's lifecycle handling is held before the first pass, and
 * released after the second or dropped when either one throws.
 */
#include "engine/scene_io/Instantiate.h"

#include <map>
#include <stdexcept>

#include "engine/core/Scene.h"
#include "engine/core/ClassDesc.h"
#include "engine/core/SceneInternals.h"
#include "engine/scene_io/FieldCodec.h"

namespace engine {
namespace {

struct Copier {
    Scene& scene;
    // Keyed by objects and components alike, since the remap in CopyFields looks up both here.
    std::map<const Object*, std::shared_ptr<Object>> copies;
    std::vector<std::pair<const Component*, Component*>> componentPairs;

    SceneObject* top = nullptr;

    SceneObject& CopyTree(const SceneObject& from, SceneObject* parent) {
        SceneObject& to = scene.CreateObject(from.Name(), parent);
        if (!top) top = &to;
        copies[&from] = to.shared_from_this();
        to.SetTag(from.Tag());
        to.SetLayer(from.Layer());
        to.SetActive(from.ActiveSelf());
        to.GetTransform().SetLocalPosition(from.GetTransform().LocalPosition());
        to.GetTransform().SetLocalRotation(from.GetTransform().LocalRotation());
        to.GetTransform().SetLocalScale(from.GetTransform().LocalScale());
        for (const auto& c : from.Components()) {
            const ClassDesc& desc = c->GetDesc();
            const Component& original = *c;
            // A class that merely inherits its base's description fails the second test: Create
            // would build the base class and the derived part would be lost.
            if (!desc.CanCreate() || desc.Type() != std::type_index(typeid(original)))
                throw std::logic_error("Instantiate: component class " + ReadableTypeName(typeid(original)) +
                                       " of \"" + from.Name() + "\" has no description of its own to copy it by");
            auto copy = desc.Create();
            copies[c] = copy;
            to.Attach(copy);
            copy->SetEnabled(c->Enabled());
            componentPairs.emplace_back(c, copy.get());
        }
        // The copy may have been placed under one of the original's own descendants: it is not
        // part of what is being copied.
        for (const auto& child : from.Children())
            if (child != top) CopyTree(*child, &to);
        return to;
    }

    void CopyFields() {
        const RefRemap remap = [this](const Object* original) -> std::shared_ptr<Object> {
            // Null tells CopyField that the target lies outside the copied tree.
            auto it = copies.find(original);
            return it == copies.end() ? nullptr : it->second;
        };
        for (auto [from, to] : componentPairs) {
            auto* source = const_cast<Component*>(from);  // read only: the address serves both sides
            for (const FieldDesc* f : from->GetDesc().AllFields())
                CopyField(*f->type, f->Address(source), f->Address(to), remap);
        }
    }
};

}  // namespace

Ref<SceneObject> Instantiate(const SceneObject& original, SceneObject* parent) {
    Scene& scene = parent ? parent->GetScene() : original.GetScene();
    Copier copier{scene, {}, {}};
    SceneInternals::HoldLifecycle(scene);
    try {
        copier.CopyTree(original, parent);
        copier.CopyFields();
    } catch (...) {
        // Nothing of a failed copy ever runs: it goes before any creation step.
        SceneInternals::DropHold(scene);
        // top is still null when the very first CreateObject throws, and then there is nothing to
        // destroy.
        if (copier.top) scene.Destroy(*copier.top);
        throw;
    }
    SceneInternals::ReleaseLifecycle(scene, *copier.top);
    return copier.top->Self();
}

Ref<Component> InstantiateComponentOwner(const Component& component, SceneObject* parent) {
    Ref<SceneObject> copy = Instantiate(component.Owner(), parent);
    const auto originals = component.Owner().Components();
    // Relies on CopyTree attaching components in the order of the original's list: the counterpart
    // of originals[2] is the copy's Components()[2].
    for (std::size_t i = 0; i < originals.size(); ++i)
        if (originals[i] == &component) return RefTo(copy->Components()[i]);
    return {};
}

}  // namespace engine
