#pragma once
// Gives a billboard a picture drawn at random from its list when the level starts.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ClassDesc.h"

class BillBoardController : public engine::Component {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void OnFirstFrame() override;

    // Authored: texture names, at least one
    std::vector<std::string> _billboardImages;
};
