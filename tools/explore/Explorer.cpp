/*
 * Plays a chapter without a display and records which rows, choices and endings are met. A
 * PlayState holds one play; Player moves it to its next decision and applies the option chosen,
 * writing what it sees into a shared ExploreReport. everyCombination branches over the options up
 * to a bound, then randomWalks adds seeded plays to the same report. outcomesOf chains chapters by
 * feeding the saved data of one into the next, and describe turns a report into text.
 */
#include "tools/explore/Explorer.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <random>

#include "story/data/PlayerDataKeys.h"
#include "story/script/ChapterScript.h"
#include "story/script/KeyDataText.h"

namespace sl::tools {
namespace {

// Where a play is: the row about to be entered and the custom keys saved so far.
struct PlayState {
    // An index into actionList, not a des_id. It becomes -1 once an option that stops the story
    // has been taken.
    int row = 0;
    SavedData saved;
    int gems = 0;
    int steps = 0;
    std::vector<int> choices{};
};

// One way on from a row's line.
struct Option {
    int to = -1;     // -1: the story stops there
    int choice = 0;  // 1-based; 0 for the default link
    // Index into the line's choice list, one less than choice; -1 marks the default link, which is
    // not a choice.
    int choiceIndex = -1;
    int gem = 0;
};

// Keeps references to the script and the report, so both must outlive it. The report's reached
// list has to be sized to the row count beforehand, because enter writes to it by index.
class Player {
  public:
    Player(const ChapterScript& script, ExploreReport& report) : script_(script), report_(report) {}

    // Runs the state on until its line offers a decision or its path ends; the options of
    // that line (none when the path ended).
    std::vector<Option> runToDecision(PlayState& state) {
        while (true) {
            // Counts over the whole play, not per call, since steps travels with the state. This
            // is what ends a story that circles through choices: with 10 rows the limit is 56
            // steps, and the 57th counts the play as a loop.
            if (++state.steps > stepLimit()) {
                ++report_.loops;
                return {};
            }
            state.row = enter(state);
            const ActionList& row = rows()[static_cast<size_t>(state.row)];
            const DialogActionType* line = row.action.line();
            // Tested before the options, so an ending row finishes the play even if it links
            // onward.
            if (line && line->dialogType() == Utils::DIALOG_TYPE::chapter_complete_dialog) {
                complete(state);
                return {};
            }
            std::vector<Option> options = optionsOf(state.row, row, line);
            // all_of is true for an empty list, so this also catches a row without a line. Past
            // the check there is at least one option, and a lone option has a valid target.
            bool stops = std::all_of(options.begin(), options.end(),
                                     [](const Option& o) { return o.to < 0; });
            if (stops && (options.empty() || options.size() == 1)) {
                deadEnd(state);
                return {};
            }
            // Two or more ways on are a decision for the caller; a single one is followed here.
            if (options.size() > 1) return options;
            state.row = options[0].to;
        }
    }

    void take(PlayState& state, const Option& option) {
        // Has to come before the row changes, as the pair is keyed by the row where the choice was
        // offered.
        if (option.choiceIndex >= 0) report_.choicesTaken.insert({state.row, option.choiceIndex});
        // A negative gem counts as 0, so the total never falls: 5 followed by -3 stays at 5.
        state.gems += std::max(option.gem, 0);
        state.choices.push_back(option.choice);
        if (option.to < 0) {
            // deadEnd reads the row and the choices, so the choice is appended before this call
            // and the row is cleared after it.
            deadEnd(state);
            state.row = -1;
            return;
        }
        state.row = option.to;
    }

  private:
    const std::vector<ActionList>& rows() const { return script_.Script().actionList; }
    int stepLimit() const { return 4 * static_cast<int>(rows().size()) + 16; }

    // Applies key data as the interpreter does, following load-row jumps; the row that shows.
    int enter(PlayState& state) {
        int row = state.row;
        // The bound lets a chain of jumps pass through every row once and still return normally.
        for (size_t jumps = 0; jumps <= rows().size(); ++jumps) {
            // Rows that only jump onward count as reached too, not just the row that finally
            // shows.
            report_.reached[static_cast<size_t>(row)] = true;
            std::optional<int32_t> target;
            // The entries apply in order, and all of them run before a jump is followed. A key
            // saved early in the row is therefore seen by a later load entry of the same row, and
            // when several entries give a target the last one wins.
            for (const KeyDataActionType& kv : rows()[static_cast<size_t>(row)].action.key_data) {
                const std::string& key = kv.data_key;
                if (key.empty()) continue;
                if (key.find(PlayerDataKeys::ACTION_LOAD_ROW_BY_KEY) != std::string::npos) {
                    // The value names the saved key to look up; when it is empty, the entry's own
                    // key is used. A key not yet saved, or a saved text that is no row target,
                    // causes no jump.
                    auto saved = state.saved.find(kv.data_value.empty() ? key : kv.data_value);
                    if (saved != state.saved.end())
                        if (auto t = parseRowTarget(saved->second)) target = t;
                } else if (key.starts_with(PlayerDataKeys::savePrefix)) {
                    if (std::string custom = withoutSavePrefixes(key); !custom.empty())
                        state.saved[custom] = kv.data_value;
                }
            }
            if (!target) return row;
            row = std::max(script_.GetActionIndexbyDesID(*target), 0);
        }
        return row;  // a circle of jumps: the interpreter stops following it too
    }

