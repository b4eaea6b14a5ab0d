#pragma once
// A speech bubble: a body that grows to the height of its text, the text revealed through
// its MessageBoxText, and an optional title (the speaker's name), mirrored for speakers on
// the left or the right; an empty title shows no plate. Each time its node becomes active it
// starts empty and collapsed.
#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "text/boxes/MessageBox.h"

namespace sl {

class GenericMessageBoxBackground;
class MessageBoxText;

class GenericMessageBox : public MessageBox {
  public:
    // Settings.
    int MinimumHeight = 68;  // the fixed part of the height, added to the text's
    MessageBoxText* contentText = nullptr;
    MessageBoxText* titleText = nullptr;  // optional
    GenericMessageBoxBackground* background = nullptr;
    Vec2 contentTextPosition_Left{0, 0};
    Vec2 contentTextPosition_Right{0, 0};
    // The name plate grows with the name up to this width (0: it keeps its size), its outer
    // edge staying put; a longer name is set smaller.
    float TitleMaxWidth = 0;
    float TitlePadding = 36;

    void Show(std::string content, std::string title, std::function<void()> callback = {}) override;
    void Hide() override;
    void ClearContent() override;
    void SetTitle(std::string title);
    void SetDirection(bool left);

    bool IsLeft() const { return isLeft_; }
    // The text's measured height × 1.2 plus MinimumHeight; final as soon as Show returns.
    float Height() const;
    Vec2 titleTextPosition() const { return titleTextPosition_; }

  protected:
    void awake() override;
    void onEnable() override;

  protected:
    // Sizes the plate to the title shown and places it on the speaker's side.
    void fitTitle();

  private:
    void showTitle(std::string title);
    void captureTitlePosition();
    void placeTitle();

    Vec2 titleTextPosition_{0, 0};
    Vec2 titleSize_{0, 0};     // the plate as laid out
    float titleFontSize_ = 0;  // the name's size as laid out
    float titleWidth_ = 0;     // the plate now
    bool titleCaptured_ = false;
    bool isLeft_ = true;
};

// The chat bubble: a type of its own, so that pools and templates can ask for one.
class IMMessageBox : public GenericMessageBox {};

}  // namespace sl
