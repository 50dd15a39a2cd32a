/*
 * Turns asset names into full paths by probing roots and search paths with stat, and does the
 * engine's file reads, writes and housekeeping through POSIX calls. A read goes from name to
 * resolve, then to the cache or lookUp, and then opens the path it got. A write goes to a
 * temporary file beside the target, is flushed, and is renamed over it. The name cache resolved_
 * is mutable, so const methods fill and clear it too; a change to roots, search paths or files
 * made here must clear it, or old answers would hide the change.
 */
#include "engine/platform/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/Singleton.h"

namespace eng {
namespace {
// An empty string stays empty instead of becoming "/", so an empty search path adds nothing to a
// candidate path and does not turn it into one at the file system's root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// A folder relative to the working directory, made absolute once: a relative full path would
// be looked up again under the asset roots and not be found.
std::string absoluteFolder(const std::string& dir) {
    if (isAbsolute(dir)) return withSlash(dir);
    // With /work as the working directory, "./data" becomes "/work/data/", and both "." and "./"
    // become "/work/".
    std::string rest = dir;
    while (rest.rfind("./", 0) == 0) rest.erase(0, 2);
    if (rest == ".") rest.clear();
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) {
        log("FileUtils: the working directory is unknown; %s stays relative", dir.c_str());
        return withSlash(dir);
    }
    return withSlash(withSlash(cwd) + rest);
}
// The pattern of writeFileAtomically's temporary files.
constexpr const char* kTemporaryMark = ".tmp-";
constexpr size_t kTemporarySuffix = 6;  // mkstemp's XXXXXX

bool isTemporaryName(const std::string& name) {
    // The last mark counts, and some name must stand before it. In "save.dat.tmp-a1B2c3" the mark
    // is at 8, the suffix starts at 13 and the length is 19, which leaves the required 6
    // characters.
    const size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark == 0) return false;
    const size_t start = mark + std::strlen(kTemporaryMark);
    if (name.size() - start != kTemporarySuffix) return false;
    // The lambda takes unsigned char because isalnum is undefined for negative values, which a
    // plain char can hold for bytes above 0x7F.
    return std::all_of(name.begin() + static_cast<long>(start), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

// When this process started, in seconds since the epoch (proc(5): the boot time plus field 22
// of /proc/self/stat); -1 when unknown.
long processStartSeconds() {
    long boot = -1;
    if (FILE* stat = std::fopen("/proc/stat", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, stat)) {
            if (std::sscanf(line, "btime %ld", &boot) == 1) break;
        }
        std::fclose(stat);
    }
    std::string self;
    if (FILE* stat = std::fopen("/proc/self/stat", "r")) {
        char buffer[1024];
        size_t n = std::fread(buffer, 1, sizeof buffer, stat);
        self.assign(buffer, n);
        std::fclose(stat);
    }
    const size_t name = self.rfind(')');  // the command name may hold spaces
    const long ticks = ::sysconf(_SC_CLK_TCK);
    // The check on ticks also guards the division below.
    if (boot < 0 || name == std::string::npos || ticks <= 0) return -1;
    std::istringstream fields(self.substr(name + 1));
    std::string field;
    // The first field after the command name is number 3, so counting starts there. With a boot
    // time of 1000, 100 ticks a second and 2550 in field 22, the result is 1000 + 25 = 1025; the
    // fraction is dropped.
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i == 22) return boot + std::strtol(field.c_str(), nullptr, 10) / ticks;
    }
    return -1;
}
}  // namespace

FileUtils* FileUtils::getInstance() {
    // The constructor is private, so the object is made in a lambda inside this member, which has
    // access to it.
    return Singleton<FileUtils>::get([] { return new FileUtils(); });
}

void FileUtils::destroyInstance() { delete Singleton<FileUtils>::take(); }

// roots_ starts with one entry and no method removes one, so roots_.back() is valid from here on
// and stays the default root.
FileUtils::FileUtils() : roots_{absoluteFolder(".")}, writablePath_(absoluteFolder(".")) {}

void FileUtils::setDefaultResourceRootPath(const std::string& dir) {
    roots_.back() = absoluteFolder(dir);
    resolved_.clear();
}

