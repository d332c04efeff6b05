#pragma once
// One look of the shop: a colour scheme, perhaps with a hat, for the leader or for the crowd.

#include <string>

#include "engine/core/Math.h"

enum class LookFor : unsigned char { Leader, Crowd };

struct Look {
    int Code = 0;                      // its key in the preferences store; unique, above 0
    std::string Name;                  // shown on its card
    LookFor For = LookFor::Leader;
    int Price = 0;                     // coins; 0 is owned from the start
    engine::Color Color{1, 1, 1, 1};   // the body's colour
    std::string Hat;                   // "" (none), "top_hat", "crown", "cap" or "beanie"
    engine::Color HatColor{1, 1, 1, 1};
};
