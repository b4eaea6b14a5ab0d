#pragma once
// Reads JSON text into records (see JsonRecord.h for how a record lists its fields).
//
//     sl::Result<ChapterScript> script = sl::json::read<ChapterScript>(text);
//     if (!script) showWarning(script.error());   // not JSON, or not an object at the top
//
// Rules: a missing key keeps the default; an unknown key is ignored; keys match exactly and
// case-sensitively; null counts as missing; a value of the wrong type keeps the default and logs
// one warning naming the record, the field and the path (or, given a list of diagnostics, adds
// one there with its line and column). Text that is not JSON, or whose top
// value cannot become the asked type, is an error for the caller. Parsing runs on the simdjson
// DOM parser, which picks the fastest kernel of the CPU at run time; the records are then
// filled from its tape (TapeValue.h).
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/portable/FromChars.h"
#include "platform/json/JsonRecord.h"
#include "platform/json/ReadContext.h"
#include "platform/json/TapeValue.h"

namespace sl::json {

namespace detail {

// Parses into a document kept per thread: the value lives until the thread's next parse. On
// failure `failure`, when given, says where and why.
Result<TapeValue> parseDocument(std::string_view text, SyntaxError* failure = nullptr);
// The document read: the buffers of a large one are let go (its values are no longer valid).
void endDocument();
std::string numberAsText(TapeValue e);

template <class T>
struct IsVector : std::false_type {};
template <class V, class A>
struct IsVector<std::vector<V, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class V, class C, class A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};
template <class T>
inline constexpr bool unsupported = false;

template <class M>
bool readValue(M& out, TapeValue e, ReadContext& ctx, FieldRef f);

// A double beyond a float's range has no float value (converting it is undefined).
template <class M>
bool fitsFloating(double v) {
    return !(v > std::numeric_limits<M>::max() || v < -std::numeric_limits<M>::max());
}

template <class M>
bool readNumberText(M& out, std::string_view text) {
    const char* end = text.data() + text.size();
    if constexpr (std::is_floating_point_v<M>) {
        double v = 0;
        auto r = portable::fromChars(text.data(), end, v);
        if (r.ec != std::errc() || r.ptr != end || v - v != 0) return false;  // also NaN, inf
        if (!fitsFloating<M>(v)) return false;
        out = static_cast<M>(v);
    } else {
        M v = 0;
        auto r = std::from_chars(text.data(), end, v);
        if (r.ec != std::errc() || r.ptr != end) return false;
        out = v;
    }
    return true;
}

// Readers of single values are always inlined: they are small and run for every field. Each
// tests the type it expects first; null (missing) and the wrong types come after.
#define SL_JSON_INLINE [[gnu::always_inline]] inline

template <class M>
SL_JSON_INLINE bool readInteger(M& out, TapeValue e, ReadContext& ctx, FieldRef f) {
    TapeValue::Type type = e.type();
    if (type == TapeValue::int64) {
        int64_t v = e.int64Value();
        if (!std::in_range<M>(v)) return ctx.badValue(f, "the integer does not fit");
        out = static_cast<M>(v);
        return true;
    }
    if (type == TapeValue::uint64) {
        uint64_t v = e.uint64Value();
        if (!std::in_range<M>(v)) return ctx.badValue(f, "the integer does not fit");
        out = static_cast<M>(v);
        return true;
    }
    if (type == TapeValue::null) return false;
    if (type == TapeValue::text && f.options().lenientNumbers) {
        if (readNumberText(out, e.textValue())) return true;
        return ctx.badValue(f, "the text is not an integer");
    }
    return ctx.wrongType(f, "an integer", e);
}

template <class M>
SL_JSON_INLINE bool readFloating(M& out, TapeValue e, ReadContext& ctx, FieldRef f) {
    switch (e.type()) {
        case TapeValue::decimal:
            if (!fitsFloating<M>(e.decimalValue()))
                return ctx.badValue(f, "the number does not fit");
            out = static_cast<M>(e.decimalValue());
            return true;
        case TapeValue::int64:
            out = static_cast<M>(e.int64Value());
            return true;
        case TapeValue::uint64:
            out = static_cast<M>(e.uint64Value());
            return true;
        case TapeValue::null:
            return false;
        case TapeValue::text:
            if (f.options().lenientNumbers) {
                if (readNumberText(out, e.textValue())) return true;
                return ctx.badValue(f, "the text is not a number");
            }
            [[fallthrough]];
        default:
            return ctx.wrongType(f, "a number", e);
    }
}

SL_JSON_INLINE bool readString(std::string& out, TapeValue e, ReadContext& ctx, FieldRef f) {
    TapeValue::Type type = e.type();
    if (type == TapeValue::text) {
        out.assign(e.textValue());
        return true;
    }
    if (type == TapeValue::null) return false;
    if (e.isNumber() && f.options().lenientNumbers) {
        out = numberAsText(e);
        return true;
    }
    return ctx.wrongType(f, "a text", e);
}

SL_JSON_INLINE bool readBool(bool& out, TapeValue e, ReadContext& ctx, FieldRef f) {
    TapeValue::Type type = e.type();
    if (type == TapeValue::trueValue || type == TapeValue::falseValue) {
        out = type == TapeValue::trueValue;
        return true;
    }
    if (type == TapeValue::null) return false;
    return ctx.wrongType(f, "true or false", e);
}

template <class E>
SL_JSON_INLINE bool readEnum(E& out, TapeValue e, ReadContext& ctx, FieldRef f) {
    using U = std::underlying_type_t<E>;
    if constexpr (NamedEnum<E>) {
        const auto& map = jsonEnum(E{});
        TapeValue::Type type = e.type();
        if (type == TapeValue::text && map.form != EnumForm::number) {
            for (const auto& [name, v] : map.values) {
                if (e.textEquals(name)) return out = v, true;
            }
            return ctx.badValue(f, "the name is not one of the enumeration's");
        }
        if (type == TapeValue::int64 && map.form != EnumForm::name) {
            int64_t n = e.int64Value();
            for (const auto& [name, v] : map.values) {
                if (static_cast<int64_t>(static_cast<U>(v)) == n) return out = v, true;
            }
            return ctx.badValue(f, "the number is not one of the enumeration's");
        }
        if (type == TapeValue::null) return false;
        return ctx.wrongType(f,
                             map.form == EnumForm::name     ? "a name"
                             : map.form == EnumForm::number ? "an integer"
                                                            : "a name or an integer",
                             e);
    } else {
        U n{};
        if (!readInteger(n, e, ctx, f)) return false;
        out = static_cast<E>(n);
        return true;
    }
}

template <class T>
const RecordTable& recordTable();

// Reads the fields of an object in the order the record declares them, for as long as its keys
// come in that order (the writer's order, which scripts keep). Each declared field then costs
// one comparison with a name the compiler knows, and its value is read inline: no table, no
// indirect call. Declared fields the object lacks are passed over; the first key out of order
// (or unknown) ends this walk and the keys from there on go through the record's table.
template <class T>
class InOrderReader {
  public:
    InOrderReader(T& out, TapeValue object, ReadContext& ctx)
        : out_(out), key_(object.firstItem()), end_(object.itemsEnd()), ctx_(ctx) {}