void FileUtils::addResourceRootPath(const std::string& dir) {
    // Inserting at the front keeps the default root last. After adding "a" and then "b", the order
    // is b, a, default.
    roots_.insert(roots_.begin(), absoluteFolder(dir));
    resolved_.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    // Order and duplicates are kept as given. An empty path stays empty, so at its place in the
    // order names are tried directly under the roots.
    for (const auto& path : paths) searchPaths_.push_back(withSlash(path));
    resolved_.clear();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string dir = withSlash(path);
    // The comparison is made after the slash is added, so "ui" and "ui/" are the same path. A path
    // already present keeps its place even when front is true, and the cache stays valid because
    // the order did not change.
    if (std::find(searchPaths_.begin(), searchPaths_.end(), dir) != searchPaths_.end()) return;
    resolved_.clear();
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), dir);
    } else {
        searchPaths_.push_back(dir);
    }
}

void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = absoluteFolder(dir);
    resolved_.clear();
}

void FileUtils::forgetResolvedPaths() {
    // Without an instance there is no cache to clear. This is static because writeFileAtomically,
    // which is static itself, calls it.
    if (FileUtils* files = Singleton<FileUtils>::peek()) files->resolved_.clear();
}

// Only names that were found are remembered: a missing file may appear by other means.
std::string FileUtils::resolve(const std::string& filename) const {
    if (filename.empty()) return {};
    auto known = resolved_.find(filename);
    // A remembered path is returned without asking the file system again.
    if (known != resolved_.end()) return known->second;
    std::string found = lookUp(filename);
    if (!found.empty()) resolved_.emplace(filename, found);
    return found;
}

std::string FileUtils::lookUp(const std::string& filename) const {
    if (isAbsolute(filename)) return isFileExist(filename) ? filename : std::string();
    // Search paths form the outer loop, so an earlier search path in the last root beats a later
    // one in the first root. With roots /b/ and /a/, search path ui/ and name x.png, the order is
    // /b/ui/x.png, /a/ui/x.png, /b/x.png, /a/x.png.
    for (const auto& search : searchPaths_) {
        if (isAbsolute(search)) {
            std::string candidate = search + filename;
            if (isFileExist(candidate)) return candidate;
            continue;
        }
        for (const auto& root : roots_) {
            std::string candidate = root + search + filename;
            if (isFileExist(candidate)) return candidate;
        }
    }
    for (const auto& root : roots_) {
        std::string candidate = root + filename;
        if (isFileExist(candidate)) return candidate;
    }
    return {};
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    return resolve(filename);
}

bool FileUtils::isFileExist(const std::string& path) const {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts and a directory does not. A
    // relative path is taken from the working directory, not from the roots.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    std::string partial;
    size_t start = 0;
    // Each pass makes one more level: "/a/b" gives "", which is skipped, then "/a", then "/a/b". A
    // trailing slash only repeats the last level, which exists by then.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        partial = path.substr(0, slash);
        if (!partial.empty() && !isDirectoryExist(partial)) {
            // EEXIST is accepted because something else may create the directory between the check
            // and mkdir. If the name belongs to a plain file, the check at the end returns false.
            if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        start = slash + 1;
    }
    return isDirectoryExist(path);
}

bool FileUtils::removeFile(const std::string& path) const {
    // Cleared whether or not the unlink succeeds; a needless clear costs only fresh lookups.
    resolved_.clear();
    return ::unlink(path.c_str()) == 0;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) const {
    resolved_.clear();
    // rename replaces an existing target and works only within one file system.
    return std::rename(from.c_str(), to.c_str()) == 0;
}

long FileUtils::getFileSize(const std::string& path) const {
    struct stat info {};
    // The path is used as given, without the asset lookup. A directory also gives -1, while an
    // empty file gives 0.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<long>(info.st_size);
}

Data FileUtils::getDataFromFile(const std::string& filename) const {
    Data data;
    std::string path = resolve(filename);
    if (path.empty()) return data;
    // One read into the buffer the data then owns.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return data;
    struct stat info {};
    // The size comes from the open descriptor, not the path, so it belongs to the very file being
    // read even if the name is replaced meanwhile.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        const auto size = static_cast<size_t>(info.st_size);
        if (auto* bytes = static_cast<unsigned char*>(std::malloc(size))) {
            size_t got = 0;
            // read may deliver less than asked, so it is repeated until the buffer is full. A
            // signal's interruption is retried, and the end of the file stops the loop, so a file
            // that shrank gives its shorter length.
            while (got < size) {
                ssize_t n = ::read(fd, bytes + got, size - got);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                got += static_cast<size_t>(n);
            }
            data.fastSet(bytes, got);
            if (got == 0) data.clear();
        }
    }
    ::close(fd);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    Data data = getDataFromFile(filename);
    if (data.isNull()) return {};
    // The explicit size keeps zero bytes inside the file, where a plain C string would end.
    return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getSize());
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath) const {
    return writeFileAtomically(fullPath, data.getBytes(), data.getSize());
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    return writeFileAtomically(fullPath, text.data(), text.size());
}

