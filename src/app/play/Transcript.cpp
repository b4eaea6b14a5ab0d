/*
 * Builds the tab-separated line that stands for one entered row. transcriptLine picks the type and
 * title, and readableText runs the content through the name, processor tag and markup steps. Both
 * end in oneLine, which keeps tabs and line breaks out of the fields.
 */
#include "app/play/Transcript.h"

#include <fmt/format.h>

#include "platform/richtext/RichTextMarkup.h"
#include "story/data/GamePlayerStore.h"
#include "story/data/PlayerDataKeys.h"
#include "text/markup/PlayerName.h"
#include "text/markup/TextProcessorLibrary.h"
#include "text/markup/TextScan.h"

namespace sl {
namespace {

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

}  // namespace

std::string readableText(std::string_view content, const TextProcessorLibrary& processors) {
    // The name goes in first because the tags are scanned from this very string; replacing text
    // later would no longer match them.
    std::string named = substitutePlayerName(std::string(content));
    std::vector<TextTag> tags;
    scanTextTags(named, tags);
    std::vector<TextSegment> segments;
    std::string shown;
    buildTextSegments(named, tags, processors.all(), segments, shown);
    // Flattened last, so that line breaks left by the markup parsing are caught too.
    return oneLine(parseMarkup(shown).plain);
}

std::string transcriptLine(const ActionList& row, int bookID, int chapterID,
                           const TextProcessorLibrary& processors) {
    const DialogActionType* line = row.action.line();
    // Three tabs keep the four columns even when the row has no line.
    if (!line) return fmt::format("{}\t\t\t", row.des_id);
    std::string_view name = Utils::dialogTypeName(line->dialogType());
    std::string type = name.empty() ? fmt::format("{}", line->type_id) : std::string(name);
    std::string title = line->title;
    // The player's own lines, spoken or chatted, carry the stored name.
    bool playersOwn = line->dialogType() == Utils::DIALOG_TYPE::left_dialog ||
                      line->dialogType() == Utils::DIALOG_TYPE::IM_left_dialog;
    // A title written in the script wins over the stored name.
    if (playersOwn && title.empty())
        title =
            GamePlayerStore::loadPlayerData(PlayerDataKeys::GET_PLAYER_NAME_KEY, bookID, chapterID);
    return fmt::format("{}\t{}\t{}\t{}", row.des_id, type, oneLine(title),
                       readableText(line->content, processors));
}

}  // namespace sl
