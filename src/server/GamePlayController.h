#pragma once
// The user-action reporter of the home screen: sends "book_start", "book_reset" and
// "chapter_reset" through URLHandler and answers with the server's result code, or "error".
// A plain object, so it works in scenes that have no node for it.
//
//     GamePlayController::getInstance().updateUserActionAPI("book_start", "", price,
//         [](const std::string& code) { if (code == "200") ... });
//
// One request at a time: a request made while another is in flight is refused with a log line
// and its callback is not called, so a second tap never charges twice.
#include <cstdint>
#include <string>

#include "server/APICall.h"

namespace sl {

class GamePlayController {
  public:
    static constexpr std::string_view singletonName = "GamePlayController";

    // The registered controller; a bare one is made and registered when none is.
    static GamePlayController& getInstance();
    // A controller that belongs to a scene registers itself (replacing another with an error)
    // and unregisters when destroyed.
    GamePlayController();
    ~GamePlayController();
    GamePlayController(const GamePlayController&) = delete;
    GamePlayController& operator=(const GamePlayController&) = delete;

    void updateUserActionAPI(std::string actionType, std::string actionContent, int32_t gem,
                             StringCallback callBack);
    // Sends the pending request (also the retry of a failed one).
    void updateUserActionToServer();
    bool requestInFlight() const { return inFlight_; }
    // The keys the server says the player has after the last answer; "" when it did not say.
    const std::string& answeredKeyCount() const { return answeredKeyCount_; }

    // The pending request.
    std::string sendActionType;
    std::string sendActionContent;
    int32_t sendGem = 0;
    StringCallback sendCallBack;

  private:
    void onAnswer(const std::string& answer);
    bool inFlight_ = false;
    std::string answeredKeyCount_;
};

}  // namespace sl
