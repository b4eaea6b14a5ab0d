#pragma once
// update_book_status_api: the reading position of a chapter, with the player character's
// name and parts and the chapter's load-row key.
#include <cstdint>

#include "server/APICall.h"
#include "server/records/ServerRecords.h"

namespace sl {

struct API_UpdateBookStatus {
    using Response = CommonAPI;
    static constexpr const char* APINAME = "/Quoria/update_book_status_api.php";
    // `chapterIndex` is the row id to resume at.
    static APICall CreateAPICall(int32_t bookID, int32_t chapterID, int32_t chapterIndex);
    static void Call(int32_t bookID, int32_t chapterID, int32_t chapterIndex,
                     StringCallback doneCallback, StringCallback errorCallback = {});
};

}  // namespace sl
