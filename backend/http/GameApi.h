#pragma once
// The game's endpoints under "/Quoria/": a form in, a JSON answer out, with no HTTP in
// between so every rule here is the same whatever carries it.
#include "backend/game/AccountService.h"
#include "backend/game/EconomyService.h"
#include "backend/game/ProgressService.h"
#include "backend/game/PurchaseService.h"
#include "backend/http/Form.h"

#include <functional>
#include <map>

namespace sl::backend {

struct ApiReply {
    int status = 200;
    std::string body;
};

class GameApi {
  public:
    explicit GameApi(ServerContext& context);

    // `endpoint` is the file name without ".php", e.g. "get_token_api".
    ApiReply handle(std::string_view endpoint, std::string_view body);

    static ApiReply notFound();
    static ApiReply badRequest(std::string_view problem);
    static ApiReply tooLarge();
    static ApiReply serverError();

  private:
    using Handler = std::function<ApiReply(const Form&)>;
    // An endpoint that needs a logged-in caller receives the caller's user id.
    using CallerHandler = std::function<ApiReply(const Form&, const std::string& userId)>;

    void add(const char* name, Handler handler, bool duringMaintenance = false);
    void addForCaller(const char* name, CallerHandler handler);

    ApiReply forceUpgrade(const Form& form);
    ApiReply getToken(const Form& form);
    ApiReply getAccount(const Form& form);
    ApiReply gameConfig(const Form& form, const std::string& userId);
    ApiReply bookList(const Form& form, const std::string& userId);
    ApiReply updateBookStatus(const Form& form, const std::string& userId);
    ApiReply updateUserAction(const Form& form, const std::string& userId);
    ApiReply dailyReward(const Form& form, const std::string& userId, bool login);
    ApiReply sendReceipt(const Form& form, const std::string& userId);

    ServerContext& ctx_;
    AccountService accounts_;
    EconomyService economy_;
    ProgressService progress_;
    PurchaseService purchases_;
    struct Route {
        Handler handler;
        bool duringMaintenance;
    };
    std::map<std::string, Route, std::less<>> routes_;
};

}  // namespace sl::backend