    // The options are the table's (built from the same `describe`), looked up when needed.
    template <class C, class M>
    [[gnu::always_inline]] void operator()(std::string_view name, M C::*member, FieldOptions = {}) {
        uint32_t index = index_++;
        if (key_ == end_ || !key_.textEquals(name)) return;
        TapeValue value = key_.keyValue();
        key_ = value.next();  // before the read, which then reuses the type it loads
        readValue(out_.*member, value, ctx_, FieldRef{&recordTable<T>, index, true});
    }

    // The first key the walk did not read.
    TapeValue rest() const { return key_; }
    TapeValue end() const { return end_; }

  private:
    T& out_;
    TapeValue key_;
    const TapeValue end_;
    ReadContext& ctx_;
    uint32_t index_ = 0;
};

// The keys the in-order walk left, in the order they come.
template <class T>
[[gnu::noinline]] void readOutOfOrder(T& out, TapeValue key, TapeValue end, ReadContext& ctx) {
    const RecordTable& table = recordTable<T>();
    size_t cursor = 0;
    for (; !(key == end); key = key.nextKey()) {
        const FieldEntry* entry = table.find(key, cursor);
        if (!entry) continue;
        auto index = static_cast<uint32_t>(entry - table.fields.data());
        entry->read(&out, key.keyValue(), ctx, FieldRef{&recordTable<T>, index, true});
    }
}

// The items of each list type, and each map type, are read by one function (`noinline`) with
// everything below inlined (`flatten`) down to the next list or map: a record's fields and the
// records it holds are read in one body, without a call per field or per record, and the code
// stays near the size of the records' declarations.
template <class T>
bool readRecord(T& out, TapeValue e, ReadContext& ctx, FieldRef f) {
    if (e.type() != TapeValue::object) {
        if (e.type() == TapeValue::null) return false;
        return ctx.wrongType(f, "an object", e);
    }
    ReadContext::MemberScope scope(ctx, f);
    InOrderReader<T> reader(out, e, ctx);
    T::describe(reader);
    if (!(reader.rest() == reader.end())) readOutOfOrder(out, reader.rest(), reader.end(), ctx);
    return true;
}

// Past this count the tape stops counting: such a list is not reserved ahead.
inline constexpr size_t tapeCountLimit = simdjson::internal::JSON_COUNT_MASK;

template <class V>
[[gnu::noinline, gnu::flatten]] void readItems(std::vector<V>& out, TapeValue e, ReadContext& ctx,
                                               FieldRef f) {
    if (size_t count = e.itemCount(); count < tapeCountLimit) out.reserve(count);
    ReadContext::ItemScope items(ctx, f);
    const FieldRef itemRef{f.table, f.index, false};
    size_t index = 0;
    for (TapeValue at = e.firstItem(), end = e.itemsEnd(); !(at == end);) {
        TapeValue item = at;
        at = item.next();
        items.at(index++);
        if constexpr (std::is_same_v<V, bool>) {
            bool b = false;
            if (readValue(b, item, ctx, itemRef)) out.push_back(b);
        } else {
            // Items that cannot be read are left out rather than kept as defaults.
            if (!readValue(out.emplace_back(), item, ctx, itemRef)) out.pop_back();
        }
    }
}

// Empty lists (most of a script's) are done inline, without the call.
template <class V>
SL_JSON_INLINE bool readVector(std::vector<V>& out, TapeValue e, ReadContext& ctx, FieldRef f) {
    if (e.type() != TapeValue::array) {
        if (e.type() == TapeValue::null) return false;
        return ctx.wrongType(f, "an array", e);
    }
    out.clear();
    if (e.itemCount() != 0) readItems(out, e, ctx, f);
    return true;
}

template <class M>
[[gnu::noinline, gnu::flatten]] bool readMap(M& out, TapeValue e, ReadContext& ctx, FieldRef f) {
    if (e.type() != TapeValue::object) {
        if (e.type() == TapeValue::null) return false;
        return ctx.wrongType(f, "an object", e);
    }
    out.clear();
    ReadContext::ItemScope items(ctx, f);
    const FieldRef itemRef{f.table, f.index, false};
    for (TapeValue key = e.firstItem(), end = e.itemsEnd(); !(key == end); key = key.nextKey()) {
        std::string_view name = key.textValue();
        items.at(name);
        typename M::mapped_type item{};
        if (readValue(item, key.keyValue(), ctx, itemRef))
            out.insert_or_assign(std::string(name), std::move(item));
    }
    return true;
}

template <class M>
SL_JSON_INLINE bool readValue(M& out, TapeValue e, ReadContext& ctx, FieldRef f) {
    if constexpr (std::is_same_v<M, bool>) {
        return readBool(out, e, ctx, f);
    } else if constexpr (std::is_enum_v<M>) {
        return readEnum(out, e, ctx, f);
    } else if constexpr (std::is_integral_v<M>) {
        return readInteger(out, e, ctx, f);
    } else if constexpr (std::is_floating_point_v<M>) {
        return readFloating(out, e, ctx, f);
    } else if constexpr (std::is_same_v<M, std::string>) {
        return readString(out, e, ctx, f);
    } else if constexpr (Record<M>) {
        return readRecord(out, e, ctx, f);
    } else if constexpr (IsVector<M>::value) {
        return readVector(out, e, ctx, f);
    } else if constexpr (IsStringMap<M>::value) {
        return readMap(out, e, ctx, f);
    } else {
        static_assert(unsupported<M>, "the JSON mapper cannot read this member type");
    }
}

// How a key that came out of order is read.
template <class T, class M>
bool readMember(void* record, TapeValue e, ReadContext& ctx, FieldRef f) {
    const FieldEntry& entry = recordTable<T>().fields[f.index];
    return readValue(static_cast<T*>(record)->*entry.memberPointer<T, M>(), e, ctx, f);
}

template <class T>
struct TableBuilder {
    RecordTable& table;

