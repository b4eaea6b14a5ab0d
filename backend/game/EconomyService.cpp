/*
 * Turns a player's paid actions and reward claims into balance changes. userAction turns away
 * unknown action types, books and chapters, then passes the action to one of three handlers; the
 * two daily calls share claimDaily. The handlers follow one pattern: open the account inside a
 * transaction, decide the outcome, add a ledger row when a balance moves, and write the account
 * back. Refusals and repeated requests are ordinary Outcomes, while an Error means that storage
 * failed or the account is missing.
 */
#include "backend/game/EconomyService.h"

#include "backend/game/AccountLedger.h"
#include "backend/game/Wallet.h"
#include "backend/store/ProgressTables.h"
#include "backend/store/PurchaseTables.h"

#include <fmt/format.h>

#include <charconv>

namespace sl::backend {
namespace {

// Selects the handler: keyCharge spends keys, choice spends gems and completion grants gems.
enum class ActionKind { keyCharge, choice, completion, unknown };

// The match is exact and case-sensitive. A new action type must be added here first, since
// userAction refuses whatever maps to unknown.
ActionKind kindOf(std::string_view type) {
    if (type == "book_start" || type == "chapter_reset" || type == "book_reset")
        return ActionKind::keyCharge;
    if (type == "text_choice" || type == "image_choice" || type == "interactive_choice")
        return ActionKind::choice;
    if (type == "book_complete" || type == "book_complete_extra_reward")
        return ActionKind::completion;
    return ActionKind::unknown;
}

Outcome refusal(std::string message) {
    return {codes::refused, std::move(message)};
}

// The request's price comes first in the arguments but last in the text: asked 2 and actual 3
// gives "it is 3, not 2".
Outcome priceMismatch(int asked, int actual) {
    return refusal(fmt::format("The price has changed: it is {}, not {}. Please restart the game.",
                               actual, asked));
}

// The detail text of a ledger row, such as "book 3 chapter 2 row_57_choice_2".
std::string detailOf(const UserAction& a) {
    return fmt::format("book {} chapter {} {}", a.bookId, a.chapterId, a.actionContent);
}

// Accepts the text only when the number fills it completely: "57" gives 57, while "57x", "", "-0"
// and a value too large for int give nullopt. The emptiness test has to stand before text[0].
std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || text[0] == '-')
        return std::nullopt;
    return value;
}

// What a paid start or reset does to the stored progress.
Status recordProgress(SqlSession& session, const std::string& userId, const UserAction& a,
                      std::int64_t now) {
    // A start also clears the fresh-reset mark that alreadyDone looks at, so a later reset of this
    // chapter counts as a new one and is charged again.
    if (a.actionType == "book_start") {
        auto fresh = ChapterStartTable::start(session, userId, a.bookId, a.chapterId, now);
        // Only a failure matters here: alreadyDone has found the chapter not started before the
        // keys were spent.
        if (!fresh) return Error{fresh.error()};
        return BookStatusTable::clearFreshReset(session, userId, a.bookId, a.chapterId);
    }
    if (a.actionType == "book_reset") {
        // The recorded starts are dropped along with the reset. If they stayed, alreadyDone would
        // take the next book_start for a retry and let it through without payment.
        if (auto st = ChapterStartTable::forgetBook(session, userId, a.bookId); !st) return st;
        return BookStatusTable::resetBook(session, userId, a.bookId, now);
    }
    // What remains is chapter_reset, because chargeKeys receives only the three key-charge types.
    // It forgets the start of this one chapter.
    if (auto st = ChapterStartTable::forgetChapter(session, userId, a.bookId, a.chapterId); !st)
        return st;
    return BookStatusTable::resetChapter(session, userId, a.bookId, a.chapterId, now);
}

