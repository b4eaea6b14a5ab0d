#pragma once
// What the JSON reader knows about where it is: the records' field tables, the field a value
// belongs to, the containers it is inside, and the warnings it gave. All of it is kept in a few
// registers and stack words while reading goes well; names and paths are only spelled out when a
// warning needs them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Diagnostic.h"
#include "platform/json/JsonPlaces.h"
#include "platform/json/JsonRecord.h"
#include "platform/json/TapeValue.h"

namespace sl::json::detail {

class ReadContext;
struct FieldRef;

struct FieldEntry {
    using ReadFn = bool (*)(void* record, TapeValue, ReadContext&, FieldRef);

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
    const FieldEntry* find(TapeValue key, size_t& cursor) const {
        size_t n = fields.size();
        if (cursor < n && key.textEquals(fields[cursor].name)) return &fields[cursor++];
        for (size_t i = 0; i < n; ++i) {
            if (key.textEquals(fields[i].name)) {
                cursor = i + 1;
                return &fields[i];
            }
        }
        return nullptr;
    }
};

// The field a value belongs to, for warnings and per-field options: the function that gives
// its record's table (an address the compiler knows) and its place there. Two words, passed in
// registers; the names are only looked up when needed.
struct FieldRef {
    static constexpr uint32_t noField = UINT32_MAX;  // the top value, or an item of it

    const RecordTable& (*table)();
    uint32_t index;
    // The value is the field itself (its JSON key is the field's name), not an item of it.
    bool isMember;

    std::string_view record() const { return table().name; }
    std::string_view field() const {
        return index == noField ? std::string_view{} : table().fields[index].name;
    }
    FieldOptions options() const {
        return index == noField ? FieldOptions{} : table().fields[index].options;
    }
};

// A container the reader is inside, linked to the one around it. Steps live on the stack of the
// functions that read the containers; the path text is built from them only for a warning.
struct PathStep {
    enum class Kind : uint8_t { member, item, entry };

    // Sets only what every step has: the rest is written when the step is of that kind.
    PathStep(const PathStep* outerStep, Kind stepKind, FieldRef stepField)
        : outer(outerStep), kind(stepKind), field(stepField) {}

    const PathStep* outer;
    Kind kind;
    FieldRef field;   // the field entered (when a member), or the list or map of the items
    size_t index;     // item: its place in the list
    const char* key;  // entry: its key in the map
    size_t keyLength;
};

// Where the reader is and how many warnings it gave. A field read inside the innermost
// container adds its own name when warned about.
class ReadContext {
  public:
    // Steps into a container field for as long as it lives; an item of a list or a map adds no
    // step of its own (its container's item step names it).
    class MemberScope {
      public:
        MemberScope(ReadContext& ctx, FieldRef f)
            : ctx_(f.isMember ? &ctx : nullptr), step_(ctx.inner_, PathStep::Kind::member, f) {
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

    // Steps into a list or map field (or the top value) and through its items or entries,
    // naming the one being read.
    class ItemScope {
      public:
        ItemScope(ReadContext& ctx, FieldRef f)
            : ctx_(ctx), step_(ctx.inner_, PathStep::Kind::item, f) {
            ctx_.inner_ = &step_;
        }
        ~ItemScope() { ctx_.inner_ = step_.outer; }
        ItemScope(const ItemScope&) = delete;
        ItemScope& operator=(const ItemScope&) = delete;

        void at(size_t index) { step_.index = index; }
        void at(std::string_view key) {
            step_.kind = PathStep::Kind::entry;
            step_.key = key.data();
            step_.keyLength = key.size();
        }

      private:
        ReadContext& ctx_;
        PathStep step_;
    };

    // Both return false so that readers can `return ctx.wrongType(...)`. Cold, out of line: the
    // hot paths only pass them constants.
    [[gnu::cold]] bool wrongType(FieldRef f, std::string_view expected, TapeValue found);
    [[gnu::cold]] bool badValue(FieldRef f, std::string_view problem);

    // The problem with the top value, when there was one (it is the caller's error, not a
    // warning).
    const std::string& topLevelProblem() const { return topLevelProblem_; }
    // Logs how many warnings were held back, when there were too many to log one by one, or
    // says so among the collected diagnostics.
    void finish(std::string_view record) const;

    // From here on problems are added to `out` (placed in `text`, named after `source`) instead
    // of being logged.
    void collectInto(Diagnostics& out, std::string_view text, std::string_view source) {
        collected_ = &out;
        text_ = text;
        source_ = source;
    }

  private:
    std::string pathText(FieldRef f) const;
    Path pathKeys(FieldRef f) const;
    void collect(FieldRef f, std::string_view problem);

    const PathStep* inner_ = nullptr;
    std::string topLevelProblem_;
    int warnings_ = 0;
    Diagnostics* collected_ = nullptr;
    std::string_view text_;
    std::string_view source_;
};

}  // namespace sl::json::detail
