/*
 * Turns a parsed scene file into objects of a Scene, and reads the list of scenes. A build goes
 * through stages: it creates objects and components, expanding prefab files as it meets them, then
 * links parents, reads authored fields, applies overrides and last runs the class rules. Its
 * records keep pointers into the parsed JSON between stages, so that JSON must stay in place until
 * the build ends. LoadJson runs the stages in one go, while SceneBuildSteps hands them out step by
 * step. A refused entry raises a SceneError that says where it stands.
 */
#include "engine/scene_io/SceneLoader.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "engine/core/ClassDesc.h"
#include "engine/core/FilePath.h"
#include "engine/core/SceneInternals.h"
#include "engine/scene_io/FieldCodec.h"

namespace engine {
namespace {

using json = nlohmann::json;

// Where in the file an error lies, for the one message a refusal gives.
struct Place {
    std::string_view file;
    std::string object;
    std::string component;
    std::string field;

    // Empty parts are left out. With file a.json, object "Door" (id 7) and field layer, the
    // message reads: a.json: object "Door" (id 7), field "layer": and then the reason.
    [[noreturn]] void Fail(const std::string& what) const {
        std::string msg(file);
        if (!object.empty()) msg += ": object " + object;
        if (!component.empty()) msg += ", component " + component;
        if (!field.empty()) msg += ", field \"" + field + "\"";
        throw SceneError(msg + ": " + what);
    }
};

// Runs before the entry has been checked, so it copes with a missing or non-string name and with
// an entry that is no object, where find gives end(). The fourth entry without a name or id
// becomes #3.
std::string ObjectLabel(const json& entry, std::size_t index) {
    std::string label;
    if (auto n = entry.find("name"); n != entry.end() && n->is_string())
        label = "\"" + n->get<std::string>() + "\"";
    else
        label = "#" + std::to_string(index);
    if (auto id = entry.find("id"); id != entry.end()) label += " (id " + id->dump() + ")";
    return label;
}

std::string ComponentLabel(const json& entry, std::size_t index) {
    std::string label;
    if (auto t = entry.find("type"); t != entry.end() && t->is_string())
        label = "\"" + t->get<std::string>() + "\"";
    else
        label = "#" + std::to_string(index);
    if (auto id = entry.find("id"); id != entry.end()) label += " (id " + id->dump() + ")";
    return label;
}

// The ids of one file (the scene, or one placed prefab), and the asset files its fields name.
class IdTable final : public RefResolver {
public:
    IdTable(AssetLibrary& assets, const std::string& contentRoot) : _assets(assets), _contentRoot(contentRoot) {}

