// The view the app draws into: its name and frame (the screen, in pixels). Touches from the
// platform arrive here in frame pixels and go on to the event dispatcher in design points.
// Retained by the director once set.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"

namespace eng {

class GLView : public Ref {
public:
    static GLView* create(const std::string& viewName);
    static GLView* createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor = 1.0f);
    bool init(const std::string& viewName, const Size& frameSize);

    const std::string& getViewName() const { return viewName_; }
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    bool isOpenGLReady() const { return true; }
    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }

    // Frame pixels, y down from the top of the screen.
    void handleTouchesBegin(const std::vector<int>& ids, const std::vector<Vec2>& framePoints);
    void handleTouchesMove(const std::vector<int>& ids, const std::vector<Vec2>& framePoints);
    void handleTouchesEnd(const std::vector<int>& ids, const std::vector<Vec2>& framePoints);
    void handleTouchesCancel(const std::vector<int>& ids, const std::vector<Vec2>& framePoints);

protected:
    friend class Creator;
    GLView() = default;

private:
    std::string viewName_;
    Size frameSize_{1136, 640};
    bool ended_ = false;
};

}  // namespace eng
