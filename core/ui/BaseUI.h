// The base every screen shares through BaseLayer (and the leaderboard page through BaseNode):
// the screenshot behind the share features. No data, nothing virtual of its own.
#pragma once

#include <functional>
#include <string>

namespace eng {
class Node;
class RenderTexture;
}  // namespace eng

class BaseUI {
public:
    using SaveCallback = std::function<void(eng::RenderTexture*, const std::string& fullPath)>;

    // Covers the running scene with a busy overlay that takes every touch and, 0.8 s later,
    // renders `node` into the PNG `fileName` in the writable directory; `callback` receives the
    // render texture and the file's full path once the file is written. `node` is retained
    // until the capture has run, or until its overlay goes without running it. When nothing can
    // be captured or written, a log line says why and `failed`
    // runs instead (so the caller can give input back).
    void saveToFile(eng::Node* node, const std::string& fileName, SaveCallback callback,
                    std::function<void()> failed = {});
};
