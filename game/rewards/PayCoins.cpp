/*
 * Writes the new total in one call with the caller's values, before the signal, so that
 * subscribers rereading the store find it.
 */
#include "game/rewards/PayCoins.h"

#include "game/shop/OnWalletChanged.h"
#include "game/shop/Wardrobe.h"
#include "template/signal/SignalBus.h"

float PayCoins(float amount, engine::PrefMap alongside, Template::Scripts::Signal::SignalBus* bus) {
    const float total = Wardrobe::Coins() + amount;
    alongside[Wardrobe::kCoins] = total;
    engine::Prefs::SetValues(alongside);
    if (bus) bus->Fire(OnWalletChanged{total, amount});
    return total;
}
