/*
 * Keeps the one installed social login provider and implements the desktop one, whose player id
 * lives in a file in its folder. A login needs init first; it stores the id in id_, which userId
 * and proof then use until logOut. Callbacks run before the call that took them returns.
 */
#include "platform/services/SocialLogin.h"

#include <fstream>
#include <random>

#include "platform/core/Log.h"
#include "platform/package/Sha256.h"

namespace sl {
namespace {

// Returns a reference to the static pointer so that install can assign through it. Nothing here
// deletes the provider.
SocialLoginProvider*& installedProvider() {
    static SocialLoginProvider* provider = nullptr;
    return provider;
}

}  // namespace

SocialLoginProvider* SocialLoginProvider::installed() { return installedProvider(); }

void SocialLoginProvider::install(SocialLoginProvider* provider) { installedProvider() = provider; }

LocalSocialLogin::LocalSocialLogin(std::filesystem::path folder, std::string secret)
    : folder_(std::move(folder)), secret_(std::move(secret)) {}

void LocalSocialLogin::init(std::function<void(bool)> done) {
    initialized_ = true;
    if (done) done(true);
}

std::string LocalSocialLogin::loadOrMakeId() {
    const auto file = folder_ / "social_login_id";
    std::string id;
    if (std::ifstream in(file); in) std::getline(in, id);
    // Only exactly 20 decimal digits count as an id; a missing, empty or altered file leads to a
    // new one.
    if (id.size() == 20 && id.find_first_not_of("0123456789") == std::string::npos) return id;
    // A new desktop player: 20 random digits, like a social network's numeric ids.
    std::random_device entropy;
    std::uniform_int_distribution<int> digit(0, 9);
    id.clear();
    for (int i = 0; i < 20; ++i) id += static_cast<char>('0' + digit(entropy));
    // Keeps 20 significant digits: 0734... becomes 1734...
    if (id[0] == '0') id[0] = '1';
    std::error_code ignored;
    std::filesystem::create_directories(folder_, ignored);
    std::ofstream(file) << id << "\n";
    return id;
}

void LocalSocialLogin::logIn(const std::vector<std::string>& permissions,
                             std::function<void(const SocialLoginResult&)> done) {
    SocialLoginResult result;
    if (!initialized_) {
        result.error = "the social login is not initialised";
    } else if (id_ = loadOrMakeId(); id_.empty()) {
        result.error = "no id could be made";
    } else {
        loggedIn_ = true;
        result.loggedIn = true;
        result.userId = id_;
        logInfo("Social login : signed in with {} permission(s)", permissions.size());
    }
    if (done) done(result);
}

// The id stays in the file, so the next login gives the same player.
void LocalSocialLogin::logOut() { loggedIn_ = false; }

std::string LocalSocialLogin::proof() const {
    return loggedIn_ ? hmacSha256Hex(secret_, id_) : std::string();
}

}  // namespace sl