    void Add(std::int64_t id, std::shared_ptr<Object> target, const Place& place) {
        // emplace leaves the first holder of an id in place, so a second one is refused rather
        // than replacing it. Objects and components share this one number space within a file.
        if (!_byId.emplace(id, std::move(target)).second) place.Fail("duplicate id " + std::to_string(id));
    }
    std::shared_ptr<Object> Resolve(std::int64_t id) override {
        auto it = _byId.find(id);
        // Thrown as a FieldTypeError because the place is not known here; ReadFields catches it
        // and adds the object, component and field.
        if (it == _byId.end()) throw FieldTypeError("dangling reference: nothing in the file has id " + std::to_string(id));
        return it->second;
    }
    std::shared_ptr<const void> LoadAsset(const FieldType& type, const std::string& path) override {
        try {
            // The path is taken from the content root, not from the folder of the file that names
            // it.
            return _assets.Load(type, _contentRoot, path);
        } catch (const SceneError& e) {
            // Changed to the field error type so that ReadFields reports the asset's failure
            // together with the field that asked for it.
            throw FieldTypeError(e.what());
        }
    }
    // Unlike Resolve it returns null for an unknown id, which lets Hierarchy word the failure for
    // the "parent" key.
    [[nodiscard]] std::shared_ptr<Object> Find(std::int64_t id) const {
        auto it = _byId.find(id);
        return it == _byId.end() ? nullptr : it->second;
    }

private:
    std::map<std::int64_t, std::shared_ptr<Object>> _byId;
    AssetLibrary& _assets;
    // A reference to the string held by Build, which therefore has to outlive the table and stay
    // at its address.
    const std::string& _contentRoot;
};

// Gives -1 when an optional id is absent. As a file may also write -1 itself, a caller that must
// tell the two apart has to look for the key.
std::int64_t ReadId(const json& entry, const Place& place, bool required) {
    auto it = entry.find("id");
    if (it == entry.end()) {
        if (required) place.Fail("missing \"id\"");
        return -1;
    }
    if (!it->is_number_integer()) place.Fail("\"id\" must be an integer, got " + DescribeJson(*it));
    return it->get<std::int64_t>();
}

// An absent key leaves `out` as it was, so callers fill it with the present value or a default
// first. `place` is a copy, so setting its field here does not leak into the caller's later
// messages.
template <class T>
void ReadOptional(const json& entry, const char* key, T& out, Place place) {
    auto it = entry.find(key);
    if (it == entry.end()) return;
    place.field = key;
    struct NoRefs final : RefResolver {
        std::shared_ptr<Object> Resolve(std::int64_t) override { throw FieldTypeError("references are not allowed here"); }
    } none;
    try {
        FieldCodec<T>::Read(*it, out, none);
    } catch (const FieldTypeError& e) {
        place.Fail(e.what());
    }
}

// The keys an object entry may give about the object itself, read over what it holds already.
void ReadObjectKeys(const json& entry, const Place& place, SceneObject& obj) {
    // Everything is read into locals and applied at the end, so a bad key throws before the object
    // is touched. Starting from the object's own values matters for placed prefabs: this runs a
    // second time on the prefab's top object, and keys the placement omits keep what the prefab
    // gave.
    std::string tag = obj.Tag();
    int layer = obj.Layer();
    bool active = obj.ActiveSelf();
    Transform& t = obj.GetTransform();
    Vec3 position = t.LocalPosition(), scale = t.LocalScale(), euler{};
    Quat rotation = t.LocalRotation();
    ReadOptional(entry, "tag", tag, place);
    ReadOptional(entry, "layer", layer, place);
    ReadOptional(entry, "active", active, place);
    ReadOptional(entry, "position", position, place);
    ReadOptional(entry, "rotation", rotation, place);
    ReadOptional(entry, "scale", scale, place);
    if (entry.contains("euler")) {
        if (entry.contains("rotation")) place.Fail("give either \"rotation\" or \"euler\", not both");
        ReadOptional(entry, "euler", euler, place);
        // Replaces the rotation read so far. The check above makes sure that this was the object's
        // earlier value and not one given by the same entry.
        rotation = Quat::Euler(euler.x, euler.y, euler.z);
    }
    obj.SetTag(tag);
    obj.SetLayer(layer);
    obj.SetActive(active);
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
    t.SetLocalScale(scale);
}

// Compares descriptions by address along the base chain, starting with the class itself, so a
// class counts as its own base.
bool IsA(const ClassDesc& desc, const ClassDesc& base) {
    for (const ClassDesc* d = &desc; d; d = d->Base())
        if (d == &base) return true;
    return false;
}

// These sets are complete lists: a key outside them is an error, so a misspelt key is reported
// instead of being ignored.
const std::set<std::string, std::less<>> kObjectKeys = {"id",       "name",  "tag",   "layer",     "active",
                                                         "parent",   "position", "rotation", "euler", "scale",
                                                         "components"};
// Has no "components": a placement changes the prefab's components through "overrides" alone.
const std::set<std::string, std::less<>> kPlacementKeys = {"id",       "prefab",   "name",  "tag",   "layer",
                                                            "active",   "parent",   "position", "rotation",
                                                            "euler",    "scale",    "overrides"};
const std::set<std::string, std::less<>> kComponentKeys = {"id", "type", "fields", "enabled"};
const std::set<std::string, std::less<>> kOverrideKeys = {"fields", "enabled"};

// One file's objects: the scene's, or those of one placed prefab.
struct Scope {
    std::string file;  // what errors inside it start with
    // Each placement gets a table of its own, so a prefab placed twice does not clash with itself
    // over ids.
    IdTable ids;
    int depth;         // 0: the scene; a prefab placed by a file of depth d has d + 1
};

struct BuiltObject {
    // Points into the parsed file, the scene's or one held in _prefabs; the later stages read
    // "parent" and "fields" through it.
    const json* entry;
    SceneObject* object;
    std::string label;
    Scope* scope;
    // Pairs each component with its JSON entry, which Fields needs for the values and Checks for
    // the label in an error.
    std::vector<std::pair<const json*, std::shared_ptr<Component>>> components;
    // The object at the top of a placed prefab takes its parent and its label from the placement.
    const json* placement = nullptr;
    // The file in which the placement stands. Its ids, not the prefab's, are the ones the
    // placement's "parent" refers to.
    Scope* placingScope = nullptr;
    std::string placementLabel;
};

struct Override {
    Scope* scope;  // the placing file: its ids are the ones the values name
    std::string placementLabel;
    SceneObject* root;
    std::string key;
    const json* value;
};

class Build {
public:
    // Nothing of the file is looked at here. The scopes that refer to _root are made by the first
    // step, so a Build may still be moved until then but not afterwards.
    Build(Scene& scene, const ComponentRegistry& registry, AssetLibrary& assets, std::string contentRoot)
        : _scene(scene), _registry(registry), _assets(assets), _root(std::move(contentRoot)) {}

