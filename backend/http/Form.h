#pragma once
// A URL-encoded form body ("a=1&b=x%20y"), read strictly: a malformed escape, a field named
// twice or text that is not UTF-8 or holds a NUL makes the whole form unreadable rather than
// half-read.
#include "platform/core/Result.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sl::backend {

class Form {
  public:
    static Result<Form> parse(std::string_view body);

    bool has(std::string_view name) const;
    // The value, or "" when absent.
    std::string text(std::string_view name) const;

  private:
    std::map<std::string, std::string, std::less<>> fields_;
};

// Well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF) without NUL.
bool isStorableText(std::string_view text);

// Percent-decoding with '+' as a space; nullopt for a broken escape.
std::optional<std::string> decodeFormComponent(std::string_view text);

}  // namespace sl::backend
