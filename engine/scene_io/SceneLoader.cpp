#include "engine/scene_io/SceneLoader.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/scene_io/ClassDesc.h"

namespace engine {
namespace {

using json = nlohmann::json;

// Where in the file an error lies, for the one message a refusal gives.
struct Place {
    const std::string& file;
    std::string object;
    std::string component;
    std::string field;

    [[noreturn]] void Fail(const std::string& what) const {
        std::string msg = file;
        if (!object.empty()) msg += ": object " + object;
        if (!component.empty()) msg += ", component " + component;
        if (!field.empty()) msg += ", field \"" + field + "\"";
        throw SceneError(msg + ": " + what);
    }
};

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

class IdTable final : public RefResolver {
public:
    void Add(std::int64_t id, std::shared_ptr<Object> target, const Place& place) {
        if (!_byId.emplace(id, std::move(target)).second) place.Fail("duplicate id " + std::to_string(id));
    }
    std::shared_ptr<Object> Resolve(std::int64_t id) override {
        auto it = _byId.find(id);
        if (it == _byId.end()) throw FieldTypeError("dangling reference: nothing in the file has id " + std::to_string(id));
        return it->second;
    }
    [[nodiscard]] std::shared_ptr<Object> Find(std::int64_t id) const {
        auto it = _byId.find(id);
        return it == _byId.end() ? nullptr : it->second;
    }

private:
    std::map<std::int64_t, std::shared_ptr<Object>> _byId;
};

std::int64_t ReadId(const json& entry, const Place& place, bool required) {
    auto it = entry.find("id");
    if (it == entry.end()) {
        if (required) place.Fail("missing \"id\"");
        return -1;
    }
    if (!it->is_number_integer()) place.Fail("\"id\" must be an integer, got " + DescribeJson(*it));
    return it->get<std::int64_t>();
}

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

const std::set<std::string, std::less<>> kObjectKeys = {"id",       "name",  "tag",   "layer",     "active",
                                                         "parent",   "position", "rotation", "euler", "scale",
                                                         "components"};
const std::set<std::string, std::less<>> kComponentKeys = {"id", "type", "fields", "enabled"};

}  // namespace

json ReadJsonFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw SceneError(path + ": is a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneError(path + ": cannot open the file");
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        // Turn the byte offset into a line and column a person can find.
        const std::size_t at = e.byte == 0 ? 0 : std::min<std::size_t>(e.byte - 1, text.size());
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < at; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw SceneError(path + ": broken JSON at line " + std::to_string(line) + ", column " + std::to_string(column));
    } catch (const json::exception& e) {
        // A number too large for a double is reported as out of range, with no place in the text.
        std::string what = e.what();
        if (const auto end = what.find("] "); what.starts_with("[json.exception.") && end != std::string::npos)
            what.erase(0, end + 2);
        throw SceneError(path + ": broken JSON: " + what);
    }
}

void SceneLoader::LoadInto(Scene& scene, const std::string& path) const { LoadJson(scene, ReadJsonFile(path), path); }

