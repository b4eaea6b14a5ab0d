/*
 * Turns marked-up text into plain text plus styled spans in a single left-to-right scan.
 * parseMarkup keeps a pending stretch of literal characters and hands it to the Builder whenever a
 * style change, a dropped character or a line break interrupts it. StyleStack decides whether a
 * bracketed piece is markup and holds the style that results from the tags open at that point. The
 * Builder joins neighbouring stretches of equal style, which keeps the spans gapless and distinct.
 */
#include "platform/richtext/RichTextMarkup.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/core/portable/FromChars.h"

namespace sl {
namespace {

// Folds ASCII letters only, without the C locale; other bytes must match exactly.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
               };
               return lower(x) == lower(y);
           });
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Six digits leave alpha at its preset 255, eight replace it: "#FF8000" gives 255, 128, 0, 255.
// The length check comes first, so v[0] and the digit pairs are in range.
std::optional<MarkupColor> parseColor(std::string_view v) {
    if (v.size() != 7 && v.size() != 9) return std::nullopt;
    if (v[0] != '#') return std::nullopt;
    std::uint8_t parts[4] = {0, 0, 0, 255};
    for (std::size_t k = 0; k * 2 + 1 < v.size(); ++k) {
        int hi = hexDigit(v[1 + k * 2]), lo = hexDigit(v[2 + k * 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        parts[k] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return MarkupColor{parts[0], parts[1], parts[2], parts[3]};
}

// The number must use up the whole value, so "12px" is refused. Writing the test as !(size > 0)
// also refuses NaN, which a plain size <= 0 would let through.
std::optional<float> parseSize(std::string_view v) {
    float size = 0;
    auto [ptr, ec] = portable::fromChars(v.data(), v.data() + v.size(), size);
    if (ec != std::errc() || ptr != v.data() + v.size() || !(size > 0) || size > 1000)
        return std::nullopt;
    return size;
}

// The open tags, so that closing tags return to the style outside them.
class StyleStack {
  public:
    const MarkupStyle& current() const { return current_; }

    // Applies a tag's content; false when it is not markup the label knows.
    bool apply(std::string_view tag) {
        if (tag.empty()) return false;
        if (tag[0] == '/') return close(tag.substr(1));
        auto eq = tag.find('=');
        std::string_view name = tag.substr(0, eq);
        std::string_view value =
            eq == std::string_view::npos ? std::string_view{} : tag.substr(eq + 1);
        // The comma operator counts the tag first, then returns refresh(), which is true. A value
        // rules the tag out, so "b=1" falls through to the final false.
        if (eq == std::string_view::npos && equalsIgnoreCase(name, "b")) return ++bold_, refresh();
        if (eq == std::string_view::npos && equalsIgnoreCase(name, "i"))
            return ++italic_, refresh();
        if (eq != std::string_view::npos && equalsIgnoreCase(name, "color")) {
            auto c = parseColor(value);
            if (!c) return false;
            colors_.push_back(*c);
            return refresh();
        }
        if (eq != std::string_view::npos && equalsIgnoreCase(name, "size")) {
            auto s = parseSize(value);
            if (!s) return false;
            sizes_.push_back(*s);
            return refresh();
        }
        return false;
    }

  private:
    // A known closing tag with nothing open is still markup (it is consumed, like the others).
    bool close(std::string_view name) {
        // Each kind of tag closes on its own, so overlapping tags such as <b><i></b></i> work. The
        // clamp at 0 keeps a stray </b> from cancelling a later <b>.
        if (equalsIgnoreCase(name, "b"))
            bold_ = std::max(0, bold_ - 1);
        else if (equalsIgnoreCase(name, "i"))
            italic_ = std::max(0, italic_ - 1);
        else if (equalsIgnoreCase(name, "color")) {
            if (!colors_.empty()) colors_.pop_back();
        } else if (equalsIgnoreCase(name, "size")) {
            if (!sizes_.empty()) sizes_.pop_back();
        } else {
            return false;
        }
        return refresh();
    }
    // Must run after each change to the counts or stacks, because current() returns the stored
    // style.
    bool refresh() {
        current_.bold = bold_ > 0;
        current_.italic = italic_ > 0;
        current_.hasColor = !colors_.empty();
        // With no colour open the default goes back in. A leftover colour would make this style
        // unequal to the same style earlier in the text, and the Builder would not merge them.
        current_.color = colors_.empty() ? MarkupColor{} : colors_.back();
        current_.size = sizes_.empty() ? 0 : sizes_.back();
        return true;
    }

    // Nesting depths rather than flags: after <b><b></b> the depth is 1 and the text is still
    // bold.
    int bold_ = 0, italic_ = 0;
    std::vector<MarkupColor> colors_;
    std::vector<float> sizes_;
    MarkupStyle current_;
};

class Builder {
  public:
    explicit Builder(MarkupText& out) : out_(out) {
        out_.plain.clear();
        out_.spans.clear();
    }
    void append(std::string_view text, const MarkupStyle& style) {
        if (text.empty()) return;
        auto begin = static_cast<std::uint32_t>(out_.plain.size());
        out_.plain.append(text);
        auto end = static_cast<std::uint32_t>(out_.plain.size());
        // All plain text enters through append, so the last span ends exactly where this stretch
        // begins and extending it leaves no gap. "a<b></b>b" thus becomes one span.
        if (!out_.spans.empty() && out_.spans.back().style == style)
            out_.spans.back().end = end;
        else
            out_.spans.push_back({begin, end, style});
    }

  private:
    MarkupText& out_;
};

}  // namespace

// The text must not be a view into out.plain, since the Builder empties that before the scan
// starts.
void parseMarkup(std::string_view text, MarkupText& out) {
    Builder builder(out);
    StyleStack styles;
    std::size_t i = 0, runStart = 0;
    auto flush = [&](std::size_t upTo) {
        builder.append(text.substr(runStart, upTo - runStart), styles.current());
    };
    while (i < text.size()) {
        char c = text[i];
        if (c == '\r') {
            flush(i);
            runStart = ++i;
        } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            flush(i);
            builder.append("\n", styles.current());
            runStart = i += 2;
        } else if (c == '<') {
            std::size_t close = text.find_first_of("<>", i + 1);
            // In "a<b<i>" the first '<' meets another '<' before any '>', so it stays literal and
            // the scan goes on to find <i>.
            if (close == std::string_view::npos || text[close] == '<') {
                ++i;  // not a tag: the '<' is a character
                continue;
            }
            std::string_view tag = text.substr(i + 1, close - i - 1);
            // A copy, because apply changes the style behind current(), and the text before the
            // tag still belongs to the old one.
            MarkupStyle before = styles.current();
            // On refusal runStart stays put, so the bracketed piece remains in the pending stretch
            // and goes out with the text around it.
            if (!styles.apply(tag)) {
                i = close + 1;  // unknown: shown as written
                continue;
            }
            builder.append(text.substr(runStart, i - runStart), before);
            runStart = i = close + 1;
        } else {
            ++i;
        }
    }
    flush(text.size());
}

MarkupText parseMarkup(std::string_view text) {
    MarkupText out;
    parseMarkup(text, out);
    return out;
}

}  // namespace sl
