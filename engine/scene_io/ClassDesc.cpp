/*
 * Searches and gathers the fields and slots of a class together with those of its bases.
 */
#include "engine/scene_io/ClassDesc.h"

namespace engine {

const FieldDesc* ClassDesc::FindField(std::string_view name) const {
    // The most derived class comes first, so its field hides a base field of the same name.
    for (const ClassDesc* d = this; d; d = d->_base)
        for (const auto& f : d->_fields)
            if (f.name == name) return &f;
    return nullptr;
}

std::vector<const FieldDesc*> ClassDesc::AllFields() const {
    std::vector<const FieldDesc*> out;
    // Base fields go before the class's own.
    if (_base) out = _base->AllFields();
    for (const auto& f : _fields) out.push_back(&f);
    return out;
}

const std::vector<const SlotDesc*>& ClassDesc::Slots() const {
    // Built on the first call, then reused.
    if (!_slotListBuilt) {
        for (const ClassDesc* d = this; d; d = d->_base)
            for (const auto& s : d->_slots) _slotList.push_back(&s);
        _slotListBuilt = true;
    }
    return _slotList;
}

}  // namespace engine
