/*
 * Holds the out-of-line half of the class description: adding entries and looking them up along
 * the chain of base descriptions. Lookups hand out pointers into the _fields and _slots vectors,
 * so a description must be complete before it is queried.
 */
#include "engine/core/ClassDesc.h"

namespace engine {

// Once a check has failed, later calls change nothing, so the first problem survives. The views
// are copied into strings, so the caller's text need not outlive the call.
void RuleCheck::Require(bool ok, std::string_view field, std::string_view what) {
    if (ok || _failed) return;
    _failed = true;
    _field = field;
    _what = what;
}

ClassDesc::ClassDesc(const ClassDesc&) = default;
ClassDesc::ClassDesc(ClassDesc&&) noexcept = default;
ClassDesc& ClassDesc::operator=(const ClassDesc&) = default;
ClassDesc& ClassDesc::operator=(ClassDesc&&) noexcept = default;
ClassDesc::~ClassDesc() = default;

ClassDesc& ClassDesc::AddField(std::string_view name, const FieldType* type, const MemberBytes& member,
                               void* (*at)(const MemberBytes&, void* self)) {
    _fields.push_back({std::string(name), type, member, at});
    return *this;
}

ClassDesc& ClassDesc::AddSlot(std::string_view name, unsigned markers, const std::type_info& type,
                              const MemberBytes& member,
                              void (*store)(const MemberBytes&, Component&, const std::shared_ptr<Object>&),
                              void (*lookUp)(const MemberBytes&, Component&, bool descendants)) {
    _slots.push_back({std::string(name), markers, type, ReadableTypeName(type), member, store, lookUp});
    return *this;
}

const FieldDesc* ClassDesc::FindField(std::string_view name) const {
    // The search starts at the class itself, so a derived field hides a base field of the same
    // name. AllFields lists both.
    for (const ClassDesc* d = this; d; d = d->_base)
        for (const auto& f : d->_fields)
            if (f.name == name) return &f;
    return nullptr;
}

std::vector<const FieldDesc*> ClassDesc::AllFields() const {
    std::vector<const FieldDesc*> out;
    if (_base) out = _base->AllFields();
    for (const auto& f : _fields) out.push_back(&f);
    return out;
}

const std::vector<const SlotDesc*>& ClassDesc::Slots() const {
    // The list is built once and kept, so a slot added after the first call would not appear in
    // it.
    if (!_slotListBuilt) {
        for (const ClassDesc* d = this; d; d = d->_base)
            for (const auto& s : d->_slots) _slotList.push_back(&s);
        _slotListBuilt = true;
    }
    return _slotList;
}

bool ClassDesc::HasChecks() const noexcept {
    for (const ClassDesc* d = this; d; d = d->_base)
        if (!d->_checks.empty()) return true;
    return false;
}

void ClassDesc::RunChecks(void* self, RuleCheck& check) const {
    // self is passed on unchanged because each rule casts it to its own class. Base rules share
    // the same check, so a failure there keeps this class's rules from running.
    if (_base) _base->RunChecks(self, check);
    for (const auto& rule : _checks) {
        if (check.Failed()) return;
        rule.run(rule.rule, self, check);
    }
}

}  // namespace engine
