#pragma once
// The runner of the start-up calls and the user-action reporter. Every failure reaches the
// callback as a text starting with "error:" (network failures, an HTTP status of 400 or
// more, an empty body); the token and maintenance markers are left to the callers. Lives on a
// persistent node "URLHandler", made on first use.
#include "platform/core/Singleton.h"
#include "server/APICall.h"

namespace sl {

class URLHandler : public PersistentSingleton<URLHandler> {
  public:
    static URLHandler& getInstance();

    void postUrlData(const std::string& urlLink, const HttpFields& form, StringCallback isDone);
    // An empty body calls nothing.
    void getUrlData(const std::string& urlLink, StringCallback isDone);

  protected:
    void awake() override;

  private:
    void WaitForRequest(HttpRequest request, StringCallback isDone, bool post);
};

}  // namespace sl
