#pragma once
// Cutting a story text at its processor tags. Tags that name no processor stay in the text
// for the label; an unterminated '<' and an empty tag "<>" are ordinary characters.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/markup/TextTag.h"

namespace sl {

// Every "<...>" from left to right. A '<' met inside a tag, and a '<' with no '>' after it,
// log "Syntax Error"; the first is kept in the tag's content, the second is left as text.
void scanTextTags(std::string_view content, std::vector<TextTag>& tags);

// The segments between processor tags with the processors open over each, and the text the
// label will show (the content without its processor tags).
void buildTextSegments(std::string_view content, const std::vector<TextTag>& tags,
                       const std::vector<std::shared_ptr<const TextProcessor>>& processors,
                       std::vector<TextSegment>& segments, std::string& displayText);

}  // namespace sl
