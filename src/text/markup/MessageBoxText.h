#pragma once
// Story text on a rich-text label: puts the player's name in, cuts the text at its processor
// tags, measures the whole text at once (so a bubble can take its final height before any of
// it shows) and reveals the segments one after another, each through the processor of its
// innermost tag or the label's default one, then calls back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "text/markup/TextTag.h"

namespace sl {

class RichTextLabel;
class TextProcessor;

class MessageBoxText : public Component {
  public:
    // Settings: the label driven (taken from this node when not set), the processors the
    // label knows (in lookup order) and the one for text outside every processor tag.
    RichTextLabel* messageText = nullptr;
    std::vector<std::shared_ptr<const TextProcessor>> textProcessors;
    std::shared_ptr<const TextProcessor> defaultProcessor;
    // The most room the whole text may take (0: no limit): a longer text is set smaller, so
    // all of it shows.
    float maxHeight = 0;

    // Replaces whatever the label shows or reveals; `callback` comes once, when the whole
    // text has been revealed (before this returns when nothing needs a processor).
    void ShowText(std::string content, std::function<void()> callback = {});
    // Stops the reveal (its callback never comes) and empties the label.
    void HideText();

    RichTextLabel* TextLabel();
    // The preferred height of the whole text of the last ShowText.
    float PreferedHeight() const { return preferedHeight_; }
    const std::vector<TextTag>& textTags() const { return textTags_; }
    const std::vector<TextSegment>& textSegments() const { return textSegments_; }
    bool isRevealing() const;

  protected:
    void awake() override;
    void onDisable() override;

  private:
    Routine doShowText(std::string content, std::function<void()> callback);
    void stopReveal();

    std::vector<TextTag> textTags_;
    std::vector<TextSegment> textSegments_;
    std::string displayText_;
    float preferedHeight_ = 0;
    float baseFontSize_ = -1;  // the label's size before any text was shrunk
    RoutineHandle reveal_;
    std::uint64_t showCount_ = 0;
};

}  // namespace sl
