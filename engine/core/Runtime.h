#pragma once
// The runtime moved to engine/runtime/Runtime.h. This forwarder stays only for the files that have
// not switched yet; tools/check_includes.py counts it as the runtime's header, so an engine module
// below the runtime cannot reach the runtime through it.
#include "engine/runtime/Runtime.h"
