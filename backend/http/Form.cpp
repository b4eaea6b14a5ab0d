#include "backend/http/Form.h"

namespace sl::backend {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> decodeFormComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            if (i + 2 >= text.size()) return std::nullopt;
            int hi = hexValue(text[i + 1]);
            int lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

Result<Form> Form::parse(std::string_view body) {
    Form form;
    size_t start = 0;
    while (start < body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view pair = body.substr(start, end - start);
        start = end + 1;
        if (pair.empty()) continue;
        size_t eq = pair.find('=');
        auto name = decodeFormComponent(pair.substr(0, eq));
        auto value = decodeFormComponent(eq == std::string_view::npos ? "" : pair.substr(eq + 1));
        if (!name || !value || name->empty()) return Error{"the form is malformed"};
        if (!form.fields_.emplace(std::move(*name), std::move(*value)).second)
            return Error{"the form names a field twice"};
    }
    return form;
}

bool Form::has(std::string_view name) const {
    return fields_.find(name) != fields_.end();
}

std::string Form::text(std::string_view name) const {
    auto it = fields_.find(name);
    return it == fields_.end() ? std::string() : it->second;
}

}  // namespace sl::backend
