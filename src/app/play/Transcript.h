#pragma once
// One transcript line per row entered, tab-separated:
//   des_id <TAB> type <TAB> title <TAB> text
// type is the dialog type's name ("left_dialog"; the number when the type is unknown); title
// is the title as shown (a left line without one shows the player's stored name); text is
// what the player reads: processor tags and rich-text markup removed, "<myname>" replaced,
// tabs and line breaks turned into spaces. A row without a line has type, title and text empty.
// A row whose key data jumps elsewhere is not entered itself: the row the jump enters is.
#include <string>

#include "story/script/ScriptRecords.h"

namespace sl {

class TextProcessorLibrary;

std::string transcriptLine(const ActionList& row, int bookID, int chapterID,
                           const TextProcessorLibrary& processors);
// The text a label shows for story content, without markup.
std::string readableText(std::string_view content, const TextProcessorLibrary& processors);

}  // namespace sl
