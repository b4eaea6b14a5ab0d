#include "platform/render/SystemBrowser.h"

#include <SDL2/SDL.h>

#include <string>

namespace sl::SystemBrowser {

Status open(std::string_view url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0)
        return Error{"not a web address: " + std::string(url)};
    std::string text(url);
    if (SDL_OpenURL(text.c_str()) != 0) return Error{SDL_GetError()};
    return success();
}

}  // namespace sl::SystemBrowser
