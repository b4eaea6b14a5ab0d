/*
 * Maps endpoint names to handlers and turns each form into a status and a JSON text. A request
 * passes through handle(), which finds the route, checks maintenance and parses the form; routes
 * added for a caller then authenticate before their handler runs. Handlers read their fields, call
 * one of the services and shape its answer with the ApiJson builders. Failures inside a service
 * are logged and answered with a general 500, while outcomes the game should act on travel with
 * status 200 and a result_code.
 */
#include "backend/http/GameApi.h"

#include "backend/http/ApiJson.h"
#include "backend/http/FieldReader.h"
#include "platform/core/Log.h"

namespace sl::backend {
namespace {

ApiReply ok(const Json& json) {
    return {200, dumpJson(json)};
}

// Whatever the outcome's code, the HTTP status is 200; the code is in the body. key_count appears
// only when the outcome carries a key balance.
ApiReply outcomeReply(const Outcome& o) {
    Json reply = resultJson(o.message, o.code);
    // Decimal text, as the account's own count.
    if (o.keys) reply["key_count"] = std::to_string(*o.keys);
    return ok(reply);
}

// The game restarts its log-in on this answer; it must reach the game's code, so it travels
// with status 200.
ApiReply tokenError() {
    // dumpJson would rewrite "error" as an escape and the game would not see the marker, so the
    // plain dump is needed here and in maintenanceReply.
    return {200, dumpMarkerJson(resultJson("token error", "401"))};
}

ApiReply maintenanceReply() {
    return {200, dumpMarkerJson(resultJson("maintenance", "503"))};
}

// The detail goes to the log with tokens redacted; the client gets only the fixed text of
// serverError().
ApiReply failed(std::string_view what, const std::string& error) {
    logError("{} failed: {}", what, redactTokens(error));
    return GameApi::serverError();
}

}  // namespace

// Handlers capture this, so the object must stay where it was built for as long as its routes are
// used, and the context must outlive it because ctx_ is a reference.
GameApi::GameApi(ServerContext& context)
    : ctx_(context),
      accounts_(context),
      economy_(context),
      progress_(context),
      purchases_(context) {
    // The only route open during maintenance: its answer carries the maintenance flag and message.
    add(
        "force_upgrade_api", [this](const Form& f) { return forceUpgrade(f); }, true);
    add("get_token_api", [this](const Form& f) { return getToken(f); });
    add("get_account_api", [this](const Form& f) { return getAccount(f); });
    addForCaller("game_config_api", [this](auto& f, auto& u) { return gameConfig(f, u); });
    addForCaller("get_book_list_api", [this](auto& f, auto& u) { return bookList(f, u); });
    addForCaller("update_book_status_api",
                 [this](auto& f, auto& u) { return updateBookStatus(f, u); });
    addForCaller("update_user_action_api",
                 [this](auto& f, auto& u) { return updateUserAction(f, u); });
    addForCaller("update_daily_reward_api",
                 [this](auto& f, auto& u) { return dailyReward(f, u, false); });
    addForCaller("update_daily_login_reward_api",
                 [this](auto& f, auto& u) { return dailyReward(f, u, true); });
    addForCaller("send_iap_receipt_api", [this](auto& f, auto& u) { return sendReceipt(f, u); });
}

void GameApi::add(const char* name, Handler handler, bool duringMaintenance) {
    routes_[name] = Route{std::move(handler), duringMaintenance};
}

// Wraps a handler so that it runs only for an authenticated caller and receives the user id that
// authenticate() returned, not the one in the form. The lambda keeps the name as a bare pointer,
// so callers must pass text that lives as long as the route, such as a literal.
void GameApi::addForCaller(const char* name, CallerHandler handler) {
    add(name, [this, name, handler = std::move(handler)](const Form& form) -> ApiReply {
        auto caller = accounts_.authenticate(form.text("user_id"), form.text("token"));
        // Two layers are told apart: an error means the check itself could not be done and gives
        // 500, while an empty result means the token was not accepted and sends the game back to
        // its log-in.
        if (!caller) return failed(name, caller.error());
        if (!*caller) return tokenError();
        return handler(form, **caller);
    });
}

ApiReply GameApi::notFound() {
    return {404, dumpJson(resultJson("Not found", "404"))};
}

ApiReply GameApi::badRequest(std::string_view problem) {
    return {400, dumpJson(resultJson(problem, "400"))};
}

ApiReply GameApi::serverError() {
    return {500, dumpJson(resultJson("The server could not complete the request. Please try again.",
                                     "500"))};
}

ApiReply GameApi::tooLarge() {
    return {413, dumpJson(resultJson("The request is too large", "413"))};
}

// The order decides which answer wins. An unknown endpoint gives 404 even during maintenance, and
// maintenance is answered before the body is parsed, so a malformed form does not hide it. A form
// that cannot be read gives 400 before any authentication.
ApiReply GameApi::handle(std::string_view endpoint, std::string_view body) {
    auto route = routes_.find(endpoint);
    if (route == routes_.end()) return notFound();
    if (!route->second.duringMaintenance && ctx_.data.settings()->maintenance)
        return maintenanceReply();
    auto form = Form::parse(body);
    if (!form) return badRequest(form.error());
    return route->second.handler(*form);
}

ApiReply GameApi::forceUpgrade(const Form& form) {
    return ok(forceUpgradeJson(*ctx_.data.settings(), form.text("language_code")));
}

// Needs no field and no caller, since this is where a client gets its first token.
ApiReply GameApi::getToken(const Form&) {
    auto token = accounts_.issueToken();
    if (!token) return failed("get_token_api", token.error());
    return {200, dumpMarkerJson({{"token", *token}, {"result_code", "200"}})};
}

ApiReply GameApi::getAccount(const Form& form) {
    FieldReader fields(form);
    LoginRequest request;
    request.token = fields.optionalText("token", 128);  // missing: a token error below
    // These fields may be absent and then arrive as "". The only problem found here is a value
    // over its limit, such as a device_id of 129 bytes.
    request.userId = fields.optionalText("user_id", 64);
    request.deviceId = fields.optionalText("device_id", 128);
    request.facebookId = fields.optionalText("facebook_id", 128);
    request.socialProof = fields.optionalText("social_proof", 128);
    request.twitterId = fields.optionalText("twitter_id", 128);
    request.languageCode = fields.optionalText("language_code", 32);
    if (!fields.ok()) return badRequest(fields.problem());
    auto snapshot = accounts_.login(request);
    if (!snapshot) return failed("get_account_api", snapshot.error());
    // As in addForCaller, an empty result is a refused token and not a failure. This route was
    // added without that wrapper, so it has to make the distinction itself.
    if (!*snapshot) return tokenError();
    return ok(accountJson(**snapshot));
}

ApiReply GameApi::gameConfig(const Form& form, const std::string&) {
    // An absent platform_type reads as "", which is not "i", so the default platform folder is
    // described.
    return ok(gameConfigJson(ctx_.data, form.text("platform_type"), ctx_.clock()));
}

ApiReply GameApi::bookList(const Form&, const std::string& userId) {
    auto shelf = progress_.shelfFor(userId);
    if (!shelf) return failed("get_book_list_api", shelf.error());
    // The shelf is the whole answer; no result_code is added around it.
    return {200, dumpJson(Json(*shelf))};
}

// The book, the chapter and its index are required numbers; the look of the character, its name
// and the dependency may be left out and are passed on as "".
ApiReply GameApi::updateBookStatus(const Form& form, const std::string& userId) {
    FieldReader fields(form);
    BookStatusUpdate update;
    update.position.bookId = fields.number("book_id");
    update.position.chapterId = fields.number("chapter_id");
    update.position.chapterIndex = fields.number("chapter_index");
    update.position.gameName = fields.optionalText("game_name");
    update.position.gameFaceId = fields.optionalText("game_face_id");
    update.position.gameHairId = fields.optionalText("game_hair_id");
    update.position.gameOutfitId = fields.optionalText("game_outfit_id");
    update.dependency.key = fields.optionalText("dependency_key");
    update.dependency.value = fields.optionalText("dependency_value", 1024);
    // Checked before anything is saved, because a missing number has been read as 0 by now. If
    // both book_id and chapter_id are missing, the answer names book_id, the first one read.
    if (!fields.ok()) return badRequest(fields.problem());
    if (auto s = progress_.saveStatus(userId, std::move(update)); !s)
        return failed("update_book_status_api", s.error());
    return outcomeReply({codes::done, "Saved."});
}

ApiReply GameApi::updateUserAction(const Form& form, const std::string& userId) {
    FieldReader fields(form);
    UserAction action;
    action.bookId = fields.number("book_id");
    action.chapterId = fields.number("chapter_id");
    // Must be present though it may be empty, while action_content below may be missing
    // altogether.
    action.actionType = fields.text("action_type", 64);
    action.actionContent = fields.optionalText("action_content");
    action.price = fields.number("price");
    action.languageCode = fields.optionalText("language_code", 32);
    if (!fields.ok()) return badRequest(fields.problem());
    auto outcome = economy_.userAction(userId, action);
    if (!outcome) return failed("update_user_action_api", outcome.error());
    return outcomeReply(*outcome);
}

// Serves both daily routes; the flag set at registration picks the service call and the endpoint
// name written to the log on failure.
ApiReply GameApi::dailyReward(const Form&, const std::string& userId, bool login) {
    auto outcome = login ? economy_.dailyLoginReward(userId) : economy_.dailyReward(userId);
    if (!outcome)
        return failed(login ? "update_daily_login_reward_api" : "update_daily_reward_api",
                      outcome.error());
    return ok(dailyRewardJson(*outcome));
}

ApiReply GameApi::sendReceipt(const Form& form, const std::string& userId) {
    FieldReader fields(form);
    // The limit is given because the default of 256 bytes would refuse a longer receipt. An empty
    // one passes this check and reaches redeem().
    std::string receipt = fields.text("receipt_data", 8192);
    if (!fields.ok()) return badRequest(fields.problem());
    auto outcome = purchases_.redeem(userId, receipt);
    if (!outcome) return failed("send_iap_receipt_api", outcome.error());
    return outcomeReply(*outcome);
}

}  // namespace sl::backend
