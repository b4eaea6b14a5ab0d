#pragma once
// A text processor: a shared data asset that puts one segment of story text on a label in
// its own way (typed out, paused on, typed and erased, appended at once). An asset keeps no
// state of a run, so one serves any number of labels at once; everything a run needs lives
// in the routine it returns.
#include <string>
#include <string_view>

#include "platform/core/Routine.h"

namespace sl {

class RichTextLabel;

class TextProcessor {
  public:
    virtual ~TextProcessor() = default;

    // The tag word this processor answers to ("delay" in <delay=2/>).
    std::string RespondingTag;

    // Puts content on the label; the routine ends when the processor is done. The label must
    // outlive the routine (the label's owner stops it first).
    virtual Routine doProcessText(RichTextLabel& textLabel, std::string content,
                                  std::string arg) const = 0;
};

// Reading tag arguments. Authors type these by hand, so anything that is not a plain decimal
// number (spaces around it are fine) falls back to the asset's default.
namespace textarg {

// Characters per second: a number above zero, held within [minSpeed, maxSpeed] so that a
// reveal always ends; otherwise the fallback.
inline constexpr float minSpeed = 1;
inline constexpr float maxSpeed = 10000;
float speed(std::string_view arg, float fallback);
// Seconds of a pause: zero or more, at most maxSeconds; otherwise the fallback.
inline constexpr float maxSeconds = 60;
float seconds(std::string_view arg, float fallback);
// The number, when the whole (trimmed) text is one finite decimal number.
bool parseNumber(std::string_view text, float& out);

}  // namespace textarg

}  // namespace sl
