#pragma once
// The four story-text processors. Their tag words and default speeds are settings (see
// TextProcessorLibrary and assets/Text/text_processors.json).
#include "text/markup/TextProcessor.h"

namespace sl {

// Appends the segment at once, then waits one frame.
class DummyProcessor : public TextProcessor {
  public:
    Routine doProcessText(RichTextLabel& textLabel, std::string content,
                          std::string arg) const override;
};

// Types the segment out; the tag's argument is the speed in characters per second.
class RolloutCharacterProcessor : public TextProcessor {
  public:
    float defaultSpeed = 40;
    Routine doProcessText(RichTextLabel& textLabel, std::string content,
                          std::string arg) const override;
};

// Waits; the segment's own text is not shown. The argument is the pause in seconds.
class DelayProcessor : public TextProcessor {
  public:
    float defaultTime = 1;
    Routine doProcessText(RichTextLabel& textLabel, std::string content,
                          std::string arg) const override;
};

// Types the segment in, erases it again and leaves the label as it was before. The argument
// is "show speed,delete speed"; anything but two numbers keeps both defaults.
class DeletedTextProcessor : public TextProcessor {
  public:
    float defaultShowSheed = 40;
    float defaultDeleteSpeed = 80;
    Routine doProcessText(RichTextLabel& textLabel, std::string content,
                          std::string arg) const override;
};

}  // namespace sl
