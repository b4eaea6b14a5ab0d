#pragma once
// Reads the fields one endpoint needs from its form and remembers the first problem, so a
// request with a missing or non-numeric field is refused as a whole.
#include "backend/http/Form.h"

namespace sl::backend {

class FieldReader {
  public:
    explicit FieldReader(const Form& form) : form_(form) {}

    // A field that must be present and a decimal 32-bit integer.
    int number(const char* name);
    // A field that must be present (it may be empty) and at most `maxLength` bytes long.
    std::string text(const char* name, size_t maxLength = 256);
    // A field that may be absent ("" then).
    std::string optionalText(const char* name, size_t maxLength = 256);

    bool ok() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }

  private:
    void fail(std::string message);

    const Form& form_;
    std::string problem_;
};

}  // namespace sl::backend
