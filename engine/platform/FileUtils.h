// File access as the phone's engine gives it: read-only assets found through search paths,
// and a writable directory for what the game writes. A name's full path is looked up once and
// remembered until the roots, the search paths or the writable directory change, or a file is
// written, removed or renamed through this class.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Data.h"

namespace eng {

class FileUtils {
public:
    static FileUtils* getInstance();
    // Forgets roots, search paths and the writable directory (tests).
    static void destroyInstance();

    // The asset root (the phone's assets folder). Extra roots, searched before it, let a test
    // lay its own small fixture files over the sample assets. Roots and the writable directory
    // are stored absolute (a relative one is taken from the working directory now), so every
    // full path made from them is absolute.
    void setDefaultResourceRootPath(const std::string& dir);
    const std::string& getDefaultResourceRootPath() const { return roots_.back(); }
    void addResourceRootPath(const std::string& dir);  // searched before the earlier roots

    // Search paths relative to the roots (absolute ones are used as they are); a name is tried
    // under each search path in order, then under the root itself.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // Always ends in "/".
    void setWritablePath(const std::string& dir);
    const std::string& getWritablePath() const { return writablePath_; }

    // The full path of an asset; an absolute path that exists is returned as it is; an empty
    // string when nothing is found.
    std::string fullPathForFilename(const std::string& filename) const;

    bool isFileExist(const std::string& path) const;
    bool isDirectoryExist(const std::string& path) const;
    bool createDirectory(const std::string& path) const;  // with its parents
    bool removeFile(const std::string& path) const;
    bool renameFile(const std::string& from, const std::string& to) const;
    long getFileSize(const std::string& path) const;  // -1 when missing

    // Whole-file reads of an asset name or a path; null data when missing or empty.
    Data getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;

    // Replaces the file atomically: a temporary file beside it, flushed, then renamed over it.
    // On failure the old file stays as it was and false is returned.
    bool writeDataToFile(const Data& data, const std::string& fullPath) const;
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;
    static bool writeFileAtomically(const std::string& fullPath, const void* bytes, size_t size);

    // Moves a damaged file aside under a name of its own, "<path>.bad-<n>" (n one more than
    // any kept before), and removes the oldest kept copies beyond `keep`. Returns the new path,
    // or "" when the file could not be moved.
    std::string keepAside(const std::string& path, int keep = kKeptAside) const;
    static constexpr int kKeptAside = 3;

    // Removes from `dir` the temporary files of atomic writes ("<name>.tmp-XXXXXX") older than
    // this process: what writes cut short by a crash or a kill left. Returns how many went.
    int removeStaleTemporaries(const std::string& dir) const;

    // Names of the entries of a directory (no "." or ".."), sorted.
    std::vector<std::string> listFiles(const std::string& dir) const;

private:
    FileUtils();
    std::string resolve(const std::string& filename) const;
    std::string lookUp(const std::string& filename) const;
    // What the file system held may have changed: look every name up again.
    static void forgetResolvedPaths();

    std::vector<std::string> roots_;  // front = searched first
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    mutable std::unordered_map<std::string, std::string> resolved_;  // name -> full path found
};

}  // namespace eng
