#pragma once
// The description table lives in engine/core (components describe themselves there); this header
// stays so that component headers written against scene_io keep compiling.

#include "engine/core/ClassDesc.h"
