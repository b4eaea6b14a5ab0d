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
#include "platform/json/TapeValue.h"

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

// A container the reader is inside, linked to the one around it. Steps live on the stack of
// the functions that read the containers, so entering one costs a few stores; the path text is
// only built when a warning needs it.
struct PathStep {
    const PathStep* outer;
    std::string_view key;
    size_t index;
    bool isIndex;
};

// Where the reader is (for warnings) and how many warnings it gave. A field read inside the
// innermost container adds its own name when warned about.
class ReadContext {
  public:
    // Steps into a container field for as long as it lives; an item of a list or a map adds no
    // step of its own (its container's item step names it).
    class MemberScope {
      public:
        MemberScope(ReadContext& ctx, FieldRef f)
            : ctx_(f.isMember ? &ctx : nullptr), step_{ctx.inner_, f.field, 0, false} {
            if (ctx_) ctx_->inner_ = &step_;
        }
        ~MemberScope() {
            if (ctx_) ctx_->inner_ = step_.outer;
        }
        MemberScope(const MemberScope&) = delete;
        MemberScope& operator=(const MemberScope&) = delete;

      private:
        ReadContext* ctx_;
        PathStep step_;
    };

    // Steps through the items of a list or a map, naming the one being read.
    class ItemScope {
      public:
        explicit ItemScope(ReadContext& ctx) : ctx_(ctx), step_{ctx.inner_, {}, 0, true} {
            ctx_.inner_ = &step_;
        }
        ~ItemScope() { ctx_.inner_ = step_.outer; }
        ItemScope(const ItemScope&) = delete;
        ItemScope& operator=(const ItemScope&) = delete;

        void at(size_t index) { step_.index = index; }
        void at(std::string_view key) { step_.key = key, step_.isIndex = false; }

      private:
        ReadContext& ctx_;
        PathStep step_;
    };

    // Both return false so that readers can `return ctx.wrongType(...)`.
    // They take the field by value, so that the hot paths that might call them never hold a
    // field description in memory: it stays in constants until a warning needs it.
    [[gnu::cold]] bool wrongType(FieldRef f, std::string_view expected, TapeValue found);
    [[gnu::cold]] bool badValue(FieldRef f, std::string_view problem);

    // The problem with the top value, when there was one (it is the caller's error, not a
    // warning).
    const std::string& topLevelProblem() const { return topLevelProblem_; }
    // Logs how many warnings were held back, when there were too many to log one by one.
    void finish(std::string_view record) const;

  private:
    std::string pathText(const FieldRef& f) const;

    const PathStep* inner_ = nullptr;
    std::string topLevelProblem_;
    int warnings_ = 0;
};

// Parses into a document kept per thread: the value lives until the thread's next parse.
Result<TapeValue> parseDocument(std::string_view text);
std::string numberAsText(TapeValue e);

struct FieldEntry {
    using ReadFn = bool (*)(const FieldEntry&, void* record, TapeValue, ReadContext&,
                            std::string_view recordName);

    std::string_view name;
    FieldOptions options;
    alignas(std::max_align_t) unsigned char member[16];  // a pointer to a data member
    ReadFn read;

    template <class T, class M>
    M T::*memberPointer() const {
        M T::*m;
        std::memcpy(&m, member, sizeof m);
        return m;
    }
};

// A record's fields in declaration order, built once per type from its `describe`. Keys that
// come out of the declared order are looked up here.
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
bool readValue(M& out, TapeValue e, ReadContext& ctx, FieldRef f);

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
bool readInteger(M& out, TapeValue e, ReadContext& ctx, FieldRef f) {
    switch (e.type()) {
        case TapeValue::int64: {
            int64_t v = e.int64Value();
            if (!std::in_range<M>(v)) return ctx.badValue(f, "the integer does not fit");
            out = static_cast<M>(v);
            return true;
        }
        case TapeValue::uint64: {
            uint64_t v = e.uint64Value();
            if (!std::in_range<M>(v)) return ctx.badValue(f, "the integer does not fit");
            out = static_cast<M>(v);
            return true;
        }
        case TapeValue::text:
            if (f.options.lenientNumbers) {
                if (readNumberText(out, e.textValue())) return true;
                return ctx.badValue(f, "the text is not an integer");
            }
            [[fallthrough]];
        default:
            return ctx.wrongType(f, "an integer", e);
    }
}

template <class M>
bool readFloating(M& out, TapeValue e, ReadContext& ctx, FieldRef f) {
    switch (e.type()) {
        case TapeValue::decimal:
            out = static_cast<M>(e.decimalValue());
            return true;
        case TapeValue::int64:
            out = static_cast<M>(e.int64Value());
            return true;
        case TapeValue::uint64:
            out = static_cast<M>(e.uint64Value());
            return true;
        case TapeValue::text:
            if (f.options.lenientNumbers) {
                if (readNumberText(out, e.textValue())) return true;
                return ctx.badValue(f, "the text is not a number");
            }
            [[fallthrough]];
        default:
            return ctx.wrongType(f, "a number", e);
    }
}

