/*
 * Turns platform touches from frame pixels into design points and passes them to the event
 * dispatcher. The four touch handlers differ only in the phase they give to forward(), which reads
 * frame, visible size and scale from the director on each call, so a resize applies from the next
 * touch. The view holds its own name and frame size; design resolution and visible area live in
 * the director, and the methods for them just pass through.
 */
#include "engine/input/GLView.h"

#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"

namespace eng {

namespace {

enum class Phase { Begin, Move, End, Cancel };

// The two lists run in parallel: framePoints[i] belongs to ids[i]. If their lengths differ the
// pairing can't be known, so the whole event is dropped rather than cut to the shorter list.
void forward(Phase phase, const std::vector<int>& ids, const std::vector<Vec2>& framePoints) {
    if (ids.size() != framePoints.size()) {
        log("GLView: %zu touch ids for %zu points: ignored", ids.size(), framePoints.size());
        return;
    }
    Director* director = Director::getInstance();
    const Size frame = director->getFrameSize();
    const Size visible = director->getVisibleSize();
    const float scaleX = director->getScaleX(), scaleY = director->getScaleY();
    // The visible area is centred in the frame.
    const float offsetX = (frame.width - visible.width * scaleX) / 2;
    const float offsetY = (frame.height - visible.height * scaleY) / 2;
    std::vector<EventDispatcher::TouchPoint> points;
    for (size_t i = 0; i < ids.size(); ++i) {
        // With a frame 1000 wide, a visible width of 400 and a scale of 2, the offset is (1000 -
        // 800) / 2 = 100, so a touch at x = 300 lands at (300 - 100) / 2 = 100. A touch in the
        // margin is not clamped: x = 50 gives -25. The y axis is scaled but not flipped here.
        points.push_back({ids[i], Vec2((framePoints[i].x - offsetX) / scaleX, (framePoints[i].y - offsetY) / scaleY)});
    }
    EventDispatcher* dispatcher = director->getEventDispatcher();
    switch (phase) {
        case Phase::Begin: dispatcher->handleTouchesBegin(points); break;
        case Phase::Move: dispatcher->handleTouchesMove(points); break;
        case Phase::End: dispatcher->handleTouchesEnd(points); break;
        case Phase::Cancel: dispatcher->handleTouchesCancel(points); break;
    }
}

}  // namespace

GLView* GLView::create(const std::string& viewName) {
    return createWithRect(viewName, Rect(0, 0, 1136, 640));
}

GLView* GLView::createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor) {
    return createAutoreleased<GLView>(viewName,
                                      Size(rect.size.width * frameZoomFactor, rect.size.height * frameZoomFactor));
}

bool GLView::init(const std::string& viewName, const Size& frameSize) {
    if (frameSize.width <= 0 || frameSize.height <= 0) return false;
    viewName_ = viewName;
    frameSize_ = frameSize;
    return true;
}

void GLView::setFrameSize(float width, float height) {
    frameSize_ = Size(width, height);
    // The director is told only when this is the view it uses, so resizing another view can't
    // disturb the touch mapping.
    if (Director::getInstance()->getOpenGLView() == this) Director::getInstance()->setFrameSize(width, height);
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    Director::getInstance()->setDesignResolutionSize(width, height, policy);
}

Size GLView::getDesignResolutionSize() const {
    return Director::getInstance()->getDesignResolutionSize();
}

Size GLView::getVisibleSize() const {
    return Director::getInstance()->getVisibleSize();
}

Vec2 GLView::getVisibleOrigin() const {
    return Director::getInstance()->getVisibleOrigin();
}

void GLView::handleTouchesBegin(const std::vector<int>& ids, const std::vector<Vec2>& framePoints) {
    forward(Phase::Begin, ids, framePoints);
}

void GLView::handleTouchesMove(const std::vector<int>& ids, const std::vector<Vec2>& framePoints) {
    forward(Phase::Move, ids, framePoints);
}

void GLView::handleTouchesEnd(const std::vector<int>& ids, const std::vector<Vec2>& framePoints) {
    forward(Phase::End, ids, framePoints);
}

void GLView::handleTouchesCancel(const std::vector<int>& ids, const std::vector<Vec2>& framePoints) {
    forward(Phase::Cancel, ids, framePoints);
}

}  // namespace eng
