// Story text as authors type it: the tags are cut out in order and exactly where they stand,
// the segments cover the shown text in order without overlapping, and tag arguments always
// come out as speeds and pauses within their bounds, whatever the text or the setting.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/FuzzCheck.h"
#include "text/markup/TextProcessorLibrary.h"
#include "text/markup/TextScan.h"

namespace {

// Walks the tags with after at the end of the previous one. In "a<b>c" the tag has StartIndex 1,
// Length 3 and TagContent "b", leaving the gap "a" and the rest "c".
void checkTags(std::string_view content, const std::vector<sl::TextTag>& tags) {
    std::size_t after = 0;
    for (const sl::TextTag& tag : tags) {
        // The shortest tag is "<>", with empty content; a smaller Length would make length - 2
        // below wrap around.
        FUZZ_CHECK(tag.StartIndex >= 0 && tag.Length >= 2);
        const auto start = static_cast<std::size_t>(tag.StartIndex);
        const auto length = static_cast<std::size_t>(tag.Length);
        FUZZ_CHECK(start >= after && start + length <= content.size());
        FUZZ_CHECK(content[start] == '<' && content[start + length - 1] == '>');
        FUZZ_CHECK(tag.TagContent == content.substr(start + 1, length - 2));
        FUZZ_CHECK(tag.TagContent.find('>') == std::string::npos);
        // Between tags there is no complete tag left unseen.
        const std::string_view gap = content.substr(after, start - after);
        // A '<' in the gap would have this tag's '>' after it, so the tag should have begun there:
        // "<a<b>" is one tag with content "a<b".
        FUZZ_CHECK(gap.find('<') == std::string_view::npos);
        after = start + length;
    }
    const std::string_view rest = content.substr(after);
    const std::size_t open = rest.find('<');
    // A lone '<' may remain after the last tag as long as no '>' follows it, as in "a < b".
    FUZZ_CHECK(open == std::string_view::npos || rest.find('>', open) == std::string_view::npos);
}

void checkSegments(std::string_view content, const std::vector<sl::TextSegment>& segments,
                   const std::string& display, const sl::TextProcessorLibrary& library) {
    const auto known = library.all();
    std::string joined;
    std::size_t after = 0;
    for (const sl::TextSegment& segment : segments) {
        // Empty segments are allowed; only negative values are refused, before the casts to an
        // unsigned type.
        FUZZ_CHECK(segment.StartIndex >= 0 && segment.Length >= 0);
        const auto start = static_cast<std::size_t>(segment.StartIndex);
        const auto length = static_cast<std::size_t>(segment.Length);
        FUZZ_CHECK(start >= after && start + length <= content.size());
        joined.append(content.substr(start, length));
        after = start + length;
        for (const sl::TextProcess& open : segment.ActiveProcessors) {
            bool isKnown = false;
            for (const auto& p : known) isKnown = isKnown || p == open.Processor;
            FUZZ_CHECK(isKnown);
        }
    }
    // The segments' pieces of content, joined in order, must be exactly the shown text, with
    // nothing added or lost.
    FUZZ_CHECK(joined == display);
}

// Takes the first four bytes as a float's bit pattern, so NaN and infinities turn up as fallbacks
// too. Shorter input leaves the remaining bits zero.
float floatOf(std::string_view bytes) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, bytes.data(), std::min(bytes.size(), sizeof bits));
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void checkArguments(std::string_view arg, float fallback) {
    namespace textarg = sl::textarg;
    const float speed = textarg::speed(arg, fallback);
    // NaN fails both comparisons, so this also demands a real number.
    FUZZ_CHECK(speed >= textarg::minSpeed && speed <= textarg::maxSpeed);
    const float seconds = textarg::seconds(arg, fallback);
    FUZZ_CHECK(seconds >= 0 && seconds <= textarg::maxSeconds);
    float number = 0;
    if (textarg::parseNumber(arg, number)) FUZZ_CHECK(std::isfinite(number));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sl::fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once and const, so runs share it without one input changing it for the next.
    static const sl::TextProcessorLibrary library;
    const std::string_view content = sl::fuzz::textOf({data, size});
    std::vector<sl::TextTag> tags;
    sl::scanTextTags(content, tags);
    checkTags(content, tags);

    std::vector<sl::TextSegment> segments;
    std::string display;
    sl::buildTextSegments(content, tags, library.all(), segments, display);
    checkSegments(content, segments, display, library);
    // Segments are cut from content without overlap, so the shown text can't be longer.
    FUZZ_CHECK(display.size() <= content.size());

    // The whole input serves as an argument first, which reaches the number parsing even when the
    // text holds no tag.
    checkArguments(content, floatOf(content));
    for (const sl::TextTag& tag : tags) {
        const std::size_t eq = tag.TagContent.find('=');
        // Takes what follows the first '=', so "type=30" passes "30", with 40 as the fallback.
        if (eq != std::string::npos) checkArguments(std::string_view(tag.TagContent).substr(eq + 1), 40);
    }
    return 0;
}
