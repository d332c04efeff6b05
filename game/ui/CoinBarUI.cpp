#include "game/ui/CoinBarUI.h"

#include <cmath>
#include <cstdlib>

#include "engine/platform/Prefs.h"
#include "template/signal/SignalBus.h"
#include "template/utils/DecimalNumber.h"

const engine::ClassDesc& CoinBarUI::Desc() {
    static const engine::ClassDesc desc = engine::ClassDesc::Of<CoinBarUI, Template::Scripts::DI::InjectedMono>("CoinBarUI")
                                              .Field("_coinsValueText", &CoinBarUI::_coinsValueText)
                                              .Field("_coinsString", &CoinBarUI::_coinsString);
    return desc;
}

void CoinBarUI::OnFirstFrame() {
    _coinsValue = engine::Prefs::HasKey(_coinsString) ? engine::Prefs::GetFloat(_coinsString) : 0.0f;
    RefreshCoins();
    _signalBus->Sub<OnRefreshCoins>(this, &CoinBarUI::OnRefreshCoinsValue);
    _signalBus->Sub<OnWalletChanged>(this, &CoinBarUI::OnWalletChangedValue);
}

void CoinBarUI::RefreshCoins() {
    engine::Prefs::SetFloat(_coinsString, _coinsValue);
    _shown = _coinsValue;
    _coinsValueText->SetText(PlainNumber(_coinsValue));
}

void CoinBarUI::ShowCounting(float figure) {
    // The award may have been paid before the last coin lands: the total shown then holds it.
    if (figure <= _shown) return;
    _shown = figure;
    _coinsValueText->SetText(PlainNumber(figure));
}

void CoinBarUI::OnRefreshCoinsValue(OnRefreshCoins refreshCoins) {
    _coinsValue += refreshCoins.CoinsToAdd;
    RefreshCoins();
}

void CoinBarUI::OnWalletChangedValue(OnWalletChanged changed) {
    _coinsValue = changed.Coins;
    _coinsValueText->SetText(PlainNumber(_coinsValue));
}

namespace {

std::string Digits(const Template::Scripts::Utils::DecimalNumber& d) {
    std::string s = d.significand == 0 ? "0" : std::to_string(d.significand);
    if (d.significand == 0) return s;
    if (d.exponent >= 0) {
        s.append(static_cast<std::size_t>(d.exponent), '0');
    } else {
        const int point = static_cast<int>(s.size()) + d.exponent;
        // Built piece by piece into a new string: GCC 12 at -O3 warns falsely (-Wrestrict) on a
        // string sum or an insert here.
        std::string out;
        if (point <= 0) {
            out = "0.";
            out.append(static_cast<std::size_t>(-point), '0');
            out += s;
        } else {
            out.assign(s, 0, static_cast<std::size_t>(point));
            out += '.';
            out.append(s, static_cast<std::size_t>(point));
        }
        s = std::move(out);
    }
    return (d.negative ? "-" : "") + s;
}

}  // namespace

std::string CoinBarUI::PlainNumber(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";
    // The fewest significant digits that read back as the same float (nine always do). Parsing is
    // correctly rounded in every C library we build with, so every build picks the same digits.
    using Template::Scripts::Utils::DecimalNumber;
    for (int digits = 1; digits <= 9; ++digits) {
        const std::string text = Digits(DecimalNumber::FromDouble(value, digits).WithoutTrailingZeros());
        if (std::strtof(text.c_str(), nullptr) == value) return text;
    }
    return Digits(DecimalNumber::FromDouble(value, 9).WithoutTrailingZeros());
}
