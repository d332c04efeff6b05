#pragma once
// The offline bonus's record (content/configs/offline.json): coins a second away, the most one
// absence pays, and the shortest absence that pays at all.

#include "engine/core/ClassDesc.h"

struct OfflineBonusRecord {
    int GoldPerMissingSeconds = 1;  // at least 1
    int Cap = 1000;                 // at least 1
    float MinimumSeconds = 60;      // absences shorter than this pay nothing; at least 2

    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc desc = [] {
            auto d = engine::ClassDesc::Record<OfflineBonusRecord>("OfflineBonusRecord");
            d.Field("GoldPerMissingSeconds", &OfflineBonusRecord::GoldPerMissingSeconds);
            d.Field("Cap", &OfflineBonusRecord::Cap);
            d.Field("MinimumSeconds", &OfflineBonusRecord::MinimumSeconds);
            d.Check([](const OfflineBonusRecord& r, engine::RuleCheck& check) {
                check.Require(r.GoldPerMissingSeconds >= 1, "GoldPerMissingSeconds", "must be at least 1");
                check.Require(r.Cap >= 1, "Cap", "must be at least 1");
                check.Require(r.MinimumSeconds >= 2, "MinimumSeconds", "must be at least 2");
            });
            return d;
        }();
        return desc;
    }
};
