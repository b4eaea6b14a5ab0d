#pragma once
// A one-line text field for a name: shows its text (or a grey placeholder) on a label, takes
// typing from the physical keyboard while it listens (text, backspace, enter) and from an
// on-screen keyboard (insert, erase), and reports every change and the enter key.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace sl {

class RichTextLabel;

class NameField : public Component {
  public:
    // Settings.
    RichTextLabel* label = nullptr;
    std::string placeholder;
    // Whether the physical keyboard types into it.
    bool listening = false;
    std::function<void(const std::string&)> onValueChanged;
    std::function<void()> onSubmit;

    const std::string& text() const { return text_; }
    // Replaces the text and reports the change.
    void setText(std::string_view text);
    // Replaces the text without reporting it (the owner's own correction).
    void setTextWithoutNotify(std::string_view text);
    void insert(std::string_view utf8);
    void erase();

  protected:
    void update() override;

  private:
    void refresh();

    std::string text_;
};

}  // namespace sl