    // The whole build in one call.
    void Run(const json& file, const std::string& label) {
        while (!Step(file, label)) {
        }
    }

    // One step of the build, in the order Run takes: true once the scene is built. The file must
    // stay the same between the steps.
    bool Step(const json& file, const std::string& label) {
        switch (_stage) {
            case Stage::Begin: {
                const Place top{label, "", "", ""};
                if (!file.is_object()) top.Fail("a scene file must be a JSON object with an \"objects\" list");
                auto objects = file.find("objects");
                if (objects == file.end() || !objects->is_array()) top.Fail("a scene file needs an \"objects\" list");
                // Kept for the later steps, which is why `file` must be the same object in each
                // call and not just an equal one.
                _objects = &*objects;
                _sceneScope = &_scopes.emplace_back(Scope{label, IdTable(_assets, _root), 0});
                _stage = Stage::Objects;
                return false;
            }
            case Stage::Objects: {
                // 1. Every object and component exists before anything refers to it.
                const std::size_t until = _built.size() + kObjectsPerStep;
                // The limit counts built objects, not entries, and is tested between entries. A
                // placement is never split: with 127 objects built in this step, a prefab of 300
                // still goes in whole and the step ends at 427.
                while (_next < _objects->size() && _built.size() < until) {
                    Entry(*_objects, _next, *_sceneScope);
                    ++_next;
                }
                if (_next == _objects->size()) {
                    _stage = Stage::Hierarchy;
                    // The Fields stage uses the same counter, this time as an index into _built.
                    _next = 0;
                }
                return false;
            }
            case Stage::Hierarchy:
                // 2. The hierarchy, refusing parents that are missing, not objects, or form a cycle.
                Hierarchy();
                _stage = Stage::Fields;
                return false;
            case Stage::Fields: {
                // 3. Authored fields, now that every reference can be resolved; then the overrides of
                //    placed prefabs, innermost first; then the rules of each class.
                std::size_t components = 0;
                // Tested before each object, so one object's components stay in one step: with 200
                // counted, an object with 100 more is still read and the step ends at 300. Objects
                // without components add nothing to the count.
                while (_next < _built.size() && components < kComponentsPerStep) {
                    components += _built[_next].components.size();
                    Fields(_built[_next]);
                    ++_next;
                }
                if (_next == _built.size()) _stage = Stage::Overrides;
                return false;
            }
            case Stage::Overrides:
                Overrides();
                // Comes after the overrides so that the rules judge the final values, not those a
                // prefab held before its placement changed them.
                Checks();
                _stage = Stage::Done;
                return true;
            case Stage::Done:
                // Further calls after the end do no work and report completion again.
                return true;
        }
        return true;
    }

private:
    // What a step builds at most: about this many objects, the fields of about this many components.
    static constexpr std::size_t kObjectsPerStep = 128;
    static constexpr std::size_t kComponentsPerStep = 256;
    enum class Stage { Begin, Objects, Hierarchy, Fields, Overrides, Done };

