#pragma once
// Floating-point from_chars for every library: the standard one where the library has it, a
// strtod form with the same contract (no leading blank or '+', the longest matching prefix,
// the value untouched on failure) where it does not (libc++ before 17).
#include <charconv>
#include <string_view>

namespace sl::portable {

// The strtod form, kept callable on every build so that it is tested against the standard one.
std::from_chars_result fromCharsFallback(const char* first, const char* last, double& value,
                                         std::chars_format format = std::chars_format::general);
std::from_chars_result fromCharsFallback(const char* first, const char* last, float& value,
                                         std::chars_format format = std::chars_format::general);

template <class Float>
std::from_chars_result fromChars(const char* first, const char* last, Float& value,
                                 std::chars_format format = std::chars_format::general) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    return std::from_chars(first, last, value, format);
#else
    return fromCharsFallback(first, last, value, format);
#endif
}

}  // namespace sl::portable
