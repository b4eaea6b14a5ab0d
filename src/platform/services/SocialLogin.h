#pragma once
// Social login, as a phone's SDK offers it: initialise, log in with read permissions, the
// signed-in user's id, log out. On desktop the local provider signs in one stable player per
// user data folder (its id kept in a file there) and proves the id to the game server with
// an HMAC-SHA256 of the id keyed with the secret the server shares (a setting).
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/package/Sha256.h"  // hmacSha256Hex, which the proofs use

namespace sl {

struct SocialLoginResult {
    bool loggedIn = false;
    std::string userId;
    std::string error;  // set when it failed (or was cancelled)
};

class SocialLoginProvider {
  public:
    virtual ~SocialLoginProvider() = default;
    // `done` gets whether the provider can be used.
    virtual void init(std::function<void(bool)> done) = 0;
    virtual bool isInitialized() const = 0;
    // The app came to the front again (providers count sessions).
    virtual void activateApp() {}
    virtual void logIn(const std::vector<std::string>& permissions,
                       std::function<void(const SocialLoginResult&)> done) = 0;
    virtual void logOut() = 0;
    virtual bool isLoggedIn() const = 0;
    virtual std::string userId() const = 0;
    // What the game server checks the id with ("" when the provider has none).
    virtual std::string proof() const = 0;

    // The installed provider; null when none is.
    static SocialLoginProvider* installed();
    static void install(SocialLoginProvider* provider);
};

class LocalSocialLogin final : public SocialLoginProvider {
  public:
    // Used when the settings name none; a server with its own secret refuses this one's
    // proofs (scripts/play hands the local server's secret over).
    static constexpr const char* defaultSecret = "storyloom-desktop-social-login-secret";

    // `folder`: where the stable id lives ("social_login_id" in it).
    LocalSocialLogin(std::filesystem::path folder, std::string secret);

    void init(std::function<void(bool)> done) override;
    bool isInitialized() const override { return initialized_; }
    void logIn(const std::vector<std::string>& permissions,
               std::function<void(const SocialLoginResult&)> done) override;
    void logOut() override;
    bool isLoggedIn() const override { return loggedIn_; }
    std::string userId() const override { return loggedIn_ ? id_ : std::string(); }
    std::string proof() const override;

  private:
    std::string loadOrMakeId();

    std::filesystem::path folder_;
    std::string secret_;
    std::string id_;
    bool initialized_ = false;
    bool loggedIn_ = false;
};

}  // namespace sl
