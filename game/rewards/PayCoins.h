#pragma once
// Pays coins into the stored total ("Coins") together with the values that record why (a daily
// reward's day, ...), in one write of the preferences store, then tells the screens (OnWalletChanged).
// Returns the new total.

#include "engine/platform/Prefs.h"

namespace Template::Scripts::Signal {
class SignalBus;
}

float PayCoins(float amount, engine::PrefMap alongside, Template::Scripts::Signal::SignalBus* bus);