void SceneLoader::LoadJson(Scene& scene, const json& file, const std::string& label) const {
    const Place top{label, "", "", ""};
    if (!file.is_object()) top.Fail("a scene file must be a JSON object with an \"objects\" list");
    auto objectsIt = file.find("objects");
    if (objectsIt == file.end() || !objectsIt->is_array()) top.Fail("a scene file needs an \"objects\" list");
    const json& objects = *objectsIt;

    IdTable ids;
    struct Built {
        const json* entry;
        SceneObject* object;
        std::string label;
        std::vector<std::pair<const json*, std::shared_ptr<Component>>> components;
    };
    std::vector<Built> built;
    built.reserve(objects.size());

    // 1. Every object and component exists before anything refers to it.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const json& entry = objects[i];
        Place place{label, ObjectLabel(entry, i), "", ""};
        if (!entry.is_object()) place.Fail("an object entry must be a JSON object");
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (!kObjectKeys.count(it.key())) place.Fail("unknown key \"" + it.key() + "\"");
        const std::int64_t id = ReadId(entry, place, true);
        std::string name;
        place.field = "name";
        if (auto n = entry.find("name"); n == entry.end() || !n->is_string())
            place.Fail("expected a string name");
        else
            name = n->get<std::string>();
        place.field.clear();

        SceneObject& obj = scene.CreateObject(name);
        ids.Add(id, obj.shared_from_this(), place);
        std::string tag = obj.Tag();
        int layer = 0;
        bool active = true;
        Vec3 position{}, scale = Vec3::One(), euler{};
        Quat rotation{};
        ReadOptional(entry, "tag", tag, place);
        ReadOptional(entry, "layer", layer, place);
        ReadOptional(entry, "active", active, place);
        ReadOptional(entry, "position", position, place);
        ReadOptional(entry, "rotation", rotation, place);
        ReadOptional(entry, "scale", scale, place);
        if (entry.contains("euler")) {
            if (entry.contains("rotation")) place.Fail("give either \"rotation\" or \"euler\", not both");
            ReadOptional(entry, "euler", euler, place);
            rotation = Quat::Euler(euler.x, euler.y, euler.z);
        }
        obj.SetTag(tag);
        obj.SetLayer(layer);
        obj.SetActive(active);
        obj.GetTransform().SetLocalPosition(position);
        obj.GetTransform().SetLocalRotation(rotation);
        obj.GetTransform().SetLocalScale(scale);

        Built b{&entry, &obj, place.object, {}};
        if (auto comps = entry.find("components"); comps != entry.end()) {
            place.field = "components";
            if (!comps->is_array()) place.Fail("expected a list of components");
            place.field.clear();
            for (std::size_t k = 0; k < comps->size(); ++k) {
                const json& centry = (*comps)[k];
                Place cplace = place;
                cplace.component = ComponentLabel(centry, k);
                if (!centry.is_object()) cplace.Fail("a component entry must be a JSON object");
                for (auto it = centry.begin(); it != centry.end(); ++it)
                    if (!kComponentKeys.count(it.key())) cplace.Fail("unknown key \"" + it.key() + "\"");
                auto type = centry.find("type");
                if (type == centry.end() || !type->is_string()) cplace.Fail("missing \"type\"");
                const ClassDesc* desc = _registry.Find(type->get<std::string>());
                if (!desc) cplace.Fail("unknown component type");
                if (!desc->CanCreate()) cplace.Fail("this component type cannot be placed in a scene (abstract)");
                auto component = desc->Create();
                const std::int64_t cid = ReadId(centry, cplace, false);
                if (cid >= 0 || centry.contains("id")) ids.Add(cid, component, cplace);
                bool enabled = true;
                ReadOptional(centry, "enabled", enabled, cplace);
                obj.Attach(component);
                component->SetEnabled(enabled);
                b.components.emplace_back(&centry, component);
            }
        }
        built.push_back(std::move(b));
    }

    // 2. The hierarchy, refusing parents that are missing, not objects, or form a cycle.
    std::map<const SceneObject*, SceneObject*> parentOf;
    for (const Built& b : built) {
        auto p = b.entry->find("parent");
        if (p == b.entry->end() || p->is_null()) continue;
        Place place{label, b.label, "", "parent"};
        if (!p->is_number_integer()) place.Fail("expected the id of an object, got " + DescribeJson(*p));
        auto target = ids.Find(p->get<std::int64_t>());
        if (!target) place.Fail("dangling reference: nothing in the file has id " + p->dump());
        auto* parent = dynamic_cast<SceneObject*>(target.get());
        if (!parent) place.Fail("id " + p->dump() + " is a component, not an object");
        parentOf[b.object] = parent;
    }
    for (const Built& b : built) {
        std::set<const SceneObject*> seen{b.object};
        for (auto it = parentOf.find(b.object); it != parentOf.end(); it = parentOf.find(it->second)) {
            if (!seen.insert(it->second).second)
                Place{label, b.label, "", "parent"}.Fail("the parents form a cycle");
        }
    }
    std::vector<std::pair<SceneObject*, SceneObject*>> adopted;
    for (const Built& b : built)
        if (auto it = parentOf.find(b.object); it != parentOf.end()) adopted.emplace_back(b.object, it->second);
    scene.AdoptChildren(adopted);

    // 3. Authored fields, now that every reference can be resolved.
    for (const Built& b : built) {
        for (const auto& [centry, component] : b.components) {
            auto fields = centry->find("fields");
            if (fields == centry->end()) continue;
            Place place{label, b.label, ComponentLabel(*centry, 0), ""};
            if (!fields->is_object()) place.Fail("\"fields\" must be a JSON object");
            const ClassDesc& desc = component->GetDesc();
            for (auto it = fields->begin(); it != fields->end(); ++it) {
                place.field = it.key();
                const FieldDesc* field = desc.FindField(it.key());
                if (!field) place.Fail("unknown field of " + desc.Name());
                try {
                    field->read(*component, it.value(), ids);
                } catch (const FieldTypeError& e) {
                    place.Fail(e.what());
                }
            }
        }
    }
}

std::vector<SceneSource> ReadBuildList(const std::string& path) {
    const json j = ReadJsonFile(path);
    auto scenes = j.is_object() ? j.find("scenes") : j.end();
    if (!j.is_object() || scenes == j.end() || !scenes->is_array() || scenes->empty())
        throw SceneError(path + ": a build list needs a non-empty \"scenes\" list of scene files");
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::vector<SceneSource> out;
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const json& s = (*scenes)[i];
        if (!s.is_string()) throw SceneError(path + ": scene " + std::to_string(i) + " must be a file name");
        const std::filesystem::path file = folder / s.get<std::string>();
        out.push_back({file.stem().string(), file.string(), {}});
    }
    return out;
}

}  // namespace engine
