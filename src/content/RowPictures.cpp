/*
 * Stores the pictures of each row as an index into a pool of shared lists, and walks the story
 * graph to collect those coming up. setRow fills the pool, of resolves a row through it, and ahead
 * combines of with the row links in a breadth-first search.
 */
#include "content/RowPictures.h"

#include <deque>
#include <set>

namespace sl {
namespace {

// The rows a player can go to from a row: its default link, then its choices' targets.
std::vector<int32_t> linksOf(const ActionList& row) {
    std::vector<int32_t> targets{row.next_des_id};
    if (const DialogActionType* line = row.action.line()) {
        for (const TextChoice& c : line->text_choice) targets.push_back(c.choice_next_desc_id);
        for (const ImageChoice& c : line->image_choice) targets.push_back(c.choice_next_desc_id);
    }
    return targets;
}

}  // namespace

void RowPictures::clear() {
    rows_.clear();
    lists_.clear();
    known_.clear();
}

void RowPictures::setRow(std::size_t index, std::vector<TextureRef> pictures) {
    // Slot 0 is the empty list, so rows that resize fills with 0 already resolve to no pictures.
    if (lists_.empty()) lists_.emplace_back();
    if (rows_.size() <= index) rows_.resize(index + 1, 0);
    if (pictures.empty()) {
        rows_[index] = 0;
        return;
    }
    // Lists are compared by texture address and order; the same pictures in another order make a
    // second list.
    std::vector<const Texture*> key;
    for (const TextureRef& t : pictures) key.push_back(t.get());
    // The candidate index is the pool size before the push: the first non-empty list gets 1, the
    // next different one 2.
    auto [it, added] =
        known_.try_emplace(std::move(key), static_cast<std::uint32_t>(lists_.size()));
    if (added) lists_.push_back(std::move(pictures));
    rows_[index] = it->second;
}

const std::vector<TextureRef>& RowPictures::of(std::size_t index) const {
    static const std::vector<TextureRef> none;
    return index < rows_.size() ? lists_[rows_[index]] : none;
}

std::vector<TextureRef> RowPictures::ahead(const ChapterScript& script, int index, int rows) const {
    const auto& actions = script.Script().actionList;
    std::vector<TextureRef> out;
    std::set<const Texture*> taken;
    // Marking rows when they are queued keeps loops in the story from queuing a row twice.
    std::set<int> visited{index};
    std::deque<int> next{index};
    // The start row counts too: with rows = 3 and row 5 linking to 6 and 9, rows 5, 6 and 9 are
    // read.
    for (int seen = 0; !next.empty() && seen < rows; ++seen) {
        const int at = next.front();
        next.pop_front();
        for (const TextureRef& t : of(static_cast<std::size_t>(at)))
            if (t && taken.insert(t.get()).second) out.push_back(t);
        if (at < 0 || static_cast<std::size_t>(at) >= actions.size()) continue;
        for (int32_t desID : linksOf(actions[static_cast<std::size_t>(at)])) {
            const int target = script.GetActionIndexbyDesID(desID);
            if (target >= 0 && visited.insert(target).second) next.push_back(target);
        }
    }
    return out;
}

}  // namespace sl
