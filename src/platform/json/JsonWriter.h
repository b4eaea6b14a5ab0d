#pragma once
// Writes records as compact JSON text, field by field in the order of their `describe`, with
// every field present. What it writes, JsonReader.h reads back to an equal record.
//
//     std::string text = sl::json::write(script);
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/JsonRecord.h"

namespace sl::json {

namespace detail {

// Appends JSON pieces to a text.
class JsonOut {
  public:
    explicit JsonOut(std::string& text) : text_(text) {}
    void raw(char c) { text_ += c; }
    void boolean(bool b) { text_ += b ? "true" : "false"; }
    void integer(long long v);
    void unsignedInteger(unsigned long long v);
    // Not-a-number and infinities have no JSON form: they are written as null, which a reader
    // takes as missing.
    void number(double v);
    void number(float v);
    // Quotes and escapes the text; bytes that are not UTF-8 become U+FFFD, so that the text
    // stays readable (JSON readers reject them).
    void string(std::string_view s);

  private:
    std::string& text_;
};

template <class M>
void writeValue(const M& value, JsonOut& out);

template <class T>
struct WriteVisitor {
    const T& record;
    JsonOut& out;
    bool first = true;

    template <class C, class M>
    void operator()(std::string_view name, M C::*member, FieldOptions = {}) {
        if (!first) out.raw(',');
        first = false;
        out.string(name);
        out.raw(':');
        writeValue(record.*member, out);
    }
};

template <class E>
void writeEnum(E value, JsonOut& out) {
    using U = std::underlying_type_t<E>;
    if constexpr (NamedEnum<E>) {
        const auto& map = jsonEnum(E{});
        if (map.form != EnumForm::number) {
            for (const auto& [name, v] : map.values) {
                if (v == value) return out.string(name);
            }
        }
    }
    if constexpr (std::is_signed_v<U>)
        out.integer(static_cast<U>(value));
    else
        out.unsignedInteger(static_cast<U>(value));
}

template <class M>
void writeValue(const M& value, JsonOut& out) {
    if constexpr (std::is_same_v<M, bool>) {
        out.boolean(value);
    } else if constexpr (std::is_enum_v<M>) {
        writeEnum(value, out);
    } else if constexpr (std::is_integral_v<M> && std::is_signed_v<M>) {
        out.integer(value);
    } else if constexpr (std::is_integral_v<M>) {
        out.unsignedInteger(value);
    } else if constexpr (std::is_floating_point_v<M>) {
        out.number(value);
    } else if constexpr (std::is_same_v<M, std::string>) {
        out.string(value);
    } else if constexpr (Record<M>) {
        out.raw('{');
        WriteVisitor<M> visitor{value, out};
        M::describe(visitor);
        out.raw('}');
    } else if constexpr (requires { typename M::mapped_type; }) {
        static_assert(std::is_same_v<typename M::key_type, std::string>, "map keys are texts");
        out.raw('{');
        bool first = true;
        for (const auto& [key, item] : value) {
            if (!first) out.raw(',');
            first = false;
            out.string(key);
            out.raw(':');
            writeValue(item, out);
        }
        out.raw('}');
    } else if constexpr (requires { value.begin(); }) {
        out.raw('[');
        bool first = true;
        for (const auto& item : value) {
            if (!first) out.raw(',');
            first = false;
            writeValue(static_cast<const typename M::value_type&>(item), out);
        }
        out.raw(']');
    } else {
        static_assert(sizeof(M) == 0, "the JSON mapper cannot write this member type");
    }
}

}  // namespace detail

template <class T>
std::string write(const T& value) {
    std::string text;
    detail::JsonOut out(text);
    detail::writeValue(value, out);
    return text;
}

}  // namespace sl::json
