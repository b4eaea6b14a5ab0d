/*
 * Builds and sends one user action for a book and chapter. The form is the common fields followed
 * by the five action fields, with numbers written as decimal text. Nothing local changes here:
 * applying the answer, such as taking diamonds, is left to the callbacks, as ServerPaidActions
 * does.
 */
#include "server/endpoints/API_UpdateUserAction.h"

#include "server/APICaller.h"
#include "server/ServerAddress.h"

namespace sl {

APICall API_UpdateUserAction::CreateAPICall(int32_t bookID, int32_t chapterID,
                                            const std::string& actionType,
                                            const std::string& actionContent, int32_t price) {
    APICall call{ServerAddress::url(APINAME), ServerAddress::commonFields()};
    HttpFields more = {{"book_id", std::to_string(bookID)},
                       {"chapter_id", std::to_string(chapterID)},
                       {"action_type", actionType},
                       {"action_content", actionContent},
                       {"price", std::to_string(price)}};
    call.PostForm.insert(call.PostForm.end(), more.begin(), more.end());
    return call;
}

// The form is complete before DoAPICall is entered, so the caller's strings need not outlive this
// call for the form's sake.
void API_UpdateUserAction::Call(int32_t bookID, int32_t chapterID, const std::string& actionType,
                                const std::string& actionContent, int32_t price,
                                StringCallback doneCallback, StringCallback errorCallback) {
    APICaller::Instance().DoAPICall(
        CreateAPICall(bookID, chapterID, actionType, actionContent, price),
        std::move(doneCallback), std::move(errorCallback));
}

}  // namespace sl
