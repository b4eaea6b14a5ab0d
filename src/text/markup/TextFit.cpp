/*
 * Lowers a label's font size until its measured text fits a limit; height and width fitting share
 * one loop and differ in the measurement they pass.
 */
#include "text/markup/TextFit.h"

#include "platform/core/Node.h"
#include "platform/richtext/RichTextLabel.h"

namespace sl::TextFit {
namespace {

constexpr float step = 0.92f;

template <class Measure>
float shrink(RichTextLabel& label, float baseFontSize, float limit, Measure measure) {
    float size = baseFontSize;
    label.setFontSize(size);
    // The text is measured again after every change. A base of 40 goes to 36.8, then 33.856, with
    // the last step held at 20; a base of 20 or less is never shrunk.
    while (measure() > limit && size > smallestFontSize) {
        size = size * step < smallestFontSize ? smallestFontSize : size * step;
        label.setFontSize(size);
    }
    return size;
}

}  // namespace

float shrinkToHeight(RichTextLabel& label, float baseFontSize, float maxHeight) {
    float width = label.node().size().x;
    return shrink(label, baseFontSize, maxHeight,
                  [&] { return label.preferredSize(width).y; });
}

float shrinkToWidth(RichTextLabel& label, float baseFontSize, float maxWidth) {
    return shrink(label, baseFontSize, maxWidth, [&] { return label.preferredWidth(); });
}

}  // namespace sl::TextFit
