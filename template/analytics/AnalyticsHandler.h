#pragma once
// The framework's single entry point for gameplay events. Its provider is made when the component
// is created; every call is forwarded unchanged (and written to the run trace).

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ClassDesc.h"
#include "template/analytics/IAnalytics.h"

namespace Template::Scripts::Analytics {

class AnalyticsHandler : public engine::Component {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void OnCreation() override;

    void LevelStart(int index);
    void LevelFinish(int index);
    void CustomEvent(const std::string& id);

    // Tests replace the provider after creation.
    void SetProvider(std::unique_ptr<IAnalytics> provider) { _provider = std::move(provider); }

private:
    std::unique_ptr<IAnalytics> _provider;
};

}  // namespace Template::Scripts::Analytics
