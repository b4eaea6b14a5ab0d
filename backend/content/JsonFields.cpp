/*
 * Parses JSON text without exceptions and copies typed fields into the caller's variables. A bad
 * field leaves its variable untouched and records a message, so callers can read all their fields
 * and test ok() once at the end.
 */
#include "backend/content/JsonFields.h"

#include <limits>

namespace sl::backend {

Result<nlohmann::json> parseJsonObject(const std::string& text) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return Error{"not valid JSON"};
    if (!j.is_object()) return Error{"the top level must be a JSON object"};
    return j;
}

const nlohmann::json* JsonFields::field(const char* name) {
    auto it = object_.find(name);
    // An explicit null counts as a missing field, so the default stays.
    if (it == object_.end() || it->is_null()) return nullptr;
    return &*it;
}

void JsonFields::fail(const char* name, const char* expected) {
    // Only the first problem is kept, for example "book 7: total_chapter must be a whole number of
    // at least 0".
    if (error_.empty()) error_ = prefix_ + name + " must be " + expected;
}

void JsonFields::text(const char* name, std::string& out) {
    if (auto* v = field(name)) {
        if (v->is_string())
            out = v->get<std::string>();
        else
            fail(name, "text");
    }
}

void JsonFields::count(const char* name, int& out) {
    if (auto* v = field(name)) {
        // The range is tested as long long before narrowing to int, so 2147483648 is refused
        // instead of wrapping. A value written as 3.0 is a floating-point number in JSON terms and
        // is refused too.
        if (v->is_number_integer() && v->get<long long>() >= 0 &&
            v->get<long long>() <= std::numeric_limits<int>::max())
            out = v->get<int>();
        else
            fail(name, "a whole number of at least 0");
    }
}

void JsonFields::flag(const char* name, bool& out) {
    if (auto* v = field(name)) {
        if (v->is_boolean())
            out = v->get<bool>();
        else
            fail(name, "true or false");
    }
}

}  // namespace sl::backend
