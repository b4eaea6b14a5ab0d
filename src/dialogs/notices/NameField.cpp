#include "dialogs/notices/NameField.h"

#include "dialogs/notices/NameRules.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/richtext/RichTextLabel.h"

namespace sl {
namespace {

constexpr const char* placeholderColor = "#9A8FA6";

}  // namespace

void NameField::setText(std::string_view text) {
    text_ = text;
    // The owner may correct the text in its handler; the label shows the result.
    if (onValueChanged) onValueChanged(std::string(text_));
    refresh();
}

void NameField::setTextWithoutNotify(std::string_view text) {
    text_ = text;
    refresh();
}

void NameField::insert(std::string_view utf8) {
    setText(text_ + std::string(utf8));
}

void NameField::erase() {
    if (!text_.empty()) setText(NameRules::withoutLastCharacter(text_));
}

void NameField::refresh() {
    if (!label) return;
    if (text_.empty())
        label->setText("<color=" + std::string(placeholderColor) + ">" + placeholder + "</color>");
    else
        label->setText(text_);  // names hold letters and digits only, never markup
}

void NameField::update() {
    if (!listening) return;
    Input& input = engine().service<Input>();
    if (!input.textThisFrame().empty()) insert(input.textThisFrame());
    if (input.keyPressed(Key::backspace)) erase();
    if (input.keyPressed(Key::enter) && onSubmit) onSubmit();
}

}  // namespace sl
