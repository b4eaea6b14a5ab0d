#pragma once
// How the game data reaches the game server for the progress sync without knowing the
// request runners or the dialogs: the server layer installs one (server/ProgressSync.h).
#include <cstdint>
#include <functional>
#include <string>

namespace sl {

class ProgressServerLink {
  public:
    virtual ~ProgressServerLink() = default;
    // Sends update_book_status_api. `answered` receives the body; `failed` a transport error.
    // A token or maintenance answer calls neither (the runner restarts the game).
    virtual void sendBookStatus(int32_t bookID, int32_t chapterID, int32_t desID,
                                std::function<void(const std::string&)> answered,
                                std::function<void(const std::string&)> failed) = 0;
    // The "could not reach the server" warning, whose button runs `retry`.
    virtual void showDisconnectWarning(std::function<void()> retry) = 0;
};

}  // namespace sl
