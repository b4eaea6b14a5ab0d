#pragma once
// Text that fits its box: a label's font shrinks, step by step from its base size, until the
// text takes no more than the room given (or the smallest readable size is reached). Boxes
// first grow with their text up to their limit and shrink the text only past it.
namespace sl {

class RichTextLabel;

namespace TextFit {

inline constexpr float smallestFontSize = 20;

// Wrapped at the label's width: at most `maxHeight` high. The font size used.
float shrinkToHeight(RichTextLabel& label, float baseFontSize, float maxHeight);
// On one line: at most `maxWidth` wide. The font size used.
float shrinkToWidth(RichTextLabel& label, float baseFontSize, float maxWidth);

}  // namespace TextFit
}  // namespace sl
