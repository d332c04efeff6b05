#pragma once
// The coin counter: shows the stored coin total ("Coins", a float in the preferences store) and
// adds the awards that OnRefreshCoins brings.
//
//   OnFirstFrame          reads the total (0 when absent), shows it, subscribes
//   RefreshCoins          stores the total and shows it as a plain decimal number
//   OnRefreshCoinsValue   listener of OnRefreshCoins: adds CoinsToAdd
//   OnWalletChangedValue  listener of OnWalletChanged (a purchase stored the total): shows it
//   ShowCounting(figure)  shows a figure on the way up to a new total (what it shows only; the store
//                         is not touched, and a figure below the one shown is not shown)
//   PlainNumber(value)    the label's text: the shortest decimal that reads back as the same float,
//                         without exponent or digit grouping ("500", "0.1", "16777216")

#include <string>

#include "engine/core/ClassDesc.h"
#include "engine/ui/Label.h"
#include "game/shop/OnWalletChanged.h"
#include "game/ui/OnRefreshCoins.h"
#include "template/di/InjectedMono.h"

class CoinBarUI : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void OnFirstFrame() override;
    void RefreshCoins();
    void OnRefreshCoinsValue(OnRefreshCoins refreshCoins);
    void OnWalletChangedValue(OnWalletChanged changed);
    void ShowCounting(float figure);

    [[nodiscard]] float CoinsValue() const noexcept { return _coinsValue; }
    [[nodiscard]] static std::string PlainNumber(float value);

    engine::Ref<engine::Label> _coinsValueText;
    std::string _coinsString = "Coins";

private:
    float _coinsValue = 0;
    float _shown = 0;  // what the label says now
};
