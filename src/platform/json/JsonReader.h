#pragma once
// Reads JSON text into records (see JsonRecord.h for how a record lists its fields).
//
//     sl::Result<ChapterScript> script = sl::json::read<ChapterScript>(text);
//     if (!script) showWarning(script.error());   // not JSON, or not an object at the top
//
// Rules: a missing key keeps the default; an unknown key is ignored; keys match exactly and
// case-sensitively; null counts as missing; a value of the wrong type keeps the default and logs
// one warning naming the record, the field and the path. Text that is not JSON, or whose top
// value cannot become the asked type, is an error for the caller. Parsing runs on the simdjson
// DOM parser, which picks the fastest kernel of the CPU at run time.
#include <simdjson.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Result.h"
#include "platform/json/JsonRecord.h"

namespace sl::json {

namespace detail {

// The field a value belongs to, for warnings and per-field options.
struct FieldRef {
    std::string_view record;
    std::string_view field;
    FieldOptions options;
    // The value is the field itself (its JSON key is the field's name), not an item of it.
    bool isMember = false;
};

// Where the reader is (for warnings) and how many warnings it gave. The path holds the
// containers entered; a field read inside the innermost one adds its own name when warned about.
class ReadContext {
  public:
    void push(std::string_view key) { path_.push_back({key, 0, false}); }
    void push(size_t index) { path_.push_back({{}, index, true}); }
    void pop() { path_.pop_back(); }
    // Moves the innermost step, pushed as an index, to the next item.
    void next() { ++path_.back().index; }

    // Steps into a container field for as long as it lives.
    class Scope {
      public:
        Scope(ReadContext& ctx, const FieldRef& f) : ctx_(f.isMember ? &ctx : nullptr) {
            if (ctx_) ctx_->push(f.field);
        }
        ~Scope() {
            if (ctx_) ctx_->pop();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        ReadContext* ctx_;
    };

    // Both return false so that readers can `return ctx.wrongType(...)`.
    bool wrongType(const FieldRef& f, std::string_view expected, simdjson::dom::element found);
    bool badValue(const FieldRef& f, std::string_view problem);

    // The problem with the top value, when there was one (it is the caller's error, not a
    // warning).
    const std::string& topLevelProblem() const { return topLevelProblem_; }
    // Logs how many warnings were held back, when there were too many to log one by one.
    void finish(std::string_view record) const;

  private:
    struct Step {
        std::string_view key;
        size_t index;
        bool isIndex;
    };
    std::string pathText(const FieldRef& f) const;

    std::vector<Step> path_;
    std::string topLevelProblem_;
    int warnings_ = 0;
};

Result<simdjson::dom::element> parseDocument(std::string_view text);
std::string numberAsText(simdjson::dom::element e);

struct FieldEntry {
    using ReadFn = bool (*)(const FieldEntry&, void* record, simdjson::dom::element, ReadContext&,
                            std::string_view recordName);
    // The commonest member types are read inline by the record's loop, the rest through `read`.
    enum class Kind : uint8_t { other, int32, text };

    std::string_view name;
    FieldOptions options;
    Kind kind;
    alignas(std::max_align_t) unsigned char member[16];  // a pointer to a data member
    ReadFn read;

    template <class T, class M>
    M T::*memberPointer() const {
        M T::*m;
        std::memcpy(&m, member, sizeof m);
        return m;
    }
};

// A record's fields in declaration order, built once per type from its `describe`.
struct RecordTable {
    std::string_view name;
    std::vector<FieldEntry> fields;

    // JSON usually lists keys in the order the record declares them, so the field after the
    // last one found is tried first.
    const FieldEntry* find(std::string_view key, size_t& cursor) const {
        size_t n = fields.size();
        if (cursor < n && same(fields[cursor].name, key)) return &fields[cursor++];
        for (size_t i = 0; i < n; ++i) {
            if (same(fields[i].name, key)) {
                cursor = i + 1;
                return &fields[i];
            }
        }
        return nullptr;
    }

