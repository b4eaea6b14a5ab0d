/*
 * Reads typed fields from a form and keeps the first problem met. A failed read hands back 0 or
 * "", so the caller reads all its fields, then checks ok() before using any value.
 */
#include "backend/http/FieldReader.h"

#include <charconv>

namespace sl::backend {

void FieldReader::fail(std::string message) {
    if (problem_.empty()) problem_ = std::move(message);
}

int FieldReader::number(const char* name) {
    if (!form_.has(name)) {
        fail(std::string("the field ") + name + " is missing");
        return 0;
    }
    std::string text = form_.text(name);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "12a" is caught by the end
    // check. "+5" and " 5" fail as well, "-5" is accepted, and 2147483648 is out of range.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        fail(std::string("the field ") + name + " must be a whole number");
        return 0;
    }
    return value;
}

std::string FieldReader::text(const char* name, size_t maxLength) {
    if (!form_.has(name)) {
        fail(std::string("the field ") + name + " is missing");
        return {};
    }
    return optionalText(name, maxLength);
}

std::string FieldReader::optionalText(const char* name, size_t maxLength) {
    std::string value = form_.text(name);
    if (value.size() > maxLength) {
        fail(std::string("the field ") + name + " is too long");
        return {};
    }
    return value;
}

}  // namespace sl::backend
