#pragma once
// Charges and grants: paid actions, chapter rewards and the two daily rewards. Every change
// of a balance happens in one transaction with its ledger row; prices and rewards come from
// the server's configuration and packages, and a request naming another price is refused.
#include "backend/game/ServerContext.h"

namespace sl::backend {

struct UserAction {
    int bookId = 0;
    int chapterId = 0;
    std::string actionType;
    std::string actionContent;
    int price = 0;
    std::string languageCode;
};

struct DailyOutcome {
    Outcome outcome;
    std::int64_t keys = 0;
    std::int64_t nextRefresh = 0;
};

class EconomyService {
  public:
    explicit EconomyService(ServerContext& context) : ctx_(context) {}

    Result<Outcome> userAction(const std::string& userId, const UserAction& action);
    Result<DailyOutcome> dailyReward(const std::string& userId);
    Result<DailyOutcome> dailyLoginReward(const std::string& userId);

  private:
    Result<Outcome> chargeKeys(const std::string& userId, const UserAction& action);
    Result<Outcome> buyChoice(const std::string& userId, const UserAction& action);
    Result<Outcome> grantCompletion(const std::string& userId, const UserAction& action);
    Result<DailyOutcome> claimDaily(const std::string& userId, bool loginReward);

    ServerContext& ctx_;
};

// "row_57_choice_2" -> (57, 2).
std::optional<std::pair<int, int>> parseChoiceContent(std::string_view content);

}  // namespace sl::backend
