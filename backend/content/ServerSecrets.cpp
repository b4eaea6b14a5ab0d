#include "backend/content/ServerSecrets.h"

#include "backend/content/JsonFields.h"
#include "backend/game/Crypto.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sl::backend {

std::string secretProblem(const char* name, const std::string& value) {
    if (value.empty()) return std::string(name) + " is missing";
    if (value.size() < kMinSecretLength)
        return std::string(name) + " is shorter than " + std::to_string(kMinSecretLength) +
               " characters";
    return {};
}

Result<ServerSecrets> parseServerSecrets(const std::string& text) {
    auto parsed = parseJsonObject(text);
    if (!parsed) return Error{parsed.error()};
    ServerSecrets s;
    JsonFields f(*parsed);
    f.text("receipt_secret", s.receiptSecret);
    f.text("social_login_secret", s.socialLoginSecret);
    if (!f.ok()) return Error{f.error()};
    for (auto problem : {secretProblem("receipt_secret", s.receiptSecret),
                         secretProblem("social_login_secret", s.socialLoginSecret)})
        if (!problem.empty()) return Error{problem};
    return s;
}

Status writeRandomSecrets(const std::filesystem::path& file) {
    nlohmann::json secrets = {{"receipt_secret", randomHex(32)},
                              {"social_login_secret", randomHex(32)}};
    const std::string text = secrets.dump(2) + "\n";
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return Error{"cannot write " + file.string() + ": " + std::strerror(errno)};
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    bool closed = ::close(fd) == 0;
    if (!written || !closed) return Error{"cannot write " + file.string()};
    return success();
}

}  // namespace sl::backend
