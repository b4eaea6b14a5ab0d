/*
 * Builds the rate prompt from a template in two steps. The factory reads the settings and adds the
 * handler at once, but leaves the lookup of nodes by path to a link function. That function gives
 * the handler its alpha group, writes the localized texts and connects the two buttons to the
 * handler's methods.
 */
#include "monetization/rateapp/RateAppComponents.h"

#include <string>

#include "content/LocalizationManager.h"
#include "dialogs/NodePath.h"
#include "dialogs/TemplateLinks.h"
#include "monetization/rateapp/RateAppDialogHandler.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/render/AlphaGroup.h"
#include "platform/richtext/RichTextLabel.h"

namespace sl {
namespace {

struct RateAppSettings {
    std::string prompt, title, message, rateButton, skipButton;
    std::string appPackageName, storeLinkForm;
    template <class V>
    static void describe(V& v) {
        using S = RateAppSettings;
        v("prompt", &S::prompt);
        v("title", &S::title);
        v("message", &S::message);
        v("rateButton", &S::rateButton);
        v("skipButton", &S::skipButton);
        v("appPackageName", &S::appPackageName);
        v("storeLinkForm", &S::storeLinkForm);
    }
};

constexpr const char* what = "RateAppDialogHandler";

// An empty path means the template has no such label, and a lookup that finds nothing leaves the
// text alone.
void setLocalized(Node& from, const std::string& path, std::string_view key) {
    if (path.empty()) return;
    if (auto* label = resolveComponent<RichTextLabel>(from, path, what))
        label->setText(LocalizationManager::Instance().GetLocalizedValue(key));
}

void bindButton(Node& from, const std::string& path, std::string_view labelKey,
          std::function<void()> press) {
    // Without a button there is no label to fill either, so both cases end here.
    Button* button = path.empty() ? nullptr : resolveComponent<Button>(from, path, what);
    if (!button) return;
    button->onClick.add(std::move(press));
    // The label is looked up below the button: a button at "panel/rate" gets its text at
    // "panel/rate/label".
    setLocalized(from, path + "/label", labelKey);
}

Status makeRateApp(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<RateAppSettings>();
    if (!s) return Error{s.error()};
    // The links run before the handler wakes, so that it finds its prompt.
    TemplateLinks& links = TemplateLinks::on(node);
    auto& handler = node.addComponent<RateAppDialogHandler>();
    // An empty setting keeps the handler's own value.
    if (!s->appPackageName.empty()) handler.AppPackageName = s->appPackageName;
    if (!s->storeLinkForm.empty()) handler.storeLinkForm = s->storeLinkForm;
    RateAppDialogHandler* h = &handler;
    // The settings are copied into the function because it can run after the local result is gone.
    // The handler and node are held by address and must still exist when it runs.
    links.add([h, &node, s = *s] {
        // Without this the handler logs an error on waking and does not become ready.
        h->canvasGroup = resolveComponent<AlphaGroup>(node, s.prompt, what);
        setLocalized(node, s.title, "gameplay_rate_title");
        setLocalized(node, s.message, "gameplay_rate_msg");
        bindButton(node, s.rateButton, "gameplay_rate_rateBtn", [h] { h->RateButton(); });
        bindButton(node, s.skipButton, "gameplay_rate_laterBtn", [h] { h->SkipButton(); });
    });
    return success();
}

}  // namespace

void registerRateAppComponents(ComponentRegistry& registry) {
    registry.add("RateAppDialogHandler", makeRateApp);
}

}  // namespace sl
