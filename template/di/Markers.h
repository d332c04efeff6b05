#pragma once
// Binding markers of dependency slots. A slot may carry several (In | Get); only the first present
// one applies, in the order In, Get, GetChild.
//
//   In         the first object of the composition root's injection list whose exact class is the
//              slot's declared type; no match leaves the slot as it was
//   Get        the first component of the slot's type (or derived) on the component's own object;
//              no match empties the slot
//   GetChild   the same over the object and all its descendants, inactive ones included

#include "engine/core/ClassDesc.h"

namespace Template::Scripts::DI {

inline constexpr unsigned In = engine::SlotIn;
inline constexpr unsigned Get = engine::SlotGet;
inline constexpr unsigned GetChild = engine::SlotGetChild;

}  // namespace Template::Scripts::DI
