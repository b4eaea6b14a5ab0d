#pragma once
// A value or an error message, for I/O the caller must react to (files, JSON, SQL, HTTP, zip).
#include <string>
#include <utility>
#include <variant>

namespace sl {

struct Error {
    std::string message;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : data_(std::move(value)) {}
    Result(Error error) : data_(std::move(error)) {}

    bool ok() const { return data_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(data_); }
    const T& value() const { return std::get<0>(data_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const std::string& error() const { return std::get<1>(data_).message; }

private:
    std::variant<T, Error> data_;
};

// Success without a value.
struct Done {};
using Status = Result<Done>;
inline Status success() { return Done{}; }

}  // namespace sl
