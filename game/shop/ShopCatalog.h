#pragma once
// The shop's looks, read from a configuration record (content/configs/shop.json):
//     {"Looks": [{"Code": 2, "Name": "CHERRY", "For": "Leader", "Price": 300, "Color": [r, g, b, a],
//                 "Hat": "top_hat", "HatColor": [r, g, b, a]}, ...]}
// "Hat" and "HatColor" may be left out. Each of Leader and Crowd needs a free look (Price 0): the
// first one is what a new player wears.
//
//   Parse(json, path)    the catalog; a SceneError naming the file, the look and the field otherwise
//   RegisterLoader()     lets scene files reference the record from an AssetRef<ShopCatalog> field
//   Looks()              in configuration order
//   Find(code)           the look with that code, or nullptr
//   Default(for)         the first free look for the leader or the crowd

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/shop/Look.h"

class ShopCatalog {
public:
    [[nodiscard]] static ShopCatalog Parse(const nlohmann::json& file, const std::string& path);
    static void RegisterLoader();

    [[nodiscard]] const std::vector<Look>& Looks() const noexcept { return _looks; }
    [[nodiscard]] const Look* Find(int code) const noexcept;
    [[nodiscard]] const Look& Default(LookFor who) const;

    static constexpr const char* kHats[] = {"", "top_hat", "crown", "cap", "beanie"};

private:
    std::vector<Look> _looks;
};
