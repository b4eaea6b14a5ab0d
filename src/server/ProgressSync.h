#pragma once
// The game data's way to the server: the progress sync goes out as update_book_status_api on
// the request runner, and its failures open the shared disconnect warning.
#include "state/ProgressServerLink.h"

namespace sl {

class ProgressSync final : public ProgressServerLink {
  public:
    void sendBookStatus(int32_t bookID, int32_t chapterID, int32_t desID,
                        std::function<void(const std::string&)> answered,
                        std::function<void(const std::string&)> failed) override;
    void showDisconnectWarning(std::function<void()> retry) override;
};

}  // namespace sl
