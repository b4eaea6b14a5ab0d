#pragma once
// The operator's settings (settings.json in the data folder, re-read when it changes): the
// maintenance switch, the store versions the game compares itself against, and the secrets.
// The defaults below are the only place these values are written down; the secrets have none
// (see ServerSecrets.h).
#include "platform/core/Result.h"

#include <cstdint>
#include <string>

namespace sl::backend {

struct ServerSettings {
    bool maintenance = false;
    std::string maintenanceMessage =
        "The stories are being updated. Please come back in a little while.";
    std::string iosVersion = "0.1.0";
    std::string aosVersion = "0.1.0";
    std::string iosLink = "link";
    std::string aosLink = "link";
    std::string isForceUpgrade = "0";
    // Signs the sandbox store's receipts.
    std::string receiptSecret;
    // Signs the desktop social-login provider's proofs of a social id.
    std::string socialLoginSecret;
    std::int64_t tokenLifetimeSeconds = 7 * 24 * 3600;
    // Receipts dated further ahead than this are refused (clock skew between store and server).
    std::int64_t receiptClockSkewSeconds = 300;
    // The content folder whose packages give the versions and prices for every platform but
    // "IOS" (the phone platform with code 8 has its own folder).
    std::string defaultPlatformFolder = "Windows";
};

Result<ServerSettings> parseServerSettings(const std::string& json);

}  // namespace sl::backend
