// An empty layer kept beside the pause screen: nothing makes it, and its set-up and button
// handler do nothing. It keeps the visible size it was made at.
#pragma once

#include "core/ui/BaseLayer.h"
#include "engine/ui/Widget.h"

class GamePauseLayer : public BaseLayer {
public:
    static GamePauseLayer* create();
    bool init() override;
    void loadGamePauseUI() {}
    void buttonCallBack(eng::Ref* /*sender*/, eng::ui::Widget::TouchEventType /*type*/) {}
    const eng::Size& getVisibleSize() const { return visibleSize; }

protected:
    friend class eng::Creator;
    GamePauseLayer() = default;

private:
    eng::Size visibleSize;
};