    std::vector<Option> optionsOf(int index, const ActionList& row,
                                  const DialogActionType* line) const {
        std::vector<Option> options;
        if (!line) return options;
        bool timed = false;
        auto target = [&](int32_t desID) {
            // A lookup that gives a negative index leads to the first row, so a choice never
            // counts as a stop; only the default link can.
            return std::max(script_.GetActionIndexbyDesID(desID), 0);
        };
        for (size_t c = 0; c < line->text_choice.size(); ++c) {
            const TextChoice& choice = line->text_choice[c];
            timed = timed || choice.timer > 0;
            options.push_back({target(choice.choice_next_desc_id), static_cast<int>(c) + 1,
                               static_cast<int>(c), choice.gem});
        }
        for (size_t c = 0; c < line->image_choice.size(); ++c) {
            const ImageChoice& choice = line->image_choice[c];
            options.push_back({target(choice.choice_next_desc_id), static_cast<int>(c) + 1,
                               static_cast<int>(c), choice.gem});
        }
        // The default link is open when there are no choices, or when a timer may run out before
        // one is made. Two text choices, one of them timed, thus give three options: 1, 2 and 0.
        if (options.empty() || timed) {
            int next = script_.GetActionIndexbyDesID(row.next_des_id);
            // Only a link forward in the list is followed. From index 5, a next row at index 3, at
            // 5 itself or not found becomes -1, a stop.
            options.push_back({next > index ? next : -1, 0, -1, 0});
        }
        return options;
    }

    void complete(const PlayState& state) {
        ++report_.completed;
        // value_or seeds both figures with the first finished play, so neither starts from a
        // made-up number.
        report_.leastGems = std::min(report_.leastGems.value_or(state.gems), state.gems);
        report_.mostGems = std::max(report_.mostGems.value_or(state.gems), state.gems);
        report_.outcomes.insert(state.saved);
    }

    void deadEnd(const PlayState& state) {
        // One entry per row: the first play to stop there supplies the choices shown, and later
        // ones are dropped.
        for (const DeadEnd& d : report_.deadEnds)
            if (d.row == state.row) return;
        report_.deadEnds.push_back({state.row, state.choices});
    }

