#include "dialogs/CharacterStage.h"

#include "platform/core/Node.h"
#include "story/data/GamePlayerStore.h"
#include "story/data/PlayerDataKeys.h"

namespace sl::CharacterStage {

void changeLook(Node&, int, int) {}

void dressForBook(Node&, int, int) {}

std::vector<ChapterResource> playerChosenResources(int bookID, int chapterID) {
    auto chosen = [&](std::string_view key) { return GamePlayerStore::loadPlayerData(key, bookID, chapterID); };
    std::vector<ChapterResource> list;
    auto add = [&](ChapterResourceType type, std::string name) {
        if (!name.empty()) list.emplace_back(type, std::move(name));
    };
    add(ChapterResourceType::CharacterPart, chosen(PlayerDataKeys::CHOOSE_CHAR_FACE_KEY));
    add(ChapterResourceType::Dress, chosen(PlayerDataKeys::CHOOSE_CHAR_OUTFIT_KEY));
    add(ChapterResourceType::Dress, chosen(PlayerDataKeys::CHOOSE_CHAR_EVENT_OUTFIT_KEY));
    std::string hair = chosen(PlayerDataKeys::CHOOSE_CHAR_HAIR_KEY);
    add(ChapterResourceType::Dress, hair);
    if (!hair.empty()) add(ChapterResourceType::Dress, hair + "_back");
    add(ChapterResourceType::Dress, chosen(PlayerDataKeys::CHOOSE_CHAR_HEADDRESS_KEY));
    add(ChapterResourceType::Dress, chosen(PlayerDataKeys::CHOOSE_CHAR_NECKLACE_KEY));
    return list;
}

}  // namespace sl::CharacterStage
