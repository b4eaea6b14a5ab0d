#pragma once
// How a type becomes a JSON record. A record lists its fields once, in a static visitor:
//
//     struct Choice {
//         int32_t choice_id = 0;          // the member's initialiser is the default
//         std::string text;
//         int32_t price = 0;
//         template <class V> static void describe(V& v) {
//             v("choice_id", &Choice::choice_id);
//             v("text", &Choice::text);
//             v("price", &Choice::price, sl::json::lenientNumbers);
//         }
//     };
//
// The reader (JsonReader.h) and the writer (JsonWriter.h) both walk `describe`, so a field is
// named in one place. Names must be string literals (the tables keep views of them). A derived
// record calls its base's `describe(v)` first. This header is light on purpose: record headers
// include it, only the code that reads JSON pulls in simdjson.
//
// Member types: bool, integers, float, double, std::string, enums, records, std::vector and
// std::map<std::string, ...> of any of these.
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace sl::json {

struct FieldOptions {
    // Accept a number written as text ("12") for a number field, and a number for a text field.
    // Servers often send numbers as text; everything else treats that as the wrong type.
    bool lenientNumbers = false;
};
inline constexpr FieldOptions lenientNumbers{true};

// How an enum is spelled in JSON. An enum declares its spelling with a function found by
// argument-dependent lookup, next to the enum (a hidden friend for an enum inside a class):
//
//     enum class DIALOG_TYPE { left_dialog, right_dialog };
//     inline const sl::json::EnumMap<DIALOG_TYPE>& jsonEnum(DIALOG_TYPE) {
//         static const sl::json::EnumMap<DIALOG_TYPE> map{sl::json::EnumForm::nameOrNumber,
//             {{"left_dialog", DIALOG_TYPE::left_dialog}, {"right_dialog",
//             DIALOG_TYPE::right_dialog}}};
//         return map;
//     }
//
// An enum without `jsonEnum` is read from any integer its underlying type can hold.
enum class EnumForm {
    name,          // only the listed names; written as the name
    number,        // only the numbers of the listed values; written as the number
    nameOrNumber,  // either; written as the name
};

template <class E>
struct EnumMap {
    EnumForm form = EnumForm::nameOrNumber;
    std::vector<std::pair<std::string_view, E>> values;
};

namespace detail {

// Accepts every call, to test whether a type has a `describe` visitor.
struct AnyVisitor {
    template <class... A>
    void operator()(A&&...) {}
};

template <class T>
constexpr std::string_view typeName() {
    std::string_view p = __PRETTY_FUNCTION__;
    size_t start = p.find("T = ") + 4;
    size_t end = p.find_first_of(";]", start);
    std::string_view full = p.substr(start, end - start);
    size_t last = full.substr(0, full.find('<')).rfind("::");
    return last == std::string_view::npos ? full : full.substr(last + 2);
}

}  // namespace detail

template <class T>
concept Record = requires(detail::AnyVisitor& v) {
    T::describe(v);
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    {jsonEnum(e).values.size()};
};

// The name warnings use for a record: the type's own name without its namespaces.
template <class T>
constexpr std::string_view recordName() {
    return detail::typeName<T>();
}

}  // namespace sl::json
