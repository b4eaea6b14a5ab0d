/*
 * Each popup listens for requests while enabled, opens when the requested type is its own, and
 * announces opening and closing with itself as the sender. Live popups are kept in one list from
 * awake to onDestroy, so that a listener can turn an event's sender back into a popup.
 */
#include "screens/system/PopupDialog.h"

#include <algorithm>
#include <any>
#include <vector>

#include "screens/system/BusListening.h"
#include "screens/system/ScalePresentation.h"
#include "screens/system/SystemDialog.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {
namespace {

// Taking a listener off needs the same event, owner and id it was added with.
constexpr int requestId = 1, backId = 2;

std::vector<PopupDialog*>& livePopups() {
    static std::vector<PopupDialog*> popups;
    return popups;
}

}  // namespace

// Only addresses are compared and the sender is not dereferenced, so a sender of another type
// simply gives null.
PopupDialog* PopupDialog::fromSender(const void* sender) {
    for (PopupDialog* popup : livePopups())
        if (popup == sender) return popup;
    return nullptr;
}

void PopupDialog::awake() {
    canvasGroup = &alphaGroupOf(node());
    livePopups().push_back(this);
}

void PopupDialog::onDestroy() {
    std::erase(livePopups(), this);
}

void PopupDialog::onEnable() {
    listen(EventNames::RequestPopup, this, requestId, [this](const void*, const std::any& p) {
            if (requestedType(p) == popupType()) OpenPopup();
        });
    // This listens even while the popup is closed; onBackButtonPressed ignores the key until open_
    // is set.
    listenToBack(true);
}

void PopupDialog::onDisable() {
    stopListening(EventNames::RequestPopup, this, requestId);
    listenToBack(false);
}

void PopupDialog::listenToBack(bool on) {
    // Taken off first: the subscription is held once however often it is made.
    stopListening(EventNames::BackButtonPressed, this, backId);
    if (on) listen(EventNames::BackButtonPressed, this, backId, [this](const void*, const std::any&) { onBackButtonPressed(); });
}

void PopupDialog::OpenPopup() {
    open_ = true;
    listenToBack(true);
    EventCenter::instance().RaiseEvent(EventNames::OpenedPopup, this);
}

void PopupDialog::ClosePopup() {
    // Cleared before the event goes out, so listeners that ask isOpen() already get false.
    open_ = false;
    listenToBack(false);
    EventCenter::instance().RaiseEvent(EventNames::ClosedPopup, this);
}

void PopupDialog::onBackButtonPressed() {
    if (open_) ClosePopup();
}

}  // namespace sl