inline bool readString(std::string& out, TapeValue e, ReadContext& ctx, FieldRef f) {
    if (e.type() == TapeValue::text) {
        out.assign(e.textValue());
        return true;
    }
    if (e.isNumber() && f.options.lenientNumbers) {
        out = numberAsText(e);
        return true;
    }
    return ctx.wrongType(f, "a text", e);
}

template <class E>
bool readEnum(E& out, TapeValue e, ReadContext& ctx, FieldRef f) {
    using U = std::underlying_type_t<E>;
    if constexpr (NamedEnum<E>) {
        const auto& map = jsonEnum(E{});
        if (e.type() == TapeValue::text && map.form != EnumForm::number) {
            std::string_view name = e.textValue();
            for (const auto& [n, v] : map.values) {
                if (n == name) return out = v, true;
            }
            return ctx.badValue(f, "the name is not one of the enumeration's");
        }
        if (e.type() == TapeValue::int64 && map.form != EnumForm::name) {
            int64_t n = e.int64Value();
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

    template <class C, class M>
    [[gnu::always_inline]] void operator()(std::string_view name, M C::*member,
                                           FieldOptions options = {}) {
        if (key_ == end_ || !key_.textEquals(name)) return;
        readValue(out_.*member, key_.keyValue(), ctx_, FieldRef{recordName_, name, options, true});
        key_ = key_.nextKey();
    }

    // The first key the walk did not read.
    TapeValue rest() const { return key_; }
    TapeValue end() const { return end_; }

  private:
    static constexpr std::string_view recordName_ = recordName<T>();
    T& out_;
    TapeValue key_;
    const TapeValue end_;
    ReadContext& ctx_;
};

// The keys the in-order walk left, in the order they come.
template <class T>
[[gnu::noinline]] void readOutOfOrder(T& out, TapeValue key, TapeValue end, ReadContext& ctx) {
    const RecordTable& table = recordTable<T>();
    size_t cursor = 0;
    for (; !(key == end); key = key.nextKey()) {
        const FieldEntry* entry = table.find(key.textValue(), cursor);
        if (entry) entry->read(*entry, &out, key.keyValue(), ctx, table.name);
    }
}

// Reading is inlined as a whole into one function per record and one per list or map type
// (`flatten`), the lists and maps staying calls (`noinline`): a record's fields and the records
// it holds are read in one body, without a call per field, while the code stays near the size
// of the records' declarations.
template <class T>
[[gnu::flatten]] bool readRecord(T& out, TapeValue e, ReadContext& ctx, FieldRef f) {
    if (e.type() != TapeValue::object) return ctx.wrongType(f, "an object", e);
    ReadContext::MemberScope scope(ctx, f);
    InOrderReader<T> reader(out, e, ctx);
    T::describe(reader);
    if (!(reader.rest() == reader.end())) readOutOfOrder(out, reader.rest(), reader.end(), ctx);
    return true;
}

// Past this count the tape stops counting: such a list is not reserved ahead.
inline constexpr size_t tapeCountLimit = simdjson::internal::JSON_COUNT_MASK;

template <class V>
[[gnu::noinline, gnu::flatten]] bool readVector(std::vector<V>& out, TapeValue e, ReadContext& ctx,
                                                FieldRef f) {
    if (e.type() != TapeValue::array) return ctx.wrongType(f, "an array", e);
    out.clear();
    if (size_t count = e.itemCount(); count < tapeCountLimit) out.reserve(count);
    ReadContext::MemberScope scope(ctx, f);
    ReadContext::ItemScope items(ctx);
    const FieldRef itemRef{f.record, f.field, f.options};
    size_t index = 0;
    for (TapeValue item = e.firstItem(), end = e.itemsEnd(); !(item == end); item = item.next()) {
        items.at(index++);
        if constexpr (std::is_same_v<V, bool>) {
            bool b = false;
            if (readValue(b, item, ctx, itemRef)) out.push_back(b);
        } else {
            // Items that cannot be read are left out rather than kept as defaults.
            if (!readValue(out.emplace_back(), item, ctx, itemRef)) out.pop_back();
        }
    }
    return true;
}

template <class M>
[[gnu::noinline, gnu::flatten]] bool readMap(M& out, TapeValue e, ReadContext& ctx, FieldRef f) {
    if (e.type() != TapeValue::object) return ctx.wrongType(f, "an object", e);
    out.clear();
    ReadContext::MemberScope scope(ctx, f);
    ReadContext::ItemScope items(ctx);
    const FieldRef itemRef{f.record, f.field, f.options};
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
bool readValue(M& out, TapeValue e, ReadContext& ctx, FieldRef f) {
    TapeValue::Type type = e.type();
    if (type == TapeValue::null) return false;
    if constexpr (std::is_same_v<M, bool>) {
        if (type != TapeValue::trueValue && type != TapeValue::falseValue)
            return ctx.wrongType(f, "true or false", e);
        out = type == TapeValue::trueValue;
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
bool readMember(const FieldEntry& entry, void* record, TapeValue e, ReadContext& ctx,
                std::string_view recordName) {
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

}  // namespace detail

// Reads the text over `out`: what the text does not give keeps the value `out` had.
template <class T>
Status readInto(std::string_view text, T& out) {
    Result<detail::TapeValue> root = detail::parseDocument(text);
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
