/*
 * Cuts a story text in two passes: scanTextTags records bracketed tags with their positions, and
 * buildTextSegments walks those records to split the text into segments. Open processors are kept
 * on a stack, so tags nest, and a segment carries a copy of the stack as it stood over its text.
 * The tags given to the second pass must come from the same content, since their offsets index
 * straight into it.
 */
#include "text/markup/TextScan.h"

#include "platform/core/Log.h"
#include "text/markup/TextProcessor.h"

namespace sl {

void scanTextTags(std::string_view content, std::vector<TextTag>& tags) {
    tags.clear();
    std::size_t i = 0;
    while (i < content.size()) {
        if (content[i] != '<') {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < content.size() && content[j] != '>') {
            if (content[j] == '<') logError("Syntax Error");
            ++j;
        }
        if (j >= content.size()) {
            logError("Syntax Error");  // unterminated: the rest is text
            return;
        }
        tags.push_back({static_cast<int>(i), static_cast<int>(j - i + 1),
                        std::string(content.substr(i + 1, j - i - 1))});
        i = j + 1;
    }
}

namespace {

// start_ is the first byte not yet emitted. A tag that takes effect emits the text before it, then
// moves start_ past itself; a tag that leaves start_ alone therefore stays in the shown text.
class SegmentBuilder {
  public:
    SegmentBuilder(std::string_view content, std::vector<TextSegment>& segments,
                   std::string& display)
        : content_(content), segments_(segments), display_(display) {
        segments_.clear();
        display_.clear();
    }

    void closeTag(const TextTag& tag) {
        if (stack_.empty()) return;  // stays in the text
        emitUpTo(tag.StartIndex);
        start_ = tag.StartIndex + tag.Length;
        stack_.pop_back();
    }

    void processorTag(const TextTag& tag, std::shared_ptr<const TextProcessor> processor,
                      std::string arg, bool selfClosing) {
        // Text before the tag is emitted before the push, so it does not come under the new
        // processor.
        emitUpTo(tag.StartIndex);
        start_ = tag.StartIndex + tag.Length;
        stack_.push_back({std::move(processor), std::move(arg)});
        if (selfClosing) {
            // A self-closing tag covers no text, so an empty segment is what carries its
            // processor; emitUpTo would drop it.
            emit(start_, 0);
            stack_.pop_back();
        }
    }

    void finish() { emitUpTo(static_cast<int>(content_.size())); }

  private:
    void emitUpTo(int end) {
        if (end > start_) emit(start_, end - start_);
    }
    void emit(int start, int length) {
        TextSegment seg{start, length, {}};
        seg.ActiveProcessors.assign(stack_.rbegin(), stack_.rend());
        segments_.push_back(std::move(seg));
        display_.append(
            content_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length)));
    }

    std::string_view content_;
    std::vector<TextSegment>& segments_;
    std::string& display_;
    std::vector<TextProcess> stack_;
    int start_ = 0;
};

std::shared_ptr<const TextProcessor> findProcessor(
    std::string_view name, const std::vector<std::shared_ptr<const TextProcessor>>& processors) {
    for (const auto& p : processors)
        if (p && p->RespondingTag == name) return p;
    return nullptr;
}

}  // namespace

void buildTextSegments(std::string_view content, const std::vector<TextTag>& tags,
                       const std::vector<std::shared_ptr<const TextProcessor>>& processors,
                       std::vector<TextSegment>& segments, std::string& displayText) {
    // For "Hi <type=20>there</>!" with a "type" processor, the segments are "Hi ", "there" under
    // that processor with argument "20", and "!"; the display text is "Hi there!".
    SegmentBuilder builder(content, segments, displayText);
    for (const TextTag& tag : tags) {
        std::string_view name = tag.TagContent;
        if (name == "/" || name == "\\") {
            builder.closeTag(tag);
            continue;
        }
        // The slash comes off before the split at '=', so "delay=2/" gives the name "delay" and
        // the argument "2".
        bool selfClosing = !name.empty() && (name.back() == '/' || name.back() == '\\');
        if (selfClosing) name.remove_suffix(1);
        std::string_view arg;
        if (auto eq = name.find('='); eq != std::string_view::npos) {
            arg = name.substr(eq + 1);
            arg = arg.substr(0, arg.find('='));  // further pieces are ignored
            name = name.substr(0, eq);
        }
        if (name.empty()) continue;  // "<>" and "<=x>" name nothing
        if (auto processor = findProcessor(name, processors))
            builder.processorTag(tag, std::move(processor), std::string(arg), selfClosing);
    }
    builder.finish();
}

}  // namespace sl
