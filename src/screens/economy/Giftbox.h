#pragma once
// A shortcut to the store on the home screen, shown to players who finished a first chapter
// while a daily gift is waiting.
#include "platform/core/Component.h"

namespace sl {

class Giftbox : public Component {
  public:
    Node* giftboxButton = nullptr;  // the node shown or hidden; its own when unset
    bool isFinishedChapter1 = false;

    void btnOnPress();

  protected:
    void awake() override;
    void onEnable() override;
    void update() override;
};

}  // namespace sl
