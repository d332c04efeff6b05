/*
 * Picks one name from the authored list on the first frame and writes it as the main texture of
 * the renderer on the same object; with no renderer it quietly does nothing.
 */
#include "game/visuals/BillBoardController.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"

const engine::ClassDesc& BillBoardController::Desc() {
    static const engine::ClassDesc desc = engine::ClassDesc::Of<BillBoardController, engine::Component>("BillBoardController")
                                              .Field("_billboardImages", &BillBoardController::_billboardImages);
    return desc;
}

void BillBoardController::OnFirstFrame() {
    if (_billboardImages.empty()) {
        engine::Log::Error("BillBoardController on \"" + Owner().Name() + "\" has no pictures to choose from");
        return;
    }
    auto renderer = GetComponent<engine::Renderer>();
    if (!renderer) return;
    // With three pictures r must be 0, 1 or 2, so this relies on Range leaving out its upper
    // bound.
    const int r = engine::Random::Range(0, static_cast<int>(_billboardImages.size()));
    renderer->OwnMaterial().MainTexture = _billboardImages[static_cast<std::size_t>(r)];
}
