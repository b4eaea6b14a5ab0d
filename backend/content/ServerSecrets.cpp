/*
 * Checks, reads and creates the two signing secrets. The writer emits a JSON object with the same
 * two keys that the parser reads, and the length rule sits in one function so that other readers
 * of secrets can apply it too.
 */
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
    // The length is counted in bytes: 15 are refused, 16 pass.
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
    // Both checks run, but only the first problem is reported, receipt_secret before
    // social_login_secret.
    for (auto problem : {secretProblem("receipt_secret", s.receiptSecret),
                         secretProblem("social_login_secret", s.socialLoginSecret)})
        if (!problem.empty()) return Error{problem};
    return s;
}

Status writeRandomSecrets(const std::filesystem::path& file) {
    nlohmann::json secrets = {{"receipt_secret", randomHex(32)},
                              {"social_login_secret", randomHex(32)}};
    const std::string text = secrets.dump(2) + "\n";
    // Written aside and linked into place, so a server starting beside this one on the same
    // folder reads either no file or the whole of it, and the first one's secrets win.
    const std::filesystem::path aside = file.string() + "." + randomHex(8) + ".new";
    // O_EXCL refuses a name that already exists, and mode 0600 applies from creation, so other
    // users have no moment in which to read the file.
    int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return Error{"cannot write " + aside.string() + ": " + std::strerror(errno)};
    // A short write counts as a failure too, so a truncated file is never linked into place.
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    bool closed = ::close(fd) == 0;
    // link fails with EEXIST when the target exists, where a rename would replace it.
    int linked = written && closed ? ::link(aside.c_str(), file.c_str()) : -1;
    // Saved at once, because the unlink below may overwrite errno.
    int linkError = errno;
    ::unlink(aside.c_str());
    if (!written || !closed) return Error{"cannot write " + aside.string()};
    // EEXIST counts as success although these secrets were dropped, so a caller has to read the
    // file to learn which ones hold.
    if (linked != 0 && linkError != EEXIST)
        return Error{"cannot write " + file.string() + ": " + std::strerror(linkError)};
    return success();
}

}  // namespace sl::backend
