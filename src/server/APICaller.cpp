/*
 * Posts a call's form fields to the server and sorts the reply into one outcome: a token or
 * maintenance dialog, the error callback, or the done callback. The markers are looked for first,
 * and a dialog ends the handling without a callback.
 */
#include "server/APICaller.h"

#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "server/ServerAddress.h"
#include "server/ServerDialogs.h"

namespace sl {

// `awake` claims the instance, so later calls find this one instead of making another node.
APICaller& APICaller::Instance() {
    if (APICaller* caller = instance()) return *caller;
    Node& node = Engine::current().scenes().persistentScene().createNode("APICaller");
    return node.addComponent<APICaller>();
}

void APICaller::awake() {
    claimInstance();
}

void APICaller::CallAPI(APICall apiCall, StringCallback doneCallBack,
                        StringCallback errorCallBack) {
    DoAPICall(std::move(apiCall), std::move(doneCallBack), std::move(errorCallBack));
}

void APICaller::DoAPICall(APICall apiCall, StringCallback doneCallBack,
                          StringCallback errorCallBack) {
    logInfo("APicaller : Doing API Call - {}", apiCall.APIURL);
    HttpRequest request;
    request.method = "POST";
    request.url = apiCall.APIURL;
    request.body = formBody(apiCall.PostForm);
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.timeouts = ServerAddress::settings().timeouts;
    request.maxBodyBytes = ServerAddress::settings().maxReplyBytes;
    engine().service<HttpClient>().send(
        std::move(request),
        [url = apiCall.APIURL, done = std::move(doneCallBack),
         failed = std::move(errorCallBack)](Result<HttpResponse> reply) {
            // A failed request reads as an empty body, so neither marker matches and the failure
            // branch below handles it. The reference keeps the temporary string alive until the
            // callback ends.
            const std::string& body = reply ? reply->body : std::string();
            if (body.find("token error") != std::string::npos) {
                ServerFailures::showTokenError();
                return;
            }
            if (body.find("maintenance") != std::string::npos) {
                ServerFailures::showMaintenance();
                return;
            }
            if (!reply) {
                logError("APicaller : APICall {}, error : {}", url, reply.error());
                // A caller that gives only a done callback receives the error text through it, so
                // it must cope with text that is not a server reply.
                if (failed) failed(reply.error());
                else if (done) done(reply.error());
                return;
            }
            logInfo("APicaller : APICall {}, success : {}", url, redactTokens(body));
            if (done) done(body);
        },
        this);
}

}  // namespace sl
