/*
 * Runs form posts and plain GETs through the engine's HttpClient and reduces each reply to one
 * text for the callback. postUrlData and getUrlData build the request; WaitForRequest adds the
 * shared limits, sends it and sorts success from failure. Its `post` flag decides whether a
 * failure is reported to the callback or only logged.
 */
#include "server/URLHandler.h"

#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "server/ServerAddress.h"

namespace sl {

URLHandler& URLHandler::getInstance() {
    if (URLHandler* handler = instance()) return *handler;
    Node& node = Engine::current().scenes().persistentScene().createNode("URLHandler");
    return node.addComponent<URLHandler>();
}

void URLHandler::awake() {
    claimInstance();
}

void URLHandler::postUrlData(const std::string& urlLink, const HttpFields& form,
                             StringCallback isDone) {
    logInfo("{}", urlLink);
    HttpRequest request;
    request.method = "POST";
    request.url = urlLink;
    request.body = formBody(form);
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    WaitForRequest(std::move(request), std::move(isDone), true);
}

// Passes false for `post`, so the callback runs only for a non-empty body with a status below 400.
void URLHandler::getUrlData(const std::string& urlLink, StringCallback isDone) {
    HttpRequest request;
    request.url = urlLink;
    WaitForRequest(std::move(request), std::move(isDone), false);
}

void URLHandler::WaitForRequest(HttpRequest request, StringCallback isDone, bool post) {
    // Timeouts and the body limit are set here, so both kinds of request take them from the same
    // ServerAddress settings.
    request.timeouts = ServerAddress::settings().timeouts;
    request.maxBodyBytes = ServerAddress::settings().maxReplyBytes;
    engine().service<HttpClient>().send(
        std::move(request),
        [done = std::move(isDone), post](Result<HttpResponse> reply) {
            std::string error;
            if (!reply) error = reply.error();
            else if (reply->status >= 400) error = "HTTP " + std::to_string(reply->status);
            const std::string body = reply ? reply->body : std::string();
            if (!error.empty()) logWarning("WWW Error: {}", error);
            else logInfo("WWW Ok!: {}", redactTokens(body));
            // A 500 with a body still fails, and its body is dropped: a post receives "error:HTTP
            // 500". A 200 with an empty body has no error text, so a post receives just "error:".
            if (!body.empty() && error.empty()) {
                logInfo("onSuccess =={}", redactTokens(body));
                if (done) done(body);
                return;
            }
            logInfo("onSuccess ==false");
            if (post && done) done("error:" + error);
        },
        this);
}

}  // namespace sl