    const ChapterScript& script_;
    ExploreReport& report_;
};

// One start per way the player may arrive (nothing saved when none is given).
std::vector<PlayState> startStates(const ExploreOptions& options) {
    // One blank state, so that a chapter can be played without any earlier ones.
    if (options.arrivals.empty()) return {PlayState{}};
    std::vector<PlayState> starts;
    for (const SavedData& saved : options.arrivals) {
        // More starts than the path bound could not all be played, as each uses up at least one
        // path.
        if (static_cast<int>(starts.size()) >= options.maxPaths) break;
        starts.push_back(PlayState{.saved = saved});
    }
    return starts;
}

void everyCombination(Player& player, ExploreReport& report, const ExploreOptions& options) {
    // A stack, so the search goes depth first and the option added last is played first. Few
    // states wait at a time compared with going level by level.
    std::vector<PlayState> pending = startStates(options);
    const int maxPaths = options.maxPaths;
    while (!pending.empty() && report.paths < maxPaths) {
        PlayState state = std::move(pending.back());
        pending.pop_back();
        std::vector<Option> offered = player.runToDecision(state);
        // No options means that the play completed, hit a dead end or went round too long; each
        // counts as one path.
        if (offered.empty()) {
            ++report.paths;
            continue;
        }
        for (const Option& option : offered) {
            // Every option gets its own copy, with saved keys, gems and steps, so that branches do
            // not affect each other.
            PlayState next = state;
            player.take(next, option);
            if (next.row < 0)
                ++report.paths;
            else
                pending.push_back(std::move(next));
        }
    }
    // Says whether the stack ran empty. With a choice of 2 followed by a choice of 3 there are 6
    // paths; a bound of 4 stops with two states still waiting, which gives false.
    report.exhaustive = pending.empty();
}

void randomWalks(Player& player, ExploreReport& report, const ExploreOptions& options) {
    // Seeded from the options, so a run can be repeated with the same seed.
    std::mt19937_64 random(options.seed);
    std::vector<PlayState> starts = startStates(options);
    // Needs at least one start, or the upper limit would wrap around.
    std::uniform_int_distribution<size_t> pickStart(0, starts.size() - 1);
    for (int walk = 0; walk < options.runs; ++walk, ++report.walks) {
        PlayState state = starts[pickStart(random)];
        while (true) {
            std::vector<Option> choices = player.runToDecision(state);
            if (choices.empty()) break;
            std::uniform_int_distribution<size_t> pick(0, choices.size() - 1);
            player.take(state, choices[pick(random)]);
            // Must leave before the next runToDecision, which would use -1 as a row index.
            if (state.row < 0) break;
        }
    }
}

std::string choiceList(const std::vector<int>& choices) {
    if (choices.empty()) return "no choices";
    std::string out = "choices ";
    for (size_t i = 0; i < choices.size(); ++i)
        out += fmt::format("{}{}", i ? "," : "", choices[i]);
    return out;
}

}  // namespace

int ExploreReport::rowsReached() const {
    return static_cast<int>(std::count(reached.begin(), reached.end(), true));
}

ExploreReport explore(const ChapterScript& script, const ExploreOptions& options) {
    ExploreReport report;
    report.rowCount = script.RowCount();
    report.reached.assign(static_cast<size_t>(report.rowCount), false);
    // Plays begin at row 0, which an empty script does not have.
    if (report.rowCount == 0) return report;
    Player player(script, report);
    everyCombination(player, report, options);
    randomWalks(player, report, options);
    // Dead ends were found in search order; sorting puts them in the order of the script.
    std::sort(report.deadEnds.begin(), report.deadEnds.end(),
              [](const DeadEnd& a, const DeadEnd& b) { return a.row < b.row; });
    return report;
}

std::vector<SavedData> outcomesOf(const std::vector<const ChapterScript*>& earlier,
                                  const ExploreOptions& options) {
    ExploreOptions step = options;
    // The first chapter starts with nothing saved, whatever arrivals the caller had set.
    step.arrivals.clear();
    for (const ChapterScript* chapter : earlier) {
        ExploreReport report = explore(*chapter, step);
        // When no play finishes a chapter, the arrivals from before it are kept, so the next
        // chapter is still played with what is known.
        if (!report.outcomes.empty())
            step.arrivals.assign(report.outcomes.begin(), report.outcomes.end());
    }
    return step.arrivals;
}

std::string describe(const ChapterScript& script, const ExploreReport& report) {
    const auto& rows = script.Script().actionList;
    // The counts of plays that finished or went round cover combinations and random walks
    // together, so they can exceed the number of paths.
    std::string out = fmt::format(
        "paths: {} ({}), then {} random walks; {} reached the end, {} went round too long\n",
        report.paths, report.exhaustive ? "every combination" : "stopped at the bound",
        report.walks, report.completed, report.loops);
    double share = report.rowCount ? 100.0 * report.rowsReached() / report.rowCount : 0;
    out += fmt::format("rows covered: {} of {} ({:.1f}%)\n", report.rowsReached(), report.rowCount,
                       share);
    // Unreached rows in runs of list order, as an author reads the script.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (report.reached[i]) continue;
        // Extends a run to its last unreached row. If rows 3 to 5 were missed, i is 3 and last
        // becomes 5: one line reports 3 rows, and the scan goes on at 6.
        size_t last = i;
        while (last + 1 < rows.size() && !report.reached[last + 1]) ++last;
        out += last == i ? fmt::format("never reached: des_id {}\n", rows[i].des_id)
                         : fmt::format("never reached: des_id {} … {} ({} rows)\n", rows[i].des_id,
                                       rows[last].des_id, last - i + 1);
        i = last;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const DialogActionType* line = rows[i].action.line();
        if (!line) continue;
        size_t count = line->text_choice.size() + line->image_choice.size();
        // Choices on unreached rows are left out, since the row itself is already listed above.
        for (size_t c = 0; c < count; ++c)
            if (report.reached[i] &&
                !report.choicesTaken.contains({static_cast<int>(i), static_cast<int>(c)}))
                out +=
                    fmt::format("choice never taken: des_id {} choice {}\n", rows[i].des_id, c + 1);
    }
    for (const DeadEnd& d : report.deadEnds)
        out += fmt::format("dead end: des_id {} (after {})\n", rows[d.row].des_id,
                           choiceList(d.choices));
    // complete sets both figures together, so testing one is enough before reading the two.
    if (report.leastGems)
        out += fmt::format("gems a path to the end needs: least {}, most {}\n", *report.leastGems,
                           *report.mostGems);
    else
        out += "no path reaches the end\n";
    return out;
}

}  // namespace sl::tools
