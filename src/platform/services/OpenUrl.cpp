/*
 * Logs every address and passes it to SDL only when opening has been switched on; it starts off,
 * so a program must call setOpensUrls(true) first.
 */
#include "platform/services/OpenUrl.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace sl {
namespace {
bool& opens() {
    static bool on = false;
    return on;
}
}  // namespace

void setOpensUrls(bool on) { opens() = on; }

void openUrl(const std::string& url) {
    logInfo("Open URL : {}", url);
    if (opens() && SDL_OpenURL(url.c_str()) != 0) logWarning("Open URL failed: {}", SDL_GetError());
}

}  // namespace sl
