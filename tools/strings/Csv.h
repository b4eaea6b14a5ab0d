#pragma once
// Comma-separated tables as spreadsheets write them: fields with commas, quotes or line breaks
// are quoted, quotes doubled; a UTF-8 byte-order mark at the start is skipped.
#include <string>
#include <string_view>
#include <vector>

namespace sl::tools {

struct CsvRecord {
    int line = 1;  // where the record starts
    std::vector<std::string> fields;
};

std::string csvLine(const std::vector<std::string>& fields);
// Every record of the text; `error` is set (with the line) when a quoted field is not closed.
std::vector<CsvRecord> parseCsv(std::string_view text, std::string& error);

}  // namespace sl::tools
