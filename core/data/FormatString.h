// formatString: printf-style formatting whose formats may come from the text tables. Each
// conversion is checked against the type of its argument before anything is read; a format
// that asks for more or other values than it is given is logged and gives "". Output is cut
// at kFormatStringLimit characters. Stateless; usable from any file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// The formatter's output limit: the game's 102,400-byte buffer less its terminating zero.
constexpr size_t kFormatStringLimit = 102399;

namespace format_detail {

// One argument, reduced to what a printf conversion can use.
struct FormatArg {
    enum class Kind { Signed, Unsigned, Floating, String, Pointer };
    Kind kind = Kind::Signed;
    long long i = 0;
    unsigned long long u = 0;
    double f = 0;
    const char* s = nullptr;
    const void* p = nullptr;
};

template <typename T>
FormatArg toFormatArg(const T& value) {
    using D = std::decay_t<T>;
    FormatArg a;
    if constexpr (std::is_same_v<D, std::string>) {
        a.kind = FormatArg::Kind::String;
        a.s = value.c_str();
    } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
        a.kind = FormatArg::Kind::String;
        a.s = value;
    } else if constexpr (std::is_floating_point_v<D>) {
        a.kind = FormatArg::Kind::Floating;
        a.f = static_cast<double>(value);
    } else if constexpr (std::is_enum_v<D>) {
        a.kind = FormatArg::Kind::Signed;
        a.i = static_cast<long long>(value);
    } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
        a.kind = FormatArg::Kind::Signed;
        a.i = value;
    } else if constexpr (std::is_integral_v<D>) {
        a.kind = FormatArg::Kind::Unsigned;
        a.u = value;
    } else if constexpr (std::is_pointer_v<D> || std::is_null_pointer_v<D>) {
        a.kind = FormatArg::Kind::Pointer;
        a.p = value;
    } else {
        static_assert(std::is_pointer_v<D>, "formatString takes numbers, strings and pointers");
    }
    return a;
}

// Formats `format` with `args`; "" (and a log line) when the two do not match.
std::string formatChecked(const char* format, const std::vector<FormatArg>& args);

}  // namespace format_detail

template <typename... Args>
std::string formatString(const char* format, const Args&... args) {
    return format_detail::formatChecked(format, {format_detail::toFormatArg(args)...});
}

template <typename... Args>
std::string formatString(const std::string& format, const Args&... args) {
    return formatString(format.c_str(), args...);
}
