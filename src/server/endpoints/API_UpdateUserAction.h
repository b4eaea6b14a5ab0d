#pragma once
// update_user_action_api through the request runner: paid choices, chapter replays and
// completions. Action types and contents are listed with the callers.
#include <cstdint>
#include <string>

#include "server/APICall.h"
#include "server/records/ServerRecords.h"

namespace sl {

struct API_UpdateUserAction {
    using Response = CommonAPI;
    static constexpr const char* APINAME = "/Quoria/update_user_action_api.php";
    static APICall CreateAPICall(int32_t bookID, int32_t chapterID, const std::string& actionType,
                                 const std::string& actionContent, int32_t price);
    static void Call(int32_t bookID, int32_t chapterID, const std::string& actionType,
                     const std::string& actionContent, int32_t price, StringCallback doneCallback,
                     StringCallback errorCallback = {});
};

}  // namespace sl
