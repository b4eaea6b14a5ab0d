/*
 * Passes the game data's progress updates on to the book status endpoint and its connection
 * failures to the shared disconnect dialog, handing over the callbacks and keeping no state of its
 * own.
 */
#include "server/ProgressSync.h"

#include "server/ServerDialogs.h"
#include "server/endpoints/API_UpdateBookStatus.h"

namespace sl {

void ProgressSync::sendBookStatus(int32_t bookID, int32_t chapterID, int32_t desID,
                                  std::function<void(const std::string&)> answered,
                                  std::function<void(const std::string&)> failed) {
    API_UpdateBookStatus::Call(bookID, chapterID, desID, std::move(answered), std::move(failed));
}

void ProgressSync::showDisconnectWarning(std::function<void()> retry) {
    ServerFailures::showDisconnected(std::move(retry));
}

}  // namespace sl
