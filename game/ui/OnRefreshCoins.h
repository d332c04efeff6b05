#pragma once
// Signal: coins won, to be added to the player's total.

#include "engine/core/ClassDesc.h"

struct OnRefreshCoins {
    float CoinsToAdd = 0;

    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc desc =
            engine::ClassDesc::Record<OnRefreshCoins>("OnRefreshCoins")
                .Field("CoinsToAdd", &OnRefreshCoins::CoinsToAdd);
        return desc;
    }
};
