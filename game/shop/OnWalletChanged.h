#pragma once
// Signal: the stored coins or looks changed outside the coin counter (a purchase, a look put on);
// whoever shows them reads them again.

#include "engine/core/ClassDesc.h"

struct OnWalletChanged {
    float Coins = 0;  // the stored total after the change
    float Added = 0;  // what the change added to it: a price taken is negative, a look put on is 0

    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc desc = engine::ClassDesc::Record<OnWalletChanged>("OnWalletChanged")
                                                  .Field("Coins", &OnWalletChanged::Coins)
                                                  .Field("Added", &OnWalletChanged::Added);
        return desc;
    }
};
