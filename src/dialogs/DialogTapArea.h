#pragma once
// The full-screen tap area of the dialog layer: a press anywhere goes to the presenter of the
// current line (its own rules decide whether the tap advances).
#include <memory>

#include "platform/core/Component.h"

namespace sl {

class Button;

class DialogTapArea : public Component {
  public:
    // The press that is listened to (taken from this node when not set).
    Button* button = nullptr;

    void OnClick();

  protected:
    void awake() override;

  private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sl