bool FileUtils::writeFileAtomically(const std::string& fullPath, const void* bytes, size_t size) {
    if (fullPath.empty()) return false;
    // The temporary file sits beside the target so the rename never crosses file systems.
    std::string temp = fullPath + ".tmp-XXXXXX";
    // mkstemp writes the chosen name into its argument, so it needs a writable, terminated buffer.
    std::vector<char> pattern(temp.begin(), temp.end());
    pattern.push_back('\0');
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    // From here temp holds the real name, which both the rename and the cleanup need.
    temp.assign(pattern.data());
    const char* cursor = static_cast<const char*>(bytes);
    // Null bytes write an empty file, whatever size says.
    size_t left = bytes ? size : 0;
    bool ok = true;
    while (left > 0) {
        ssize_t written = ::write(fd, cursor, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        cursor += written;
        left -= static_cast<size_t>(written);
    }
    // The flush must come before the rename; otherwise a crash could leave the target's name on a
    // file whose contents never reached the disk.
    ok = ok && ::fsync(fd) == 0;
    // mkstemp creates the file readable by its owner only. This call and close stand left of && so
    // they run even after an earlier failure, and the descriptor is released either way.
    ok = (::fchmod(fd, 0644) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(temp.c_str(), fullPath.c_str()) != 0) ok = false;
    // The new file may now win over one that a remembered name points to.
    if (ok) forgetResolvedPaths();
    if (!ok) {
        ::unlink(temp.c_str());
        log("could not replace %s: %s", fullPath.c_str(), std::strerror(errno));
    }
    return ok;
}

std::string FileUtils::keepAside(const std::string& path, int keep) const {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    const std::string prefix = path.substr(dir.size()) + ".bad-";
    std::vector<std::pair<unsigned long, std::string>> kept;  // the copies kept before, by number
    for (const std::string& name : listFiles(dir)) {
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        // At most nine digits are accepted, so stoul can neither overflow nor throw.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        kept.emplace_back(std::stoul(digits), name);
    }
    // Sorting is by number, because by name "bad-10" would come before "bad-2" and the wrong copy
    // would count as oldest.
    std::sort(kept.begin(), kept.end());
    const std::string target = dir + prefix + std::to_string(kept.empty() ? 1 : kept.back().first + 1);
    // The move comes before the removals, so a failed move costs none of the older copies.
    if (!renameFile(path, target)) return {};
    const size_t room = keep > 1 ? static_cast<size_t>(keep - 1) : 0;
    // With copies 1, 2 and 3 and keep at 3, the new file becomes number 4, room is 2, and only
    // copy 1 is removed. A keep of 1 or less removes the older copies and leaves just the new one.
    for (size_t i = 0; i + room < kept.size(); ++i) removeFile(dir + kept[i].second);
    return target;
}

int FileUtils::removeStaleTemporaries(const std::string& dir) const {
    static const long started = processStartSeconds();
    // Without a start time, leftovers cannot be told from writes in progress, so nothing is
    // removed.
    if (started < 0) return 0;
    const std::string folder = withSlash(dir);
    int removed = 0;
    for (const std::string& name : listFiles(folder)) {
        if (!isTemporaryName(name)) continue;
        struct stat info {};
        const std::string path = folder + name;
        // lstat looks at the entry itself, so a link is skipped, not followed. A file modified at
        // or after the start may belong to a write of this process and stays.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_mtime >= started) continue;
        if (removeFile(path)) ++removed;
    }
    if (removed > 0) log("removed %d temporary files of interrupted writes from %s", removed, folder.c_str());
    return removed;
}

std::vector<std::string> FileUtils::listFiles(const std::string& dir) const {
    std::vector<std::string> names;
    // resolve answers only for regular files, so a relative directory comes back empty and goes on
    // to the roots. The first root that has it is listed alone; the roots' contents are not
    // merged.
    std::string path = isAbsolute(dir) ? dir : resolve(dir);
    if (path.empty()) {
        for (const auto& root : roots_) {
            if (isDirectoryExist(root + dir)) {
                path = root + dir;
                break;
            }
        }
    }
    DIR* handle = path.empty() ? nullptr : ::opendir(path.c_str());
    if (!handle) return names;
    while (dirent* entry = ::readdir(handle)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(handle);
    // readdir promises no order; sorting gives callers the same sequence each time.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace eng