    // Used for the objects of a prefab, which are built in one run without the per-step limit.
    void Objects(const json& objects, Scope& scope) {
        for (std::size_t i = 0; i < objects.size(); ++i) Entry(objects, i, scope);
    }

    // Both kinds of entry come through here, and Placement calls back into it through Objects;
    // that is how prefabs nest.
    void Entry(const json& objects, std::size_t i, Scope& scope) {
        const json& entry = objects[i];
        const Place place{scope.file, ObjectLabel(entry, i), "", ""};
        if (!entry.is_object()) place.Fail("an object entry must be a JSON object");
        if (entry.contains("prefab"))
            Placement(entry, place, scope);
        else
            PlainObject(entry, place, scope);
    }

    // Creates one object with its components and registers their ids. Parent and fields are left
    // for later stages, because they may name ids that appear further down in the file. Only at
    // the end is the record added to _built.
    void PlainObject(const json& entry, Place place, Scope& scope) {
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (!kObjectKeys.count(it.key())) place.Fail("unknown key \"" + it.key() + "\"");
        const std::int64_t id = ReadId(entry, place, true);
        std::string name;
        place.field = "name";
        if (auto n = entry.find("name"); n == entry.end() || !n->is_string())
            place.Fail("expected a string name");
        else
            name = n->get<std::string>();
        // Cleared so that errors found from here on do not blame the name.
        place.field.clear();

        // Created without a parent; Hierarchy moves it below its parent later.
        SceneObject& obj = _scene.CreateObject(name);
        scope.ids.Add(id, obj.shared_from_this(), place);
        ReadObjectKeys(entry, place, obj);

        BuiltObject b{&entry, &obj, place.object, &scope, {}, nullptr, nullptr, {}};
        if (auto comps = entry.find("components"); comps != entry.end()) {
            place.field = "components";
            if (!comps->is_array()) place.Fail("expected a list of components");
            place.field.clear();
            for (std::size_t k = 0; k < comps->size(); ++k) {
                const json& centry = (*comps)[k];
                // A fresh copy for each component, so the label of one does not carry over into
                // the errors of the next.
                Place cplace = place;
                cplace.component = ComponentLabel(centry, k);
                if (!centry.is_object()) cplace.Fail("a component entry must be a JSON object");
                for (auto it = centry.begin(); it != centry.end(); ++it)
                    if (!kComponentKeys.count(it.key())) cplace.Fail("unknown key \"" + it.key() + "\"");
                auto type = centry.find("type");
                if (type == centry.end() || !type->is_string()) cplace.Fail("missing \"type\"");
                const ClassDesc* desc = _registry.Find(type->get<std::string>());
                if (!desc) cplace.Fail("unknown component type");
                // Has to precede Create, which an abstract class cannot serve.
                if (!desc->CanCreate()) cplace.Fail("this component type cannot be placed in a scene (abstract)");
                auto component = desc->Create();
                const std::int64_t cid = ReadId(centry, cplace, false);
                // An id is optional on a component, and -1 may mean absent. The second test lets a
                // negative id that is really written, such as -5, be registered too.
                if (cid >= 0 || centry.contains("id")) scope.ids.Add(cid, component, cplace);
                bool enabled = true;
                ReadOptional(centry, "enabled", enabled, cplace);
                obj.Attach(component);
                component->SetEnabled(enabled);
                b.components.emplace_back(&centry, component);
            }
        }
        _built.push_back(std::move(b));
    }

