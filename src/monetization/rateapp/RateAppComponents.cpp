#include "monetization/rateapp/RateAppComponents.h"

#include "dialogs/NodePath.h"
#include "dialogs/TemplateLinks.h"
#include "monetization/rateapp/RateAppDialogHandler.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/render/AlphaGroup.h"

namespace sl {
namespace {

struct RateAppSettings {
    std::string prompt, rateButton, skipButton, appPackageName, storeLinkForm;
    template <class V>
    static void describe(V& v) {
        v("prompt", &RateAppSettings::prompt);
        v("rateButton", &RateAppSettings::rateButton);
        v("skipButton", &RateAppSettings::skipButton);
        v("appPackageName", &RateAppSettings::appPackageName);
        v("storeLinkForm", &RateAppSettings::storeLinkForm);
    }
};

Status makeRateApp(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<RateAppSettings>();
    if (!s) return Error{s.error()};
    // The links run before the handler wakes, which needs its prompt.
    TemplateLinks& links = TemplateLinks::on(node);
    auto& handler = node.addComponent<RateAppDialogHandler>();
    if (!s->appPackageName.empty()) handler.AppPackageName = s->appPackageName;
    if (!s->storeLinkForm.empty()) handler.storeLinkForm = s->storeLinkForm;
    links.add([&handler, &node, s = *s] {
        const char* what = "RateAppDialogHandler";
        handler.canvasGroup = resolveComponent<AlphaGroup>(node, s.prompt, what);
        if (auto* rate = resolveComponent<Button>(node, s.rateButton, what))
            rate->onClick.add([&handler] { handler.RateButton(); });
        if (auto* skip = resolveComponent<Button>(node, s.skipButton, what))
            skip->onClick.add([&handler] { handler.SkipButton(); });
    });
    return success();
}

}  // namespace

void registerRateAppComponents(ComponentRegistry& registry) {
    registry.add("RateAppDialogHandler", makeRateApp);
}

}  // namespace sl
