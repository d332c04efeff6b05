#include "game/visuals/FollowerMaterialSetter.h"

#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "game/neutrals/NeutralAIController.h"
#include "game/shop/Wardrobe.h"
#include "template/utils/settings/HapticHandler.h"

const engine::ClassDesc& FollowerMaterialSetter::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<FollowerMaterialSetter, Template::Scripts::DI::InjectedMono>("FollowerMaterialSetter")
            .Slot("_wardrobe", &FollowerMaterialSetter::_wardrobe, Template::Scripts::DI::In)
            .Field("_followerMaterial", &FollowerMaterialSetter::_followerMaterial);
    return desc;
}

namespace {

// In the crowd: recruited (no longer neutral) and not in an officer's hands.
bool InCrowd(const NeutralAIController& c) {
    return !c._isNeutral && !c._isCatched && !c._isGotToPoliceCar && !c._isAressted;
}

}  // namespace

void FollowerMaterialSetter::OnFirstFrame() {
    _character = GetComponent<NeutralAIController>();
    _characterFlags = _character ? &_character->_isNeutral : nullptr;
    if (!_character)
        engine::Log::Error("FollowerMaterialSetter on \"" + Owner().Name() + "\" has no NeutralAIController to follow");
    _follower = _wardrobe ? _wardrobe->CrowdMaterial() : engine::MaterialLibrary::Shared().Get(_followerMaterial);
    if (!_follower) engine::Log::Error("no material named \"" + _followerMaterial + "\": followers keep their look");
    _renderers = Owner().GetComponents<engine::Renderer>();
    _authored.clear();
    for (const auto& r : _renderers) _authored.push_back(r->SharedMaterial());
}

// Its late frame reads the flags of the character it follows, which lies elsewhere on the heap:
// asked for by address alone (no read of the character here), so that nothing waits for them yet.
void FollowerMaterialSetter::PrefetchStepData() const noexcept {
    engine::PrefetchShared(_character.Address(), 0);  // its reference count: whether it lives
    engine::Prefetch(_characterFlags);
}

void FollowerMaterialSetter::OnLateFrame() {
    if (_character) Show(InCrowd(*_character));
}

void FollowerMaterialSetter::OnDeactivation() {
    // Only an arrest: a scene that ends deactivates everything, and nobody was lost then.
    if (_character && _character->_isAressted) Show(false);
}

void FollowerMaterialSetter::Show(bool follower) {
    if (follower == _shown) return;
    _shown = follower;
    Template::Scripts::Utils::HapticHandler::SmallHaptic();
    if (_wardrobe) _wardrobe->Dress(Owner(), LookFor::Crowd, follower);
    if (!_follower) return;
    for (std::size_t i = 0; i < _renderers.size(); ++i)
        if (_renderers[i]) _renderers[i]->SetSharedMaterial(follower ? _follower : _authored[i]);
}
