// Label markup with its layout. The markup's stretches cover the plain text in order with no
// gaps, consecutive ones differing in style, and reading again into used storage gives what a
// fresh read gives. The layout's runs, characters and lines point only inside each other and
// the text, whatever the markup and the label's settings (taken from the first bytes).
#include <memory>
#include <string>

#include "platform/richtext/FontLibrary.h"
#include "platform/richtext/RichTextMarkup.h"
#include "platform/richtext/TextLayout.h"
#include "support/FuzzCheck.h"

namespace {

void checkMarkup(const sl::MarkupText& text) {
    std::uint32_t at = 0;
    for (std::size_t i = 0; i < text.spans.size(); ++i) {
        const sl::StyledSpan& span = text.spans[i];
        FUZZ_CHECK(span.begin == at && span.end >= span.begin);
        if (i > 0) FUZZ_CHECK(!(span.style == text.spans[i - 1].style));
        at = span.end;
    }
    FUZZ_CHECK(at == text.plain.size());
}

bool sameMarkup(const sl::MarkupText& a, const sl::MarkupText& b) {
    if (a.plain != b.plain || a.spans.size() != b.spans.size()) return false;
    for (std::size_t i = 0; i < a.spans.size(); ++i)
        if (a.spans[i].begin != b.spans[i].begin || a.spans[i].end != b.spans[i].end ||
            !(a.spans[i].style == b.spans[i].style))
            return false;
    return true;
}

void checkLayout(const sl::TextLayout& layout, const sl::MarkupText& text) {
    const auto& runs = layout.runs();
    const auto& chars = layout.characters();
    FUZZ_CHECK(layout.hasFont());
    FUZZ_CHECK(chars.size() <= text.plain.size());  // a character takes a byte at least
    std::uint32_t nextChar = 0;
    for (const sl::LayoutRun& run : runs) {
        FUZZ_CHECK(run.begin <= run.end && run.end <= text.plain.size());
        FUZZ_CHECK(run.face != nullptr);
        FUZZ_CHECK(run.firstChar == nextChar);
        nextChar += run.charCount;
        FUZZ_CHECK(nextChar <= chars.size());
    }
    FUZZ_CHECK(nextChar == chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) {
        FUZZ_CHECK(chars[i].run < runs.size());
        const sl::LayoutRun& run = runs[chars[i].run];
        FUZZ_CHECK(i >= run.firstChar && i < run.firstChar + run.charCount);
    }
    float widest = 0;
    for (const sl::LayoutLine& line : layout.lines()) {
        FUZZ_CHECK(line.height >= 0 && line.width >= 0);
        widest = std::max(widest, line.width);
    }
    FUZZ_CHECK(layout.textWidth() == widest);
    FUZZ_CHECK(layout.textHeight() >= 0);
}

// The label's settings from the input's first bytes.
sl::LayoutSettings settingsOf(const std::uint8_t* data, std::size_t size) {
    sl::LayoutSettings s;
    if (size < 3) return s;
    // Widths below a glyph's are not worth wrapping at: 0 (no wrapping) or 64 to 1020.
    s.width = data[0] < 16 ? 0 : data[0] * 4.0f;
    s.fontSize = 6.0f + data[1] % 48;
    s.bold = data[2] & 1;
    s.italic = data[2] & 2;
    s.horizontal = static_cast<sl::HorizontalAlign>((data[2] >> 2 & 3) % 3);
    s.vertical = static_cast<sl::VerticalAlign>((data[2] >> 4 & 3) % 3);
    s.height = 300;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sl::fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Faces stay open per size and style while a library lives; a fresh one now and then keeps
    // a long run's memory flat.
    static std::unique_ptr<sl::FontLibrary> fonts;
    static int runs = 0;
    if (!fonts || ++runs % 256 == 0) {
        fonts = std::make_unique<sl::FontLibrary>();
        fonts->setFolder(STORYLOOM_FUZZ_FONTS);
    }
    static sl::MarkupText reused;
    static sl::TextLayout layout;

    const sl::LayoutSettings settings = settingsOf(data, size);
    const std::size_t skip = std::min<std::size_t>(size, 3);
    const std::string_view markup = sl::fuzz::textOf({data + skip, size - skip});
    const sl::MarkupText fresh = sl::parseMarkup(markup);
    checkMarkup(fresh);
    sl::parseMarkup(markup, reused);
    FUZZ_CHECK(sameMarkup(fresh, reused));

    layout.build(fresh, settings, *fonts);
    checkLayout(layout, fresh);
    return 0;
}
