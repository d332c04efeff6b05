#pragma once
// A development marker without behaviour: it marks a scene used to clear the preferences store by hand; placing it on an object changes nothing.

#include "engine/core/Component.h"
#include "engine/core/ClassDesc.h"

namespace Template::Scripts::Utils {

class ClearPreferencesSystem : public engine::Component {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
};

}  // namespace Template::Scripts::Utils