    // Keys are short: comparing them in words, inline, beats a call to memcmp.
    static bool same(std::string_view a, std::string_view b) {
        size_t n = a.size();
        if (n != b.size()) return false;
        const char* p = a.data();
        const char* q = b.data();
        if (n >= 8) {
            for (size_t i = 0; i + 8 < n; i += 8) {
                if (word<uint64_t>(p + i) != word<uint64_t>(q + i)) return false;
            }
            return word<uint64_t>(p + n - 8) == word<uint64_t>(q + n - 8);
        }
        if (n >= 4) {
            return word<uint32_t>(p) == word<uint32_t>(q) &&
                   word<uint32_t>(p + n - 4) == word<uint32_t>(q + n - 4);
        }
        for (size_t i = 0; i < n; ++i) {
            if (p[i] != q[i]) return false;
        }
        return true;
    }
    template <class W>
    static W word(const char* p) {
        W w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }
};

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
bool readValue(M& out, simdjson::dom::element e, ReadContext& ctx, const FieldRef& f);

template <class M>
bool readNumberText(M& out, std::string_view text) {
    const char* end = text.data() + text.size();
    if constexpr (std::is_floating_point_v<M>) {
        double v = 0;
        auto r = std::from_chars(text.data(), end, v);
        if (r.ec != std::errc() || r.ptr != end || v - v != 0) return false;  // also NaN, inf
        out = static_cast<M>(v);
    } else {
        M v = 0;
        auto r = std::from_chars(text.data(), end, v);
        if (r.ec != std::errc() || r.ptr != end) return false;
        out = v;
    }
    return true;
}

template <class M>
bool readInteger(M& out, simdjson::dom::element e, ReadContext& ctx, const FieldRef& f) {
    using simdjson::dom::element_type;
    switch (e.type()) {
        case element_type::INT64: {
            int64_t v = e.get_int64().value_unsafe();
            if (!std::in_range<M>(v)) return ctx.badValue(f, "the integer does not fit");
            out = static_cast<M>(v);
            return true;
        }
        case element_type::UINT64: {
            uint64_t v = e.get_uint64().value_unsafe();
            if (!std::in_range<M>(v)) return ctx.badValue(f, "the integer does not fit");
            out = static_cast<M>(v);
            return true;
        }
        case element_type::STRING:
            if (f.options.lenientNumbers) {
                if (readNumberText(out, e.get_string().value_unsafe())) return true;
                return ctx.badValue(f, "the text is not an integer");
            }
            [[fallthrough]];
        default:
            return ctx.wrongType(f, "an integer", e);
    }
}

template <class M>
bool readFloating(M& out, simdjson::dom::element e, ReadContext& ctx, const FieldRef& f) {
    using simdjson::dom::element_type;
    switch (e.type()) {
        case element_type::DOUBLE:
            out = static_cast<M>(e.get_double().value_unsafe());
            return true;
        case element_type::INT64:
            out = static_cast<M>(e.get_int64().value_unsafe());
            return true;
        case element_type::UINT64:
            out = static_cast<M>(e.get_uint64().value_unsafe());
            return true;
        case element_type::STRING:
            if (f.options.lenientNumbers) {
                if (readNumberText(out, e.get_string().value_unsafe())) return true;
                return ctx.badValue(f, "the text is not a number");
            }
            [[fallthrough]];
        default:
            return ctx.wrongType(f, "a number", e);
    }
}

inline bool readString(std::string& out, simdjson::dom::element e, ReadContext& ctx,
                       const FieldRef& f) {
    using simdjson::dom::element_type;
    element_type t = e.type();
    if (t == element_type::STRING) {
        out.assign(e.get_string().value_unsafe());
        return true;
    }
    bool number =
        t == element_type::INT64 || t == element_type::UINT64 || t == element_type::DOUBLE;
    if (number && f.options.lenientNumbers) {
        out = numberAsText(e);
        return true;
    }
    return ctx.wrongType(f, "a text", e);
}

template <class E>
bool readEnum(E& out, simdjson::dom::element e, ReadContext& ctx, const FieldRef& f) {
    using U = std::underlying_type_t<E>;
    if constexpr (NamedEnum<E>) {
        const auto& map = jsonEnum(E{});
        if (e.is_string() && map.form != EnumForm::number) {
            std::string_view name = e.get_string().value_unsafe();
            for (const auto& [n, v] : map.values) {
                if (n == name) return out = v, true;
            }
            return ctx.badValue(f, "the name is not one of the enumeration's");
        }
        if (e.is_int64() && map.form != EnumForm::name) {
            int64_t n = e.get_int64().value_unsafe();
            for (const auto& [name, v] : map.values) {
                if (static_cast<int64_t>(static_cast<U>(v)) == n) return out = v, true;
            }
            return ctx.badValue(f, "the number is not one of the enumeration's");
        }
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

template <class T>
bool readRecord(T& out, simdjson::dom::element e, ReadContext& ctx, const FieldRef& f) {
    simdjson::dom::object object;
    if (e.get_object().get(object) != simdjson::SUCCESS) return ctx.wrongType(f, "an object", e);
    const RecordTable& table = recordTable<T>();
    ReadContext::Scope scope(ctx, f);
    size_t cursor = 0;
    for (simdjson::dom::key_value_pair field : object) {
        const FieldEntry* entry = table.find(field.key, cursor);
        if (!entry) continue;
        FieldRef ref{table.name, entry->name, entry->options, true};
        switch (entry->kind) {
            case FieldEntry::Kind::int32:
                readValue(out.*entry->memberPointer<T, int32_t>(), field.value, ctx, ref);
                break;
            case FieldEntry::Kind::text:
                readValue(out.*entry->memberPointer<T, std::string>(), field.value, ctx, ref);
                break;
            default:
                entry->read(*entry, &out, field.value, ctx, table.name);
        }
    }
    return true;
}

template <class V>
bool readVector(std::vector<V>& out, simdjson::dom::element e, ReadContext& ctx,
                const FieldRef& f) {
    simdjson::dom::array array;
    if (e.get_array().get(array) != simdjson::SUCCESS) return ctx.wrongType(f, "an array", e);
    out.clear();
    out.reserve(array.size());
    ReadContext::Scope scope(ctx, f);
    const FieldRef itemRef{f.record, f.field, f.options};
    ctx.push(size_t{0});
    for (simdjson::dom::element item : array) {
        if constexpr (std::is_same_v<V, bool>) {
            bool b = false;
            if (readValue(b, item, ctx, itemRef)) out.push_back(b);
        } else {
            // Items that cannot be read are left out rather than kept as defaults.
            if (!readValue(out.emplace_back(), item, ctx, itemRef)) out.pop_back();
        }
        ctx.next();
    }
    ctx.pop();
    return true;
}

template <class M>
bool readMap(M& out, simdjson::dom::element e, ReadContext& ctx, const FieldRef& f) {
    simdjson::dom::object object;
    if (e.get_object().get(object) != simdjson::SUCCESS) return ctx.wrongType(f, "an object", e);
    out.clear();
    ReadContext::Scope scope(ctx, f);
    const FieldRef itemRef{f.record, f.field, f.options};
    for (simdjson::dom::key_value_pair field : object) {
        ctx.push(field.key);
        typename M::mapped_type item{};
        if (readValue(item, field.value, ctx, itemRef))
            out.insert_or_assign(std::string(field.key), std::move(item));
        ctx.pop();
    }
    return true;
}

template <class M>
bool readValue(M& out, simdjson::dom::element e, ReadContext& ctx, const FieldRef& f) {
    if (e.is_null()) return false;
    if constexpr (std::is_same_v<M, bool>) {
        if (!e.is_bool()) return ctx.wrongType(f, "true or false", e);
        out = e.get_bool().value_unsafe();
        return true;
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

template <class T, class M>
[[gnu::flatten]] bool readMember(const FieldEntry& entry, void* record, simdjson::dom::element e,
                                 ReadContext& ctx, std::string_view recordName) {
    return readValue(static_cast<T*>(record)->*entry.memberPointer<T, M>(), e, ctx,
                     FieldRef{recordName, entry.name, entry.options, true});
}

template <class T>
struct TableBuilder {
    RecordTable& table;

    template <class C, class M>
    void operator()(std::string_view name, M C::*member, FieldOptions options = {}) {
        static_assert(std::is_base_of_v<C, T>, "the member belongs to another record");
        M T::*own = member;
        static_assert(sizeof own <= sizeof(FieldEntry::member));
        using Kind = FieldEntry::Kind;
        Kind kind = std::is_same_v<M, int32_t>       ? Kind::int32
                    : std::is_same_v<M, std::string> ? Kind::text
                                                     : Kind::other;
        FieldEntry entry{name, options, kind, {}, &readMember<T, M>};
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

}  // namespace detail

// Reads the text over `out`: what the text does not give keeps the value `out` had.
template <class T>
Status readInto(std::string_view text, T& out) {
    Result<simdjson::dom::element> root = detail::parseDocument(text);
    if (!root) return Error{root.error()};
    detail::ReadContext ctx;
    constexpr std::string_view name = detail::valueName<T>();
    bool ok = detail::readValue(out, *root, ctx, detail::FieldRef{name, {}, {}});
    ctx.finish(name);
    if (!ok) {
        std::string problem = ctx.topLevelProblem().empty() ? "found null" : ctx.topLevelProblem();
        return Error{"JSON text does not map to " + std::string(name) + ": " + problem};
    }
    return success();
}

// Reads the text into a new T whose members start at their defaults.
template <class T>
Result<T> read(std::string_view text) {
    T value{};
    Status status = readInto(text, value);
    if (!status) return Error{status.error()};
    return value;
}

}  // namespace sl::json
