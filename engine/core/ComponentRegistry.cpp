/*
 * Keeps class descriptions by name and, apart from them, operations by class name and operation
 * name. Add builds a sample instance where the description can create one, has Check compare it
 * with the classes already registered, and stores both for later checks. Operation look-ups climb
 * the chain of base descriptions, so a class answers for its ancestors too.
 */
#include "engine/core/ComponentRegistry.h"

#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/ClassDesc.h"

namespace engine {
namespace {
// Descriptions are compared by address, not by name; a description counts as being in its own
// chain.
bool InChain(const ClassDesc& desc, const ClassDesc& ancestor) {
    for (const ClassDesc* d = &desc; d; d = d->Base())
        if (d == &ancestor) return true;
    return false;
}

std::string Quoted(const ClassDesc& d) { return "\"" + d.Name() + "\""; }

[[noreturn]] void SkipsBase(const ClassDesc& desc, const ClassDesc& skipped) {
    const std::string from = desc.Base() ? desc.Base()->Name() : std::string("nothing");
    throw std::logic_error("component class " + Quoted(desc) + " derives from " + Quoted(skipped) +
                           " but its description starts from \"" + from + "\", which would lose the fields and "
                           "slots of " + Quoted(skipped) + ": describe it with ClassDesc::Of<" + desc.Name() + ", " +
                           skipped.Name() + ">");
}
}  // namespace

ComponentRegistry::ComponentRegistry() = default;
ComponentRegistry::~ComponentRegistry() = default;

// Without a sample the instance checks are skipped, but the new description is still tested
// against the samples of earlier classes.
void ComponentRegistry::Check(const ClassDesc& desc, const std::shared_ptr<Component>& sample) const {
    if (sample) {
        const ClassDesc& answered = sample->GetDesc();
        if (&answered != &desc)
            throw std::logic_error("component class " + Quoted(desc) + ": its instances' GetDesc() answers " +
                                   Quoted(answered) + "; give the class `const engine::ClassDesc& GetDesc() const "
                                   "override { return Desc(); }`");
        // A sample made without Component::Make keeps the default mask of 7 (all three steps), so
        // a built-in class created that way is refused here as well.
        if (!desc.Scripted() && sample->FrameSteps() != 0)
            throw std::logic_error("built-in component class " + Quoted(desc) +
                                   " overrides a per-frame step, which the frame loop never calls for built-ins; "
                                   "join a frame phase (engine::FramePhases) from its module instead");
    }
    // Both directions are tested so that registration order does not matter. Say B derives from A
    // but its description starts at Component: with A registered first, the first test catches B's
    // sample; with B first, the second test catches it when A is added. Both report B as skipping
    // A.
    for (const auto& [name, entry] : _classes) {
        const ClassDesc& other = *entry.desc;
        if (sample && other.Describes(*sample) && !InChain(desc, other)) SkipsBase(desc, other);
        if (entry.sample && desc.Describes(*entry.sample) && !InChain(other, desc)) SkipsBase(other, desc);
    }
}

// The registry keeps the description's address, so the description must outlive it. Adding the
// same one again does nothing.
void ComponentRegistry::Add(const ClassDesc& desc) {
    if (auto it = _classes.find(desc.Name()); it != _classes.end()) {
        if (it->second.desc == &desc) return;
        throw std::logic_error("component class name " + Quoted(desc) + " is registered twice");
    }
    std::shared_ptr<Component> sample = desc.CanCreate() ? desc.Create() : nullptr;
    Check(desc, sample);
    // Stored only after Check has passed, so a refused class leaves the registry unchanged.
    _classes.emplace(desc.Name(), Entry{&desc, std::move(sample)});
}

const ClassDesc* ComponentRegistry::Find(std::string_view name) const {
    auto it = _classes.find(name);
    return it == _classes.end() ? nullptr : it->second.desc;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, entry] : _classes) out.push_back(name);
    return out;
}

void ComponentRegistry::AddOperation(const std::string& className, std::string name, Operation op) {
    // Adding a name again for the same class replaces the earlier operation; the class itself need
    // not be registered.
    _operations[className][std::move(name)] = std::move(op);
}

const ComponentRegistry::Operation* ComponentRegistry::FindOperation(const ClassDesc& desc, std::string_view name) const {
    // The search runs from the class towards its root, so an operation of a derived class hides
    // one of the same name in a base.
    for (const ClassDesc* d = &desc; d; d = d->Base()) {
        const auto cls = _operations.find(d->Name());
        if (cls == _operations.end()) continue;
        const auto op = cls->second.find(name);
        if (op != cls->second.end()) return &op->second;
    }
    return nullptr;
}

std::vector<std::string> ComponentRegistry::OperationNames(const ClassDesc& desc) const {
    std::vector<std::string> out;
    for (const ClassDesc* d = &desc; d; d = d->Base()) {
        const auto cls = _operations.find(d->Name());
        if (cls == _operations.end()) continue;
        // A name offered by both a class and its base is listed twice, the derived class's entry
        // first.
        for (const auto& [name, op] : cls->second) out.push_back(name);
    }
    return out;
}

}  // namespace engine
