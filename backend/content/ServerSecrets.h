#pragma once
// The server's secrets: the keys that sign sandbox-store receipts and social-login proofs.
// None has a built-in value. They live in secrets.json in the data folder, a file only the
// server's user can read, written with random values on the first start that finds none
// (settings.json may still carry them, as older data folders do; its values win).
#include "platform/core/Result.h"

#include <filesystem>
#include <string>

namespace sl::backend {

inline constexpr std::size_t kMinSecretLength = 16;

struct ServerSecrets {
    std::string receiptSecret;
    std::string socialLoginSecret;
};

// Both secrets present and long enough.
Result<ServerSecrets> parseServerSecrets(const std::string& json);

// "" when `value` is a usable secret; else what is wrong with it, naming `name`.
std::string secretProblem(const char* name, const std::string& value);

// Writes a new secrets file with random secrets, readable and writable by its owner only.
// Never replaces an existing file (one made meanwhile by another server is kept).
Status writeRandomSecrets(const std::filesystem::path& file);

}  // namespace sl::backend
