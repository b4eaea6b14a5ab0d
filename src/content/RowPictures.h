#pragma once
// The pictures each row of a chapter shows (its background, its characters' and buttons'
// pictures, the dress-up parts it names), so that those of the rows a player can reach next
// are decoded before they are needed.
#include <vector>

#include "platform/render/Sprite.h"
#include "story/ChapterScript.h"

namespace sl {

class RowPictures {
  public:
    void clear() { rows_.clear(); }
    void setRow(std::size_t index, std::vector<TextureRef> pictures);
    const std::vector<TextureRef>& of(std::size_t index) const;
    // The pictures of the row at `index`, then those of the rows reached from it by default
    // links and choices, nearest first, for at most `rows` rows; each picture once.
    std::vector<TextureRef> ahead(const ChapterScript& script, int index, int rows) const;

  private:
    std::vector<std::vector<TextureRef>> rows_;
};

}  // namespace sl