    // Expands a prefab entry: finds the file, builds its objects in a scope of their own, then
    // reads the placement's keys over the prefab's top object and queues the overrides.
    void Placement(const json& entry, Place place, Scope& scope) {
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (!kPlacementKeys.count(it.key())) place.Fail("unknown key \"" + it.key() + "\" (the entry places a prefab)");
        const std::int64_t id = ReadId(entry, place, true);

        place.field = "prefab";
        const json& prefabPath = *entry.find("prefab");
        if (!prefabPath.is_string()) place.Fail("expected the path of a prefab file, got " + DescribeJson(prefabPath));
        const std::string& written = prefabPath.get_ref<const std::string&>();
        std::string path;
        try {
            path = ContentPath(_root, written);
        } catch (const SceneError& e) {
            place.Fail(e.what());
        }
        // Stops endless recursion. If a.json places b.json and that places a.json again, _placing
        // holds both paths when the third placement comes, and a.json is found. Placing one prefab
        // twice side by side is fine, as its path is popped in between.
        if (std::find(_placing.begin(), _placing.end(), path) != _placing.end())
            place.Fail("the prefab " + path + " places itself");
        const json& file = PrefabFile(path, place);
        place.field.clear();

        const std::string prefabLabel = scope.file + ": object " + place.object + ", prefab " + path;
        const Place top{prefabLabel, "", "", ""};
        auto objects = file.is_object() ? file.find("objects") : file.end();
        if (!file.is_object() || objects == file.end() || !objects->is_array())
            top.Fail("a prefab file must be a JSON object with an \"objects\" list");
        const json* rootEntry = nullptr;
        std::size_t roots = 0;
        for (const json& e : *objects) {
            // Skipped without a word here, since Entry refuses such an entry with its place when
            // the objects are built.
            if (!e.is_object()) continue;
            // A null parent counts the same as none, as it does in Hierarchy.
            if (auto p = e.find("parent"); p == e.end() || p->is_null()) {
                rootEntry = &e;
                ++roots;
            }
        }
        if (roots != 1)
            top.Fail("a prefab file holds one object with its children, but " + std::to_string(roots) +
                     " of its objects have no parent");

        // The deque keeps its elements in place when it grows, so `scope` stays valid here even
        // though it lives in the same container.
        Scope& inner = _scopes.emplace_back(Scope{prefabLabel, IdTable(_assets, _root), scope.depth + 1});
        const std::size_t first = _built.size();
        // Popped again right after the nested objects are built, so the list holds just the chain
        // of prefabs now open.
        _placing.push_back(path);
        Objects(*objects, inner);
        _placing.pop_back();
        std::size_t at = first;
        while (_built[at].entry != rootEntry || _built[at].scope != &inner) ++at;

        BuiltObject& root = _built[at];
        root.placement = &entry;
        root.placingScope = &scope;
        root.placementLabel = place.object + ", prefab " + written;
        const Place placed{scope.file, root.placementLabel, "", ""};
        // Starts from the prefab's own name, which stays when the placement gives none.
        std::string name = root.object->Name();
        ReadOptional(entry, "name", name, placed);
        root.object->SetName(name);
        ReadObjectKeys(entry, placed, *root.object);
        // Of the prefab's objects just this one gets an id in the placing file; the rest are
        // reachable there by override paths, not by id.
        scope.ids.Add(id, root.object->shared_from_this(), place);

        if (auto overrides = entry.find("overrides"); overrides != entry.end()) {
            if (!overrides->is_object())
                Place{scope.file, root.placementLabel, "", "overrides"}.Fail(
                    "expected an object of overrides by component, got " + DescribeJson(*overrides));
            // Only queued: the prefab's own fields are read in a later stage and would overwrite
            // values set now.
            for (auto it = overrides->begin(); it != overrides->end(); ++it)
                _overrides.push_back({&scope, root.placementLabel, root.object, it.key(), &it.value()});
        }
    }

