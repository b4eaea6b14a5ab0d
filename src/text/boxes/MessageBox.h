#pragma once
// The common face of every speech bubble: show a text with a title, hide the text, clear all.
#include <functional>
#include <string>

#include "platform/core/Component.h"

namespace sl {

class MessageBox : public Component {
  public:
    // `callback` comes when the text has been revealed.
    virtual void Show(std::string content, std::string title,
                      std::function<void()> callback = {}) = 0;
    virtual void Hide() = 0;
    virtual void ClearContent() = 0;
};

}  // namespace sl
