/*
 * Reports the values a read could not use, either to the log or as diagnostics in a caller's list.
 * The readers call wrongType or badValue, which count the problem and, up to a limit, describe it
 * with its path. That path is built only when it is needed, from the chain of open steps that
 * starts at inner_. Once the values are read, finish reports how many problems went past the
 * limit.
 */
#include "platform/json/ReadContext.h"

#include <fmt/format.h>

#include "platform/core/Log.h"

namespace sl::json::detail {
namespace {

// Past this many problems in one read, the rest are counted, not logged one by one: a script
// with the same mistake on every row should not bury the log.
constexpr int maxWarningsPerRead = 20;
// Collected problems go to a person's screen too, but a tool shows more of them.
constexpr int maxCollectedPerRead = 200;

std::string_view describeType(TapeValue e) {
    switch (e.type()) {
        case TapeValue::array:
            return "an array";
        case TapeValue::object:
            return "an object";
        case TapeValue::int64:
        case TapeValue::uint64:
            return "an integer";
        case TapeValue::decimal:
            return "a decimal number";
        case TapeValue::text:
            return "a text";
        case TapeValue::trueValue:
        case TapeValue::falseValue:
            return "a boolean";
        case TapeValue::null:
            return "null";
    }
    return "an unknown value";
}

}  // namespace

// Returns false, as badValue does, so a reader can return the call directly to say that its value
// was not read.
bool ReadContext::wrongType(FieldRef f, std::string_view expected, TapeValue found) {
    return badValue(f, fmt::format("expected {}, found {}", expected, describeType(found)));
}

bool ReadContext::badValue(FieldRef f, std::string_view problem) {
    // With no step open and no member named, the value is the top one. No default can stand in for
    // it, so the problem is kept for the error readWith returns and is not counted as a warning.
    if (!inner_ && !f.isMember) {
        topLevelProblem_ = std::string(problem);
        return false;
    }
    // Counts past the limits too, because finish needs the total: 25 logged problems give 20
    // warnings and a closing "5 more".
    ++warnings_;
    if (collected_) {
        if (warnings_ <= maxCollectedPerRead) collect(f, problem);
        return false;
    }
    if (warnings_ > maxWarningsPerRead) return false;
    std::string_view field = f.field();
    std::string name =
        field.empty() ? std::string(f.record()) : fmt::format("{}.{}", f.record(), field);
    logWarning("JSON {} at {}: {}; the default is kept", name, pathText(f), problem);
    return false;
}

void ReadContext::collect(FieldRef f, std::string_view problem) {
    Diagnostic d;
    d.file = std::string(source_);
    d.message = fmt::format("{}: {}; the default is kept", pathText(f), problem);
    // The position is found by looking the path up in the text; a path that is not found points at
    // the start.
    d.offset = offsetOf(text_, pathKeys(f)).value_or(0);
    placeDiagnostic(d, text_);
    collected_->push_back(std::move(d));
}

void ReadContext::finish(std::string_view record) const {
    if (collected_) {
        if (warnings_ > maxCollectedPerRead) {
            Diagnostic d;
            d.file = std::string(source_);
            d.message = fmt::format("{} more values could not be read and kept their defaults",
                                    warnings_ - maxCollectedPerRead);
            collected_->push_back(std::move(d));
        }
        return;
    }
    if (warnings_ > maxWarningsPerRead) {
        logWarning("JSON {}: {} more values could not be read and kept their defaults", record,
                   warnings_ - maxWarningsPerRead);
    }
}

// Joins the keys into one text: "rows", 2, "name" becomes rows[2].name. An index takes no dot
// before it.
std::string ReadContext::pathText(FieldRef f) const {
    std::string out;
    for (const PathKey& key : pathKeys(f)) {
        if (const auto* name = std::get_if<std::string>(&key)) {
            if (!out.empty()) out += '.';
            out += *name;
        } else {
            fmt::format_to(std::back_inserter(out), "[{}]", std::get<std::size_t>(key));
        }
    }
    return out;
}

Path ReadContext::pathKeys(FieldRef f) const {
    std::vector<const PathStep*> steps;
    // The chain runs from the innermost step outwards, so it is gathered first and then walked
    // backwards to put the outermost key first.
    for (const PathStep* s = inner_; s; s = s->outer) steps.push_back(s);
    Path out;
    for (auto s = steps.rbegin(); s != steps.rend(); ++s) {
        const PathStep& step = **s;
        // The step of a list or map held by a member carries that member's field, so its name goes
        // in before the index or key. A list inside a list has isMember false and adds no name:
        // the steps for item 2 of item 1 of "grid" give grid[1][2].
        if (step.kind != PathStep::Kind::member && step.field.isMember)
            out.emplace_back(std::string(step.field.field()));
        switch (step.kind) {
            case PathStep::Kind::member:
                out.emplace_back(std::string(step.field.field()));
                break;
            case PathStep::Kind::item:
                out.emplace_back(step.index);
                break;
            case PathStep::Kind::entry:
                out.emplace_back(std::string(step.key, step.keyLength));
                break;
        }
    }
    // A failing member has no step of its own yet, since the readers check the type before they
    // open one, so its name is added here. A list item or map entry is already the last step.
    if (f.isMember) out.emplace_back(std::string(f.field()));
    return out;
}

}  // namespace sl::json::detail
