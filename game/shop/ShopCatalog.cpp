/*
 * Turns the shop's JSON into a checked list of looks and answers lookups in it. Parse goes through
 * the entries in order and throws on the first fault, so a catalog is returned only when the whole
 * file passes. The rest of the shop relies on what it checks: codes are unique, so Find has one
 * possible answer, and each wearer has a free look, so Default has something to return. The
 * registered loader runs the same Parse when the asset library loads a catalog.
 */
#include "game/shop/ShopCatalog.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "engine/scene_io/AssetLibrary.h"
#include "engine/scene_io/JsonFile.h"

namespace {

// Marked noreturn because callers carry on as if the check had passed. A fourth look with a bad
// price is reported at "Looks[3].Price".
[[noreturn]] void Refuse(const std::string& path, const std::string& where, const std::string& what) {
    throw engine::SceneError(path + ": " + where + ": " + what);
}

engine::Color ReadColor(const nlohmann::json& v, const std::string& path, const std::string& where) {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4))
        Refuse(path, where, "expected a colour [r, g, b] or [r, g, b, a]");
    // Alpha stays 1 when only three numbers are given. The size check above keeps the index within
    // these four.
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) Refuse(path, where, "expected numbers from 0 to 1");
        c[i] = v[i].get<float>();
        // Written as a negated range test so that a NaN, which fails every comparison, is refused
        // too.
        if (!(c[i] >= 0 && c[i] <= 1)) Refuse(path, where, "expected numbers from 0 to 1");
    }
    return engine::Color{c[0], c[1], c[2], c[3]};
}

int ReadInt(const nlohmann::json& look, const char* key, const std::string& path, const std::string& where) {
    if (!look.contains(key)) Refuse(path, where + "." + key, "missing");
    const nlohmann::json& v = look[key];
    // A number written with a fraction is refused even when it is whole: 300 passes, 300.0 does
    // not.
    if (!v.is_number_integer()) Refuse(path, where + "." + key, "expected a whole number");
    const auto n = v.get<long long>();
    // Checked while still a long long; the upper limit fits a 32-bit int, so the cast below loses
    // nothing.
    if (n < 0 || n > 1'000'000'000) Refuse(path, where + "." + key, "expected a whole number from 0 to 1000000000");
    return static_cast<int>(n);
}

}  // namespace

ShopCatalog ShopCatalog::Parse(const nlohmann::json& file, const std::string& path) {
    if (!file.is_object() || !file.contains("Looks") || !file["Looks"].is_array())
        Refuse(path, "ShopCatalog", "expected an object with a \"Looks\" list");
    ShopCatalog catalog;
    std::set<int> codes;
    for (std::size_t i = 0; i < file["Looks"].size(); ++i) {
        const nlohmann::json& j = file["Looks"][i];
        const std::string where = "Looks[" + std::to_string(i) + "]";
        if (!j.is_object()) Refuse(path, where, "expected an object");
        Look look;
        look.Code = ReadInt(j, "Code", path, where);
        // ReadInt lets 0 through because a Price may be 0, so the code needs its own check.
        if (look.Code == 0) Refuse(path, where + ".Code", "must be above 0");
        // insert reports false for a code already in the set. Wardrobe builds its ownership keys
        // from the code, so two looks sharing one would be bought together.
        if (!codes.insert(look.Code).second) Refuse(path, where + ".Code", "the code " + std::to_string(look.Code) + " is taken by an earlier look");
        if (!j.contains("Name") || !j["Name"].is_string() || j["Name"].get<std::string>().empty())
            Refuse(path, where + ".Name", "expected a name");
        look.Name = j["Name"].get<std::string>();
        // A missing "For" becomes an empty string, which matches neither name and is refused
        // below.
        const std::string who = j.value("For", std::string{});
        if (who == "Leader") look.For = LookFor::Leader;
        else if (who == "Crowd") look.For = LookFor::Crowd;
        else Refuse(path, where + ".For", "expected \"Leader\" or \"Crowd\"");
        look.Price = ReadInt(j, "Price", path, where);
        if (!j.contains("Color")) Refuse(path, where + ".Color", "missing");
        look.Color = ReadColor(j["Color"], path, where + ".Color");
        if (j.contains("Hat")) {
            if (!j["Hat"].is_string()) Refuse(path, where + ".Hat", "expected a hat's name");
            look.Hat = j["Hat"].get<std::string>();
            // kHats includes the empty string, so "Hat": "" is accepted and means no hat, as
            // leaving the field out does.
            if (std::find(std::begin(kHats), std::end(kHats), look.Hat) == std::end(kHats))
                Refuse(path, where + ".Hat", "no hat named \"" + look.Hat + "\" (top_hat, crown, cap, beanie)");
        }
        if (j.contains("HatColor")) look.HatColor = ReadColor(j["HatColor"], path, where + ".HatColor");
        catalog._looks.push_back(std::move(look));
    }
    for (const LookFor who : {LookFor::Leader, LookFor::Crowd}) {
        const bool free = std::any_of(catalog._looks.begin(), catalog._looks.end(),
                                      [who](const Look& l) { return l.For == who && l.Price == 0; });
        if (!free) Refuse(path, "Looks", std::string("needs a free look (Price 0) for the ") + (who == LookFor::Leader ? "Leader" : "Crowd"));
    }
    return catalog;
}

void ShopCatalog::RegisterLoader() {
    engine::AssetLibrary::Shared().AddLoader(typeid(ShopCatalog), [](const nlohmann::json& file, const std::string& path) {
        return std::static_pointer_cast<const void>(std::make_shared<const ShopCatalog>(Parse(file, path)));
    });
}

// The pointer leads into this catalog's own list, so it must not outlive the catalog.
const Look* ShopCatalog::Find(int code) const noexcept {
    for (const Look& l : _looks)
        if (l.Code == code) return &l;
    return nullptr;
}

// File order decides: of two free looks for the crowd, the earlier one is the default.
const Look& ShopCatalog::Default(LookFor who) const {
    for (const Look& l : _looks)
        if (l.For == who && l.Price == 0) return l;
    throw std::logic_error("ShopCatalog without a free look");  // Parse refuses such a catalog
}
