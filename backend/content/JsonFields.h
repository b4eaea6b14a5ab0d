#pragma once
// Typed reading of operator-edited JSON: a missing field keeps the caller's default, a field
// of the wrong type is remembered as the first problem and reported once.
#include "platform/core/Result.h"

#include <nlohmann/json.hpp>

#include <string>

namespace sl::backend {

Result<nlohmann::json> parseJsonObject(const std::string& text);

class JsonFields {
  public:
    explicit JsonFields(const nlohmann::json& object, std::string prefix = "")
        : object_(object), prefix_(std::move(prefix)) {}

    void text(const char* name, std::string& out);
    void count(const char* name, int& out);  // a whole number from 0 to 2^31-1
    void flag(const char* name, bool& out);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

  private:
    const nlohmann::json* field(const char* name);
    void fail(const char* name, const char* expected);

    const nlohmann::json& object_;
    std::string prefix_;
    std::string error_;
};

}  // namespace sl::backend
