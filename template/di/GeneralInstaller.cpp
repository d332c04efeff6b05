/*
 * Walks the component's slots and fills each by the first marker it carries, from the injection
 * list or from the component's own object.
 */
#include "template/di/GeneralInstaller.h"

#include "engine/core/ClassDesc.h"
#include "template/di/InjectedMono.h"

namespace Template::Scripts::DI {

void GeneralInstaller::Inject(InjectedMono& to, const std::vector<Offered>& injection) const {
    for (const engine::SlotDesc* slot : to.GetDesc().Slots()) {
        if (slot->markers & engine::SlotIn) {
            for (const Offered& entry : injection) {
                // Compares exact classes, so an entry of a derived class does not fill a slot
                // declared with its base.
                if (entry.type != slot->type) continue;
                auto object = entry.object.lock();
                if (!object) continue;  // destroyed since the list was built: an empty entry
                slot->Store(to, object);
                // The first live match wins, so list order decides between entries of one class.
                break;
            }
        } else if (slot->markers & engine::SlotGet) {
            slot->Get(to);
        } else if (slot->markers & engine::SlotGetChild) {
            slot->GetChild(to);
        }
    }
}

}  // namespace Template::Scripts::DI
