/*
 * Writes and reads comma-separated records, each side undoing the other's quoting; the reader is a
 * single pass over the characters that remembers whether it is inside quotes.
 */
#include "tools/strings/Csv.h"

#include <fmt/format.h>

namespace sl::tools {

std::string csvLine(const std::vector<std::string>& fields) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        const std::string& f = fields[i];
        // Only these four characters force quotes: a,b becomes "a,b", while a plain word is
        // written as it is.
        if (f.find_first_of(",\"\r\n") == std::string::npos) {
            out += f;
            continue;
        }
        out += '"';
        for (char c : f) out += c == '"' ? std::string("\"\"") : std::string(1, c);
        out += '"';
    }
    return out + "\r\n";
}

std::vector<CsvRecord> parseCsv(std::string_view text, std::string& error) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<CsvRecord> records;
    CsvRecord record;
    std::string field;
    int line = 1;
    // any tells a blank line, which is skipped, from a record whose one field is empty, such as a
    // line holding just "".
    bool quoted = false, any = false;
    auto endField = [&] {
        record.fields.push_back(std::move(field));
        field.clear();
    };
    auto endRecord = [&] {
        endField();
        records.push_back(std::move(record));
        record = CsvRecord{line, {}};
        any = false;
    };
    record.line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                if (c == '\n') ++line;
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only at its start; in ab"c it is an ordinary character.
        if (c == '"' && field.empty()) {
            quoted = any = true;
        } else if (c == ',') {
            endField();
            any = true;
        } else if (c == '\n' || c == '\r') {
            // Takes \r\n as one line end, so line numbers stay right.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++line;
            if (any || !field.empty()) endRecord();
            record.line = line;
        } else {
            field += c;
            any = true;
        }
    }
    if (quoted) error = fmt::format("line {}: a quoted field is not closed", record.line);
    // The last record may lack a line end. An unclosed one is returned too, alongside the error.
    if (any || !field.empty()) endRecord();
    return records;
}

}  // namespace sl::tools