    // The returned reference, and pointers into the JSON behind it, stay valid while nested
    // prefabs add more files, because std::map does not move its elements. A failed read throws
    // before anything is stored.
    const json& PrefabFile(const std::string& path, const Place& place) {
        if (auto it = _prefabs.find(path); it != _prefabs.end()) return it->second;
        try {
            return _prefabs.emplace(path, ReadJsonFile(path)).first->second;
        } catch (const SceneError& e) {
            place.Fail(e.what());
        }
    }

    // Works in three passes: resolve each "parent" id, look for cycles, then hand the pairs over
    // for adoption. Nothing is linked until the first two have passed for the whole build. Objects
    // without a parent get no pair.
    void Hierarchy() {
        std::map<const SceneObject*, SceneObject*> parentOf;
        for (const BuiltObject& b : _built) {
            const Place place = ParentPlace(b);
            const json& source = b.placement ? *b.placement : *b.entry;
            auto p = source.find("parent");
            if (p == source.end() || p->is_null()) continue;
            if (!p->is_number_integer()) place.Fail("expected the id of an object, got " + DescribeJson(*p));
            const Scope& scope = b.placement ? *b.placingScope : *b.scope;
            auto target = scope.ids.Find(p->get<std::int64_t>());
            if (!target) place.Fail("dangling reference: nothing in the file has id " + p->dump());
            // The table holds components as well, so an id that exists may still be no possible
            // parent.
            auto* parent = dynamic_cast<SceneObject*>(target.get());
            if (!parent) place.Fail("id " + p->dump() + " is a component, not an object");
            parentOf[b.object] = parent;
        }
        for (const BuiltObject& b : _built) {
            // Follows the parents upwards from each object and fails on meeting one twice. With A
            // under B and B under A, the walk from A adds B and then finds A already seen. An
            // object that is its own parent fails at the first step.
            std::set<const SceneObject*> seen{b.object};
            for (auto it = parentOf.find(b.object); it != parentOf.end(); it = parentOf.find(it->second))
                if (!seen.insert(it->second).second) ParentPlace(b).Fail("the parents form a cycle");
        }
        // Filled in the order of _built, not from parentOf, which is sorted by address and would
        // give children an order that can differ between runs.
        std::vector<std::pair<SceneObject*, SceneObject*>> adopted;
        for (const BuiltObject& b : _built)
            if (auto it = parentOf.find(b.object); it != parentOf.end()) adopted.emplace_back(b.object, it->second);
        SceneInternals::AdoptChildren(_scene, adopted);
    }

    // For the top of a placed prefab the error points at the placement, since that is where its
    // "parent" was read.
    static Place ParentPlace(const BuiltObject& b) {
        if (b.placement) return {b.placingScope->file, b.placementLabel, "", "parent"};
        return {b.scope->file, b.label, "", "parent"};
    }

    static void Fields(const BuiltObject& b) {
        for (const auto& [centry, component] : b.components) {
            auto fields = centry->find("fields");
            if (fields == centry->end()) continue;
            // Index 0 is never shown: PlainObject has already made sure that "type" is a string,
            // and the label uses that.
            Place place{b.scope->file, b.label, ComponentLabel(*centry, 0), ""};
            if (!fields->is_object()) place.Fail("\"fields\" must be a JSON object");
            ReadFields(*fields, *component, b.scope->ids, place);
        }
    }

    // Serves authored fields and overrides alike. The difference lies in `ids`: the component's
    // own file for the former, the placing file for the latter. Fields not named in the JSON keep
    // their values.
    static void ReadFields(const json& fields, Component& component, IdTable& ids, Place place) {
        const ClassDesc& desc = component.GetDesc();
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            place.field = it.key();
            const FieldDesc* field = desc.FindField(it.key());
            if (!field) place.Fail("unknown field of " + desc.Name());
            try {
                ReadField(*field->type, it.value(), field->Address(&component), ids);
            } catch (const FieldTypeError& e) {
                place.Fail(e.what());
            }
        }
    }