// Whether the paid start or reset was done already and nothing has been recorded since: the
// request is a retry after a lost answer and answers "done" again without charging.
Result<std::optional<Outcome>> alreadyDone(SqlSession& session, const std::string& userId,
                                           const UserAction& a) {
    // Each branch replaces this value with its table's answer, which may be an error.
    Result<bool> done = false;
    const char* message = "";
    if (a.actionType == "book_start") {
        done = ChapterStartTable::started(session, userId, a.bookId, a.chapterId);
        message = "The chapter was started already.";
    } else if (a.actionType == "chapter_reset") {
        done = BookStatusTable::chapterResetIsFresh(session, userId, a.bookId, a.chapterId);
        message = "The chapter was reset already.";
    } else if (a.actionType == "book_reset") {
        done = BookStatusTable::bookResetIsFresh(session, userId, a.bookId);
        message = "The book was reset already.";
    }
    // Two separate questions: whether the lookup failed, and whether the action was done. An empty
    // optional tells chargeKeys to go on and charge.
    if (!done) return Error{done.error()};
    if (!*done) return std::optional<Outcome>{};
    return std::optional<Outcome>{Outcome{codes::done, message}};
}

}  // namespace

// Splits at the first "_choice_" and needs a whole number on both sides. For "row_4_choice_12" the
// prefix is cut off, the marker is found at 1, and the second number starts at 1 + 8 = 9, giving
// (4, 12).
std::optional<std::pair<int, int>> parseChoiceContent(std::string_view content) {
    constexpr std::string_view row = "row_", choice = "_choice_";
    if (!content.starts_with(row)) return std::nullopt;
    content.remove_prefix(row.size());
    size_t at = content.find(choice);
    if (at == std::string_view::npos) return std::nullopt;
    auto des = wholeNumber(content.substr(0, at));
    auto id = wholeNumber(content.substr(at + choice.size()));
    if (!des || !id) return std::nullopt;
    return std::pair{*des, *id};
}

// These checks need no account and run before any transaction, so the handlers can rely on a known
// book and a released chapter. With releasedChapter 5, chapters 1 to 5 pass, and 0 and 6 are
// refused.
Result<Outcome> EconomyService::userAction(const std::string& userId, const UserAction& a) {
    ActionKind kind = kindOf(a.actionType);
    if (kind == ActionKind::unknown) return refusal("This action is not known to the server.");
    auto book = ctx_.data.catalog()->find(a.bookId);
    if (!book) return refusal("This book is not on the shelf.");
    if (a.chapterId < 1 || a.chapterId > book->releasedChapter)
        return refusal("This chapter is not released yet.");
    switch (kind) {
        case ActionKind::keyCharge:
            return chargeKeys(userId, a);
        case ActionKind::choice:
            return buyChoice(userId, a);
        case ActionKind::completion:
            return grantCompletion(userId, a);
        // Already answered above; the case keeps the switch complete over ActionKind.
        case ActionKind::unknown:
            break;
    }
    return refusal("This action is not known to the server.");
}

