#pragma once
// The runner of the endpoint classes: posts an APICall and checks every reply for the token
// and maintenance markers itself (a restart dialog opens and neither callback runs). A network
// failure (refused, time-out, reply too large) goes to the error callback, else to the done
// callback; an HTTP error status with a body is a reply. Lives on a persistent node
// "APICaller", made on first use. Callbacks run on the main thread, never inside CallAPI.
#include "platform/core/Singleton.h"
#include "server/APICall.h"

namespace sl {

class APICaller : public PersistentSingleton<APICaller> {
  public:
    static APICaller& Instance();

    void CallAPI(APICall apiCall, StringCallback doneCallBack = {},
                 StringCallback errorCallBack = {});
    void DoAPICall(APICall apiCall, StringCallback doneCallBack, StringCallback errorCallBack);

  protected:
    void awake() override;
};

}  // namespace sl