    template <class C, class M>
    void operator()(std::string_view name, M C::*member, FieldOptions options = {}) {
        static_assert(std::is_base_of_v<C, T>, "the member belongs to another record");
        M T::*own = member;
        static_assert(sizeof own <= sizeof(FieldEntry::member));
        FieldEntry entry{name, options, {}, &readMember<T, M>};
        std::memcpy(entry.member, &own, sizeof own);
        table.fields.push_back(entry);
    }
};

template <class T>
const RecordTable& recordTable() {
    static const RecordTable table = [] {
        RecordTable t{recordName<T>(), {}};
        TableBuilder<T> builder{t};
        T::describe(builder);
        return t;
    }();
    return table;
}

template <class T>
constexpr std::string_view valueName() {
    if constexpr (Record<T>)
        return recordName<T>();
    else if constexpr (IsVector<T>::value)
        return valueName<typename T::value_type>();
    else if constexpr (IsStringMap<T>::value)
        return valueName<typename T::mapped_type>();
    else
        return "value";
}

// The table warnings name the top value by: its name, no fields.
template <class T>
const RecordTable& topTable() {
    static const RecordTable table{valueName<T>(), {}};
    return table;
}

#undef SL_JSON_INLINE

}  // namespace detail

namespace detail {

template <class T>
Status readWith(std::string_view text, T& out, ReadContext& ctx, SyntaxError* failure) {
    Result<TapeValue> root = parseDocument(text, failure);
    if (!root) return Error{root.error()};
    constexpr std::string_view name = valueName<T>();
    bool ok = readValue(out, *root, ctx, FieldRef{&topTable<T>, FieldRef::noField, false});
    endDocument();
    ctx.finish(name);
    if (!ok) {
        std::string problem = ctx.topLevelProblem().empty() ? "found null" : ctx.topLevelProblem();
        return Error{"JSON text does not map to " + std::string(name) + ": " + problem};
    }
    return success();
}

}  // namespace detail

