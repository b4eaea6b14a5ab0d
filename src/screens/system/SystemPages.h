#pragma once
// The web pages the system dialogs open, as the game's settings give them: the help page and
// the store page of an app ("{id}" in the link form stands for the app's store identifier).
#include <string>
#include <string_view>

namespace sl {

struct SystemPages {
    std::string helpPage;
    std::string storeLinkForm;

    static SystemPages& current();
    // The store link of an app, or empty when no link form is set.
    std::string storeLink(const std::string& appId) const;
    // Opens the page; an empty address tells the player in a toast instead of doing nothing.
    static void open(const std::string& address, std::string_view what);
};

}  // namespace sl