// Handles starts and resets, which all cost chapterPrice. The outcome is filled inside the
// transaction and handed out only when the transaction has succeeded, so the player is not told
// "done" for a charge that was not stored.
Result<Outcome> EconomyService::chargeKeys(const std::string& userId, const UserAction& a) {
    auto config = ctx_.data.config();
    if (a.price != config->chapterPrice) return priceMismatch(a.price, config->chapterPrice);
    // Read once, so the account, the ledger row and the progress record carry the same moment.
    const std::int64_t now = ctx_.clock();
    Outcome outcome;
    Status s = ctx_.db.transact([&](SqlSession& session) -> Status {
        auto account = openAccount(session, userId, now, *config);
        if (!account) return Error{account.error()};
        // openAccount answers on two levels: an error, or an empty optional when there is no such
        // account. Both end the transaction with an Error, not with a refusal for the player.
        if (!*account) return Error{"account " + userId + " is missing"};
        AccountRecord& acc = **account;
        // A started chapter resumes for free, and a retried start or reset is not paid twice.
        auto done = alreadyDone(session, userId, a);
        if (!done) return Error{done.error()};
        if (*done) {
            outcome = **done;
            outcome.keys = acc.keys;
            return AccountTable::update(session, acc);
        }
        // spendKeys works on acc in memory; the new balance is stored by the update at the end.
        // When it returns false, neither a ledger row nor progress is written.
        if (!spendKeys(acc, config->chapterPrice, now, *config)) {
            outcome = {codes::notEnoughKeys, "Not enough keys."};
        } else {
            outcome = {codes::done, "Keys spent."};
            // A charge enters the ledger as a negative amount: a chapterPrice of 2 is recorded as
            // -2. The ledger row, the progress and the balance belong to one transaction, so a
            // failure in one of them fails the charge.
            if (auto st = recordChange(session, acc, "key", a.actionType, detailOf(a),
                                       -config->chapterPrice, now);
                !st)
                return st;
            if (auto st = recordProgress(session, userId, a, now); !st) return st;
        }
        // Set for a refused charge too, so the game learns the balance in each case that gets this
        // far.
        outcome.keys = acc.keys;
        return AccountTable::update(session, acc);
    });
    if (!s) return Error{s.error()};
    return outcome;
}

// The order of the tests decides the answer: an earlier purchase comes first, then a missing
// price, a changed price, a free choice, and last the balance.
Result<Outcome> EconomyService::buyChoice(const std::string& userId, const UserAction& a) {
    auto choice = parseChoiceContent(a.actionContent);
    if (!choice) return refusal("This choice is not known to the server.");
    // Only text_choice is looked up in the text list; image_choice and interactive_choice both use
    // the image list.
    ChoiceKey key{
        a.bookId,       a.chapterId,
        a.languageCode, a.actionType == "text_choice" ? ChoiceList::text : ChoiceList::image,
        choice->first,  choice->second};
    // A failed lookup is not answered yet, because a choice the player already owns must still get
    // alreadyBought when its price can no longer be found.
    Result<int> price = ctx_.prices.priceOf(key);
    auto config = ctx_.data.config();
    const std::int64_t now = ctx_.clock();
    Outcome outcome;
    Status s = ctx_.db.transact([&](SqlSession& session) -> Status {
        auto account = openAccount(session, userId, now, *config);
        if (!account) return Error{account.error()};
        if (!*account) return Error{"account " + userId + " is missing"};
        AccountRecord& acc = **account;
        // Ownership is looked up by the action's text, the same actionContent that is stored with
        // the purchase below.
        auto bought =
            PaidChoiceTable::exists(session, userId, a.bookId, a.chapterId, a.actionContent);
        if (!bought) return Error{bought.error()};
        if (*bought) {
            outcome = {codes::alreadyBought, "Already bought."};
        } else if (!price) {
            outcome = refusal("This choice cannot be bought now.");
        } else if (a.price != *price) {
            outcome = priceMismatch(a.price, *price);
        } else if (*price <= 0) {
            // A free choice leaves neither a ledger row nor a purchase record, so asking again
            // gives this same answer.
            outcome = {codes::done, "This choice is free."};
        } else if (!spendGems(acc, *price)) {
            outcome = {codes::notEnoughGems, "Not enough diamonds."};
        } else {
            outcome = {codes::done, "Choice bought."};
            if (auto st =
                    recordChange(session, acc, "gem", a.actionType, detailOf(a), -*price, now);
                !st)
                return st;
            // This record is what makes a repeated request end in alreadyBought. It has to be
            // stored in the same transaction as the payment, or a retry could be charged again.
            PaidChoiceRecord record{userId,       a.bookId,        a.chapterId,
                                    a.actionType, a.actionContent, *price};
            if (auto st = PaidChoiceTable::insert(session, record, now); !st) return st;
        }
        return AccountTable::update(session, acc);
    });
    if (!s) return Error{s.error()};
    return outcome;
}

