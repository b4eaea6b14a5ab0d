#pragma once

#include "platform/core/Component.h"

namespace sl {

class DialogController;

// Plays the story by itself (--auto): the automatic clicker and chooser once the stage has
// wired them; a name from the names list on a name entry, "continue" on the chapter's end and
// "collect" on the reward dialog, a second after each shows.
class AutoStory : public Component {
  public:
    static constexpr double continueAfter = 1.0;

  protected:
    void start() override;
    void update() override;

  private:
    bool answerNameEntry(DialogController* controller);

    double nameShownAt_ = -1;
    double shownAt_ = -1;
    const void* waiting_ = nullptr;
    const void* pressedEnd_ = nullptr;
    const void* pressedReward_ = nullptr;
};

}  // namespace sl