    void Overrides() {
        // The outer file has the last word. If the scene (depth 0) places prefab A (depth 1), and
        // A places B with an override, A's override is applied first and a scene override of the
        // same field then replaces it. The stable sort keeps overrides of equal depth in the order
        // they were queued.
        std::stable_sort(_overrides.begin(), _overrides.end(),
                         [](const Override& a, const Override& b) { return a.scope->depth > b.scope->depth; });
        for (const Override& o : _overrides) {
            Place place{o.scope->file, o.placementLabel, "\"" + o.key + "\"", ""};
            if (!o.value->is_object()) place.Fail("an override must be a JSON object with \"fields\"");
            for (auto it = o.value->begin(); it != o.value->end(); ++it)
                if (!kOverrideKeys.count(it.key())) place.Fail("unknown key \"" + it.key() + "\"");
            Component& target = OverrideTarget(o, place);
            if (o.value->contains("enabled")) {
                // Starts from the value the prefab left.
                bool enabled = target.Enabled();
                ReadOptional(*o.value, "enabled", enabled, place);
                target.SetEnabled(enabled);
            }
            if (auto fields = o.value->find("fields"); fields != o.value->end()) {
                if (!fields->is_object()) place.Fail("\"fields\" must be a JSON object");
                ReadFields(*fields, target, o.scope->ids, place);
            }
        }
    }

    // The component an override key names: "Type" on the placed object, "Child/Grandchild/Type" below it.
    Component& OverrideTarget(const Override& o, const Place& place) const {
        // Needs the hierarchy to be linked already. For the key Arm/Hand/Light the loop takes
        // "Arm" (0 to 3), moves start to 4, takes "Hand" (4 to 8), moves start to 9, and leaves
        // "Light" as the type. A key without a slash stays at the placed object.
        SceneObject* at = o.root;
        std::size_t start = 0;
        for (std::size_t slash = o.key.find('/'); slash != std::string::npos; slash = o.key.find('/', start)) {
            const std::string child = o.key.substr(start, slash - start);
            SceneObject* next = nullptr;
            for (const auto& c : at->Children())
                if (c->Name() == child) {
                    // Among children of the same name the first one is taken.
                    next = c;
                    break;
                }
            if (!next) place.Fail("\"" + at->Name() + "\" of the prefab has no child \"" + child + "\"");
            at = next;
            start = slash + 1;
        }
        const std::string type = o.key.substr(start);
        const ClassDesc* desc = _registry.Find(type);
        if (!desc) place.Fail("unknown component type \"" + type + "\"");
        // Takes the first component that is of the named class or derived from it, so a key may
        // name a base class. Further matches on the same object are not reached by this key.
        for (const auto& c : at->Components())
            if (IsA(c->GetDesc(), *desc)) return *c;
        place.Fail("\"" + at->Name() + "\" of the prefab has no " + type + " component");
    }

    void Checks() {
        for (const BuiltObject& b : _built) {
            for (const auto& [centry, component] : b.components) {
                const ClassDesc& desc = component->GetDesc();
                if (!desc.HasChecks()) continue;
                // A new one for each component, so a failure cannot carry over. The first failed
                // rule ends the build by throwing.
                RuleCheck check;
                desc.RunChecks(component.get(), check);
                if (check.Failed())
                    Place{b.scope->file, b.label, ComponentLabel(*centry, 0), check.Field()}.Fail(check.What());
            }
        }
    }

    Scene& _scene;
    const ComponentRegistry& _registry;
    AssetLibrary& _assets;
    // The IdTables refer to this string rather than copying it.
    const std::string _root;
    std::deque<Scope> _scopes;  // stable addresses: objects and overrides point at their scope
    std::vector<BuiltObject> _built;
    // Gathered while objects are created, applied in the Overrides stage.
    std::vector<Override> _overrides;
    std::map<std::string, json> _prefabs;  // each prefab file read once per load
    std::vector<std::string> _placing;     // prefab files being placed, innermost last
    Stage _stage = Stage::Begin;
    const json* _objects = nullptr;  // the scene file's object list
    Scope* _sceneScope = nullptr;
    std::size_t _next = 0;           // the next object entry (Objects), built object (Fields)
};

}  // namespace

