/*
 * Turns the settings JSON into a ServerSettings that starts out with its defaults. Field errors
 * gather in the JsonFields reader and are checked once after the last read; the rules on values
 * come after that, so they only see fields that were read without error.
 */
#include "backend/content/ServerSettings.h"

#include "backend/content/JsonFields.h"
#include "backend/content/ServerSecrets.h"

namespace sl::backend {

Result<ServerSettings> parseServerSettings(const std::string& text) {
    auto parsed = parseJsonObject(text);
    if (!parsed) return Error{parsed.error()};
    ServerSettings s;
    JsonFields f(*parsed);
    f.flag("maintenance", s.maintenance);
    f.text("maintenance_message", s.maintenanceMessage);
    f.text("ios_version", s.iosVersion);
    f.text("aos_version", s.aosVersion);
    f.text("ios_link", s.iosLink);
    f.text("aos_link", s.aosLink);
    f.text("is_force_upgrade", s.isForceUpgrade);
    f.text("receipt_secret", s.receiptSecret);
    f.text("social_login_secret", s.socialLoginSecret);
    // The reader fills an int while the setting is 64 bits wide, so the value passes through a
    // local that begins at the default (604800 seconds, which fits) and is copied back.
    int lifetime = static_cast<int>(s.tokenLifetimeSeconds);
    f.count("token_lifetime_seconds", lifetime);
    s.tokenLifetimeSeconds = lifetime;
    int skew = static_cast<int>(s.receiptClockSkewSeconds);
    f.count("receipt_clock_skew_seconds", skew);
    s.receiptClockSkewSeconds = skew;
    f.text("default_platform_folder", s.defaultPlatformFolder);
    if (!f.ok()) return Error{f.error()};
    // Absent secrets come from secrets.json; present ones must be usable.
    for (auto [name, value] : {std::pair{"receipt_secret", &s.receiptSecret},
                               std::pair{"social_login_secret", &s.socialLoginSecret}})
        if (parsed->contains(name))
            if (auto problem = secretProblem(name, *value); !problem.empty()) return Error{problem};
    // Tested on the final value, so 59 is refused and 60 accepted.
    if (s.tokenLifetimeSeconds < 60) return Error{"token_lifetime_seconds must be at least 60"};
    return s;
}

}  // namespace sl::backend
