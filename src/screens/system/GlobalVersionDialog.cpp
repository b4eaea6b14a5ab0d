/*
 * The button raises a request event that the dialog hears through its base, the dialog grows in,
 * and its own button opens the store link built from AppPackageName. The shown_ flag turns away a
 * second opening and a close click on a dialog already closed. Redirecting leaves the dialog open.
 */
#include "screens/ScreenNodes.h"

#include <any>

#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "screens/system/GlobalVersionDialog.h"
#include "screens/system/ScalePresentation.h"
#include "screens/system/SystemPages.h"
#include "state/GameData.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {
void GlobalVersionDialog::awake() {
    SystemDialog::awake();
    hideAtOnce(node());
    onChildClick(node(), "redirectBtn", [this] { Redirect(); });
    onChildClick(node(), "closeBtn", [this] { if (shown_) CloseDialog(); });
}

void GlobalVersionDialog::OpenDialog() {
    if (shown_) return;
    shown_ = true;
    scaleIn(node(), animationLength);
    // The base part raises the opened event, so shown_ is already true for a listener that asks
    // isShown().
    SystemDialog::OpenDialog();
}

void GlobalVersionDialog::CloseDialog() {
    shown_ = false;
    scaleOut(node(), animationLength);
    SystemDialog::CloseDialog();
}

void GlobalVersionDialog::Redirect() {
    SystemPages::open(SystemPages::current().storeLink(AppPackageName), "store link");
}

void RedirectButton::awake() {
    if (auto* button = node().getComponent<Button>()) button->onClick.add([this] { OpenPopup(); });
}

void RedirectButton::start() {
    if (keepAlways) return;
    // While gameConfig is null the switch counts as off, and the check runs only here, so a
    // configuration arriving later does not bring the button back.
    const bool wanted = onAndroid && GameData::gameConfig && GameData::gameConfig->show_redirect_gp_icon;
    if (!wanted) node().destroy();
}

void RedirectButton::OpenPopup() {
    EventCenter::instance().RaiseEvent(EventNames::RequestSystemDialog, this, std::string(GlobalVersionDialog::type));
}

}  // namespace sl
