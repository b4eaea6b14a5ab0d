#pragma once
// The start-up calls, posted with URLHandler: each gives its URL and form, fields in the order
// the server expects.
#include <string>

#include "server/APICall.h"

namespace sl::StartupCalls {

// language_code, platform_type, app_version.
APICall forceUpgrade();
// device_id (""), app_version, platform_type, language_code.
APICall getToken();
// user_id, device_id (""), facebook_id, twitter_id (stored), token, app_version, platform_type,
// language_code, and the social-login provider's proof of the id when there is one.
APICall getAccount(const std::string& socialProof = {});
APICall gameConfig();
APICall bookList();

}  // namespace sl::StartupCalls