// Reads the text over `out`: what the text does not give keeps the value `out` had. Values that
// cannot be read are logged.
template <class T>
Status readInto(std::string_view text, T& out) {
    detail::ReadContext ctx;
    return detail::readWith(text, out, ctx, nullptr);
}

// As above, but every problem becomes a diagnostic of `source` with its line and column: the
// values kept at their defaults, and the error itself when the text does not map.
template <class T>
Status readInto(std::string_view text, T& out, Diagnostics& diagnostics, std::string_view source) {
    detail::ReadContext ctx;
    ctx.collectInto(diagnostics, text, source);
    SyntaxError failure{Diagnostic::noOffset, {}};
    Status status = detail::readWith(text, out, ctx, &failure);
    if (!status) {
        Diagnostic d;
        d.file = std::string(source);
        if (failure.offset != Diagnostic::noOffset) {
            d.message = "not valid JSON: " + failure.message;
            d.offset = failure.offset;
        } else {
            d.message = status.error();
            d.offset = text.find_first_not_of(" \t\r\n");
            if (d.offset == std::string_view::npos) d.offset = 0;
        }
        placeDiagnostic(d, text);
        diagnostics.push_back(std::move(d));
    }
    return status;
}

// Reads the text into a new T whose members start at their defaults.
template <class T>
Result<T> read(std::string_view text) {
    T value{};
    Status status = readInto(text, value);
    if (!status) return Error{status.error()};
    return value;
}

template <class T>
Result<T> read(std::string_view text, Diagnostics& diagnostics, std::string_view source) {
    T value{};
    Status status = readInto(text, value, diagnostics, source);
    if (!status) return Error{status.error()};
    return value;
}

}  // namespace sl::json
