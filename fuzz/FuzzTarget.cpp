#include "fuzz/FuzzTarget.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "tests/support/ProcessState.h"

namespace fuzz {

namespace {

std::map<std::string, Entry>& registry() {
    static std::map<std::string, Entry> entries;
    return entries;
}

std::string& rootPath() {
    static std::string root;
    return root;
}

void removeRootDir() {
    std::error_code ignored;
    std::filesystem::remove_all(rootPath(), ignored);
}

// One folder per process, emptied for each input and removed at exit (a crash leaves it, with
// the files of the input that crashed). In memory where the system has such a folder: there
// making folders and syncing files cost nothing, on a disk they cost more than most inputs.
const std::string& rootDir() {
    if (rootPath().empty()) {
        std::error_code ec;
        const bool inMemory = std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0;
        std::string prefix = std::string(inMemory ? "/dev/shm" : "/tmp") + "/blenvik-fuzz-XXXXXX";
        std::vector<char> pattern(prefix.begin(), prefix.end());
        pattern.push_back('\0');
        const char* made = ::mkdtemp(pattern.data());
        if (!made) {
            std::perror("blenvik-fuzz: cannot make a temporary folder");
            std::abort();
        }
        rootPath() = std::string(made) + "/";
        std::atexit(removeRootDir);
    }
    return rootPath();
}

std::string writeUnder(const std::string& dir, const std::string& relativePath, const std::string& content) {
    const std::string path = dir + relativePath;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// What the last input wrote goes; the folder itself stays. Removing a folder and making it
// again cost more than most inputs' own work (the file system's journal).
void emptyFolder(const std::string& dir) {
    std::error_code ec;
    std::vector<std::filesystem::path> entries;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        entries.push_back(it->path());
    }
    for (const auto& entry : entries) std::filesystem::remove_all(entry, ec);
}

}  // namespace

Registration::Registration(const char* name, Entry entry) { registry()[name] = entry; }

const std::map<std::string, Entry>& targets() { return registry(); }

void runInput(Entry entry, const uint8_t* data, size_t size) {
    emptyFolder(rootDir() + "writable");
    emptyFolder(rootDir() + "fixture");
    {
        eng::LogCapture quiet;  // a broken input logs; millions of inputs must not flood the terminal
        testing_support::resetProcessState();
        testing_support::setUpEnvironment(rootDir() + "writable/", rootDir() + "fixture/");
        entry(std::string(reinterpret_cast<const char*>(data), size));
        // What the input made goes now, so that a leak shows at this input.
        testing_support::resetProcessState();
    }
}

std::vector<std::string> splitParts(const std::string& input, size_t count) {
    std::vector<std::string> parts;
    const std::string separator = kPartSeparator;
    size_t start = 0;
    while (parts.size() + 1 < count) {
        size_t at = input.find(separator, start);
        if (at == std::string::npos) break;
        parts.push_back(input.substr(start, at - start));
        start = at + separator.size();
    }
    parts.push_back(start <= input.size() ? input.substr(start) : std::string());
    parts.resize(count);
    return parts;
}

std::string writeFixture(const std::string& relativePath, const std::string& content) {
    return writeUnder(rootDir() + "fixture/", relativePath, content);
}

std::string writeWritable(const std::string& relativePath, const std::string& content) {
    return writeUnder(rootDir() + "writable/", relativePath, content);
}

void step(int frames) {
    for (int i = 0; i < frames; ++i) eng::Director::getInstance()->mainLoop(1.0f / 60);
}

}  // namespace fuzz
