/*
 * Formats log lines and sends them to standard error, to the newest LogCapture, or to both. log
 * and logTag build the whole text through formatV and pass it to emitLogLine, the one place that
 * decides where it goes. Captures form a stack linked by previous_.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>

namespace eng {
namespace {
LogCapture* g_capture = nullptr;

std::string formatV(const char* format, va_list args) {
    va_list copy;
    // The text is formatted twice, first to measure and then to write. The first pass uses up its
    // argument list, so it works on a copy.
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0) return format;
    std::string text(static_cast<size_t>(needed), '\0');
    // The extra one is for the closing null character, for which a std::string keeps room past its
    // size.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}
}  // namespace

void emitLogLine(const std::string& line) {
    if (g_capture) {
        g_capture->lines_.push_back(line);
        if (g_capture->quiet_) return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatV(format, args);
    va_end(args);
    emitLogLine("[blenvik] " + text);
}

void logTag(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatV(format, args);
    va_end(args);
    emitLogLine(std::string("[") + tag + "] " + text);
}

// previous_ is read before g_capture changes, so captures nest. They must end in reverse order, as
// scoped objects do; an outer one gets no lines while an inner one exists.
LogCapture::LogCapture(bool quiet) : quiet_(quiet), previous_(g_capture) { g_capture = this; }

LogCapture::~LogCapture() { g_capture = previous_; }

bool LogCapture::contains(const std::string& fragment) const {
    for (const auto& line : lines_) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

}  // namespace eng
