/*
 * Builds a text from a printf-style format and a list of tagged arguments, checking each
 * conversion against the kind of its argument before snprintf sees it. The main loop copies
 * literal runs, rebuilds one directive at a time with a length modifier that matches the type
 * really passed, and hands it to the append helpers, which share the output string and stop it at
 * kFormatStringLimit. A mismatch anywhere logs a message and gives an empty text instead of a
 * partial one.
 */
#include "core/data/FormatString.h"

#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"

namespace format_detail {
namespace {

// Appends at most what is left under the limit; printf sizes the piece first so that a huge
// width costs no more than the limit allows.
template <typename... V>
void appendPiece(std::string& out, const std::string& directive, V... values) {
    if (out.size() >= kFormatStringLimit) return;
    // With a null buffer, snprintf writes nothing and returns the full length; a negative result
    // is a failure and 0 an empty piece, so neither adds anything.
    int needed = std::snprintf(nullptr, 0, directive.c_str(), values...);
    if (needed <= 0) return;
    size_t room = kFormatStringLimit - out.size();
    size_t take = static_cast<size_t>(needed) < room ? static_cast<size_t>(needed) : room;
    // One byte more than is kept, for the zero snprintf writes at the end. With room for 3, 12345
    // needs 5, so take is 3, the buffer 4, and "123" is appended.
    std::string piece(take + 1, '\0');
    std::snprintf(&piece[0], take + 1, directive.c_str(), values...);
    piece.resize(take);
    out += piece;
}

void appendLiteral(std::string& out, const char* begin, size_t length) {
    if (out.size() >= kFormatStringLimit) return;
    size_t room = kFormatStringLimit - out.size();
    out.append(begin, length < room ? length : room);
}

bool isIntegral(const FormatArg& a) {
    return a.kind == FormatArg::Kind::Signed || a.kind == FormatArg::Kind::Unsigned;
}

long long asSigned(const FormatArg& a) {
    return a.kind == FormatArg::Kind::Signed ? a.i : static_cast<long long>(a.u);
}

// A negative value wraps to its two's complement bits: -1 becomes the largest 64-bit number.
unsigned long long asUnsigned(const FormatArg& a) {
    return a.kind == FormatArg::Kind::Unsigned ? a.u : static_cast<unsigned long long>(a.i);
}

// Takes a zero-based index and logs it counted from 1. Callers return its result directly, which
// discards the text built so far.
std::string refuse(const char* format, const char* why, size_t argIndex) {
    eng::log("formatString: \"%s\" %s (argument %zu); the text is left empty", format, why,
             argIndex + 1);
    return "";
}

}  // namespace

std::string formatChecked(const char* format, const std::vector<FormatArg>& args) {
    if (!format) {
        eng::log("formatString: null format; the text is left empty");
        return "";
    }
    std::string out;
    // Shared by '*' and the values: "%*d" takes the width from one argument and the number from
    // the next. Arguments left over at the end are ignored.
    size_t next = 0;
    const char* p = format;
    // Runs on after the limit is reached, so a bad conversion late in a long format still empties
    // the text.
    while (*p) {
        const char* percent = std::strchr(p, '%');
        if (!percent) {
            appendLiteral(out, p, std::strlen(p));
            break;
        }
        appendLiteral(out, p, static_cast<size_t>(percent - p));
        const char* q = percent + 1;
        if (*q == '%') {
            appendLiteral(out, "%", 1);
            p = q + 1;
            continue;
        }

        // %[flags][width][.precision][length]conversion; '*' takes an int argument.
        std::string directive = "%";
        int stars[2];
        int starCount = 0;
        while (*q && std::strchr("-+ #0'", *q)) directive += *q++;
        // Part 0 reads the width, part 1 the precision, which needs its '.' first; hence two stars
        // at most, in the order printf expects them.
        for (int part = 0; part < 2; ++part) {
            if (part == 1) {
                if (*q != '.') break;
                directive += *q++;
            }
            if (*q == '*') {
                if (next >= args.size()) return refuse(format, "asks for more values than given", next);
                if (!isIntegral(args[next])) return refuse(format, "takes a width that is not a whole number", next);
                long long v = asSigned(args[next++]);
                // A width past the limit could never be shown; keep it inside int for printf.
                if (v > static_cast<long long>(kFormatStringLimit)) v = kFormatStringLimit;
                // Negative values keep their meaning for printf: a negative width aligns left, a
                // negative precision counts as none given.
                if (v < -static_cast<long long>(kFormatStringLimit)) v = -static_cast<long long>(kFormatStringLimit);
                stars[starCount++] = static_cast<int>(v);
                directive += '*';
                ++q;
            } else {
                const char* digits = q;
                while (*q >= '0' && *q <= '9') ++q;
                // Six digits at most, so the number stays within int when printf reads it.
                if (q - digits > 6) return refuse(format, "has a width or precision too large", next);
                directive.append(digits, static_cast<size_t>(q - digits));
            }
        }
        // Length modifiers are dropped: every value is passed at its full width below.
        std::string length;
        while (*q && std::strchr("hlLqjzt", *q)) length += *q++;
        char conv = *q;
        // Must come before the strchr test below, which would match the terminating zero as if it
        // were a listed conversion.
        if (!conv) return refuse(format, "ends inside a conversion", next);
        if (conv == 'n') return refuse(format, "asks to write through %n", next);
        p = q + 1;

        if (std::strchr("diouxXcfFeEgGaAsp", conv) == nullptr) {
            return refuse(format, "has an unknown conversion", next);
        }
        if (next >= args.size()) return refuse(format, "asks for more values than given", next);
        const FormatArg& arg = args[next];

        // The star values must precede the value as ints, and their count must match the '*'s in
        // the directive.
        auto emit = [&](const std::string& s, auto value) {
            if (starCount == 0) appendPiece(out, s, value);
            else if (starCount == 1) appendPiece(out, s, stars[0], value);
            else appendPiece(out, s, stars[0], stars[1], value);
        };
        switch (conv) {
            case 'd':
            case 'i':
                if (!isIntegral(arg)) return refuse(format, "takes a whole number", next);
                // Narrowed by hand because the modifier is gone: 300 under %hhd prints 44. Without
                // h or hh, "%5d" becomes "%5lld" to match the long long passed.
                if (length == "hh") emit(directive + conv, static_cast<int>(static_cast<signed char>(asSigned(arg))));
                else if (length == "h") emit(directive + conv, static_cast<int>(static_cast<short>(asSigned(arg))));
                else emit(directive + "ll" + conv, asSigned(arg));
                break;
            case 'o':
            case 'u':
            case 'x':
            case 'X':
                // A signed -1 prints ffffffff under %x, but sixteen f's under %lx, which takes the
                // full-width branch.
                if (!isIntegral(arg)) return refuse(format, "takes a whole number", next);
                if (length == "hh") emit(directive + conv, static_cast<unsigned>(static_cast<unsigned char>(asUnsigned(arg))));
                else if (length == "h") emit(directive + conv, static_cast<unsigned>(static_cast<unsigned short>(asUnsigned(arg))));
                else if (length.empty() && arg.kind == FormatArg::Kind::Signed)
                    emit(directive + conv, static_cast<unsigned>(asUnsigned(arg)));  // %x of an int: its 32 bits
                else emit(directive + "ll" + conv, asUnsigned(arg));
                break;
            case 'c':
                if (!isIntegral(arg)) return refuse(format, "takes a character", next);
                emit(directive + conv, static_cast<int>(asSigned(arg)));
                break;
            case 's':
                if (arg.kind != FormatArg::Kind::String) return refuse(format, "takes a text", next);
                // Passing null to %s is undefined in printf, so a visible text replaces it.
                emit(directive + conv, arg.s ? arg.s : "(null)");
                break;
            case 'p':
                if (arg.kind != FormatArg::Kind::Pointer && arg.kind != FormatArg::Kind::String)
                    return refuse(format, "takes a pointer", next);
                emit(directive + conv, arg.kind == FormatArg::Kind::Pointer ? arg.p : static_cast<const void*>(arg.s));
                break;
            default:  // the floating conversions
                // Whole numbers are not converted: %f given an integer 3 is refused.
                if (arg.kind != FormatArg::Kind::Floating) return refuse(format, "takes a decimal number", next);
                emit(directive + conv, arg.f);
                break;
        }
        ++next;
    }
    // The text ends at its first zero byte (a %c of 0), as a C string would.
    out.resize(std::strlen(out.c_str()));
    return out;
}

}  // namespace format_detail
