#pragma once
// The records a story text is cut into: its tags, the segments between processor tags and the
// processors open over each segment. Positions are byte offsets into the text after the
// player's name has been put in (tags are ASCII, so they never cut a character).
#include <memory>
#include <string>
#include <vector>

namespace sl {

class TextProcessor;

struct TextTag {
    int StartIndex = 0;      // the '<'
    int Length = 0;          // from '<' to '>' inclusive
    std::string TagContent;  // between the brackets
    friend bool operator==(const TextTag&, const TextTag&) = default;
};

struct TextProcess {
    std::shared_ptr<const TextProcessor> Processor;
    std::string Arg;  // "" when the tag has none
};

struct TextSegment {
    int StartIndex = 0;
    int Length = 0;
    // Innermost (most recently opened) first; empty when no processor tag is open.
    std::vector<TextProcess> ActiveProcessors;
};

}  // namespace sl
