#pragma once
// The pictures each row of a chapter shows (its background, its characters' and buttons'
// pictures, the dress-up parts it names), so that those of the rows a player can reach next
// are decoded before they are needed. Rows that show the same pictures share one list, so a
// long chapter holds a few bytes per row here, not a list each.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/render/Sprite.h"
#include "story/ChapterScript.h"

namespace sl {

class RowPictures {
  public:
    void clear();
    void setRow(std::size_t index, std::vector<TextureRef> pictures);
    const std::vector<TextureRef>& of(std::size_t index) const;
    // How many different lists the rows show.
    std::size_t distinctLists() const { return known_.size(); }
    // The pictures of the row at `index`, then those of the rows reached from it by default
    // links and choices, nearest first, for at most `rows` rows; each picture once.
    std::vector<TextureRef> ahead(const ChapterScript& script, int index, int rows) const;

  private:
    std::vector<std::uint32_t> rows_;             // each row's list in lists_
    std::vector<std::vector<TextureRef>> lists_;  // the first is the empty list
    std::map<std::vector<const Texture*>, std::uint32_t> known_;
};

}  // namespace sl
