// The engine's log: formatted lines with a tag, to standard error. Tests capture the lines.
#pragma once

#include <string>
#include <vector>

namespace eng {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logTag(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// While one exists, log lines are kept (and still printed unless quiet).
class LogCapture {
public:
    explicit LogCapture(bool quiet = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& fragment) const;
    void clear() { lines_.clear(); }

private:
    friend void emitLogLine(const std::string& line);
    std::vector<std::string> lines_;
    bool quiet_;
    LogCapture* previous_;
};

}  // namespace eng
