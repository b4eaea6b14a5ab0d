#include "platform/services/SocialLogin.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <fstream>

#include <fmt/format.h>

#include "platform/core/Log.h"

namespace sl {
namespace {

SocialLoginProvider*& installedProvider() {
    static SocialLoginProvider* provider = nullptr;
    return provider;
}

std::string hex(const unsigned char* bytes, std::size_t size) {
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) out += fmt::format("{:02x}", bytes[i]);
    return out;
}

}  // namespace

SocialLoginProvider* SocialLoginProvider::installed() { return installedProvider(); }

void SocialLoginProvider::install(SocialLoginProvider* provider) { installedProvider() = provider; }

std::string hmacSha256Hex(const std::string& key, const std::string& message) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &size);
    return hex(digest, size);
}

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
    if (id.size() == 20 && id.find_first_not_of("0123456789") == std::string::npos) return id;
    // A new desktop player: 20 random digits, like a social network's numeric ids.
    unsigned char bytes[20];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
    id.clear();
    for (unsigned char b : bytes) id += static_cast<char>('0' + b % 10);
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

void LocalSocialLogin::logOut() { loggedIn_ = false; }

std::string LocalSocialLogin::proof() const {
    return loggedIn_ ? hmacSha256Hex(secret_, id_) : std::string();
}

}  // namespace sl
