#include "text/boxes/GenericMessageBox.h"

#include "platform/core/Node.h"
#include "text/boxes/GenericMessageBoxBackground.h"
#include "text/markup/MessageBoxText.h"

namespace sl {

void GenericMessageBox::awake() {
    captureTitlePosition();
}

void GenericMessageBox::captureTitlePosition() {
    if (titleCaptured_ || !titleText) return;
    titleTextPosition_ = titleText->node().localPosition();
    titleCaptured_ = true;
}

void GenericMessageBox::onEnable() {
    ClearContent();
}

float GenericMessageBox::Height() const {
    float text = contentText ? contentText->PreferedHeight() : 0;
    return text * 1.2f + static_cast<float>(MinimumHeight);
}

void GenericMessageBox::Show(std::string content, std::string title,
                             std::function<void()> callback) {
    if (titleText) titleText->ShowText(std::move(title));
    if (contentText) contentText->ShowText(std::move(content), std::move(callback));
    if (background) {
        background->boxHeight = static_cast<int>(Height());
        background->ShowBox();
    }
}

void GenericMessageBox::Hide() {
    if (contentText) contentText->HideText();
    if (background) background->HideBox();
}

void GenericMessageBox::ClearContent() {
    if (titleText) titleText->HideText();
    if (contentText) contentText->HideText();
    if (background) background->HideBox();
}

void GenericMessageBox::SetTitle(std::string title) {
    if (titleText) titleText->ShowText(std::move(title));
}

void GenericMessageBox::SetDirection(bool left) {
    captureTitlePosition();
    if (titleText) {
        Vec2 p = titleTextPosition_;
        titleText->node().setLocalPosition({left ? p.x : -p.x, p.y});
    }
    if (contentText)
        contentText->node().setLocalPosition(left ? contentTextPosition_Left
                                                  : contentTextPosition_Right);
    if (background) background->SetDirection(left);
    isLeft_ = left;
}

void IMMessageBox::SetTitle(std::string title) {
    if (!titleText) return;
    if (title.empty()) {
        titleText->node().setActive(false);
        return;
    }
    titleText->node().setActive(true);
    titleText->ShowText(std::move(title));
}

}  // namespace sl