// Grants the reward of a finished chapter. The request must name the configured reward as its
// price, and after that check the answer is "done" for first and repeated requests alike.
Result<Outcome> EconomyService::grantCompletion(const std::string& userId, const UserAction& a) {
    auto config = ctx_.data.config();
    const int reward = a.actionType == "book_complete" ? config->chapterRewardDiamons
                                                       : config->extraRewardDiamonds;
    if (a.price != reward) return priceMismatch(a.price, reward);
    const std::int64_t now = ctx_.clock();
    Outcome outcome{codes::done, "Chapter completed."};
    Status s = ctx_.db.transact([&](SqlSession& session) -> Status {
        auto account = openAccount(session, userId, now, *config);
        if (!account) return Error{account.error()};
        if (!*account) return Error{"account " + userId + " is missing"};
        AccountRecord& acc = **account;
        // The claim decides whether gems are due. With a reward of 10, the first request adds 10
        // and a repeat adds nothing. The action type is part of the claim, as the normal and the
        // extra reward are separate grants.
        auto first = ChapterRewardTable::claim(session, userId, a.bookId, a.chapterId, a.actionType,
                                               reward, now);
        if (!first) return Error{first.error()};
        // A reward of 0 is still claimed but writes no ledger row.
        if (*first && reward > 0) {
            acc.gems += reward;
            if (auto st = recordChange(session, acc, "gem", a.actionType, detailOf(a), reward, now);
                !st)
                return st;
        }
        // Runs for a repeated book_complete as well; the extra reward leaves the reading status
        // alone.
        if (a.actionType == "book_complete")
            if (auto st =
                    BookStatusTable::markCompleted(session, userId, a.bookId, a.chapterId, now);
                !st)
                return st;
        return AccountTable::update(session, acc);
    });
    if (!s) return Error{s.error()};
    return outcome;
}

Result<DailyOutcome> EconomyService::dailyReward(const std::string& userId) {
    return claimDaily(userId, false);
}

Result<DailyOutcome> EconomyService::dailyLoginReward(const std::string& userId) {
    return claimDaily(userId, true);
}

// Serves both daily rewards, which pay the same number of keys but keep separate track of use: the
// login reward by period, the other by a counter.
Result<DailyOutcome> EconomyService::claimDaily(const std::string& userId, bool loginReward) {
    auto config = ctx_.data.config();
    const std::int64_t now = ctx_.clock();
    DailyOutcome answer;
    // Worked out before the claim is decided, so a refused player also learns when the next
    // refresh comes.
    answer.nextRefresh = nextDailyRefresh(now, *config);
    Status s = ctx_.db.transact([&](SqlSession& session) -> Status {
        auto account = openAccount(session, userId, now, *config);
        if (!account) return Error{account.error()};
        if (!*account) return Error{"account " + userId + " is missing"};
        AccountRecord& acc = **account;
        bool available =
            loginReward ? loginRewardPending(acc, now, *config) : acc.dailyRewardTimes > 0;
        if (!available) {
            answer.outcome = refusal(loginReward ? "Today's login reward was already collected."
                                                 : "No daily reward is left today.");
        } else {
            // The claim is used up in the same account record that receives the keys, so one
            // update stores both. The login reward remembers the current period; the other goes
            // down by one, for example from 2 to 1.
            if (loginReward)
                acc.loginRewardPeriod = dailyPeriod(now, *config);
            else
                acc.dailyRewardTimes -= 1;
            acc.keys += config->dailyRewardHearts;
            answer.outcome = {codes::done, "Reward collected."};
            if (auto st = recordChange(session, acc, "key",
                                       loginReward ? "daily_login_reward" : "daily_reward", "",
                                       config->dailyRewardHearts, now);
                !st)
                return st;
        }
        answer.keys = acc.keys;
        return AccountTable::update(session, acc);
    });
    if (!s) return Error{s.error()};
    return answer;
}

}  // namespace sl::backend
