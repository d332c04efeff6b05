#pragma once
// A configuration record for the asset tests, and a component that references such records.
//
//   TestTuning   a record with a default-made value, a list, a reference to another record file,
//                and rules: Divisor must not be zero, Count must not be negative
//   Tuned        a component with a required record reference (its rule) and an optional one

#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/ClassDesc.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine_test {

struct TestTuning {
    float Speed = 5;  // what a record made without authored values holds
    int Count = 0;
    float Divisor = 1;
    std::vector<engine::Vec3> Points;
    engine::AssetRef<TestTuning> Fallback;

    static const engine::ClassDesc& Desc();
};

class Tuned : public engine::Component {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    engine::AssetRef<TestTuning> Tuning;  // required
    engine::AssetRef<TestTuning> Spare;   // may stay empty
    float Scale = 1;
};

}  // namespace engine_test
