#pragma once
// Values that go into and come out of SQL statements, the same for SQLite and PostgreSQL.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace sl::backend {

// NULL, a 64-bit integer or text. Booleans are stored as 0/1 integers.
using SqlValue = std::variant<std::monostate, std::int64_t, std::string>;

// One result row. PostgreSQL hands every column back as text; the accessors convert, so
// callers read both databases the same way.
class SqlRow {
  public:
    explicit SqlRow(std::vector<SqlValue> columns) : columns_(std::move(columns)) {}

    std::int64_t integer(size_t column) const;  // NULL and non-numbers read as 0
    std::string text(size_t column) const;      // NULL reads as ""

  private:
    std::vector<SqlValue> columns_;
};

using SqlRows = std::vector<SqlRow>;
using SqlParams = std::vector<SqlValue>;

}  // namespace sl::backend