// A root set on the loader wins. Otherwise the scene's folder, its parent and its grandparent are
// searched for build.json: for game/levels/one.json, a list at game/build.json makes the root
// game. If none is found, the scene's own folder serves.
std::string SceneLoader::ContentRootFor(const std::string& scenePath) const {
    if (!_contentRoot.empty()) return _contentRoot;
    const std::string folder = ParentPath(scenePath);
    // Scenes may sit in folders of their own below the content folder, which holds the build list.
    std::string at = folder.empty() ? std::string(".") : folder;
    for (int up = 0; up < 3; ++up, at = NormalPath(JoinPath(at, ".."))) {
        if (KindOfFile(JoinPath(at, "build.json")) == FileKind::File) return at == "." ? std::string() : at;
    }
    return folder;
}

void SceneLoader::LoadInto(Scene& scene, const std::string& path) const { LoadJson(scene, ReadJsonFile(path), path); }

// Lives on the heap behind a pointer: the build points into `file` and refers to its own members,
// so neither may move once stepping has begun.
struct SceneBuildSteps::Steps {
    std::string path;
    std::optional<json> file;  // read by the first step
    Build build;
};

SceneBuildSteps::SceneBuildSteps(const SceneLoader& loader, Scene& scene, std::string path)
    : _steps(std::make_unique<Steps>(Steps{path, std::nullopt, Build(scene, loader._registry, loader._assets, loader.ContentRootFor(path))})) {}

// Defaulted here, where Steps is complete, as destroying a unique_ptr needs the full type. A move
// passes on the pointer and leaves the running build where it is.
SceneBuildSteps::SceneBuildSteps(SceneBuildSteps&&) noexcept = default;
SceneBuildSteps& SceneBuildSteps::operator=(SceneBuildSteps&&) noexcept = default;
SceneBuildSteps::~SceneBuildSteps() = default;

bool SceneBuildSteps::Step() {
    // The first call only reads and parses the file. If that throws, `file` stays empty and
    // another call would read again.
    if (!_steps->file) {
        _steps->file = ReadJsonFile(_steps->path);
        return false;
    }
    return _steps->build.Step(*_steps->file, _steps->path);
}

void SceneLoader::LoadJson(Scene& scene, const json& file, const std::string& label) const {
    // The label doubles as the path from which the content root is searched, besides naming the
    // file in errors.
    Build(scene, _registry, _assets, ContentRootFor(label)).Run(file, label);
}

std::vector<SceneSource> ReadBuildList(const std::string& path) {
    const json j = ReadJsonFile(path);
    // end() stands in for a file that is no object, so the test below can cover both cases.
    auto scenes = j.is_object() ? j.find("scenes") : j.end();
    if (!j.is_object() || scenes == j.end() || !scenes->is_array() || scenes->empty())
        throw SceneError(path + ": a build list needs a non-empty \"scenes\" list of scene files");
    // The folder of the list is the content root here; scene paths are taken relative to it and
    // refused when they lead out.
    const std::string folder = ParentPath(path);
    std::vector<SceneSource> out;
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const json& s = (*scenes)[i];
        if (!s.is_string()) throw SceneError(path + ": scene " + std::to_string(i) + " must be a file name");
        // Scenes come from the content folder, as prefabs and assets do: never from elsewhere.
        std::string file;
        try {
            file = ContentPath(folder, s.get<std::string>());
        } catch (const SceneError& e) {
            throw SceneError(path + ": scene " + std::to_string(i) + ": " + e.what());
        }
        out.push_back({PathStem(file), file, {}});
    }
    return out;
}

}  // namespace engine
