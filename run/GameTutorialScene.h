// The frame of a tutorial screen: an empty layer with its scene. The run's tutorial is played
// inside the play layer; nothing opens this screen yet.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/nodes/Layer.h"
#include "engine/ui/Widget.h"

namespace eng {
class Scene;
}

class GameTutorialScene : public eng::Layer {
public:
    // A new scene holding one GameTutorialScene layer.
    static eng::Scene* createScene();
    static GameTutorialScene* create();
    ~GameTutorialScene() override;
    bool init() override;

    // Nothing yet.
    void loadGameTutorialUI() {}
    void buttonCallBack(eng::Ref* /*sender*/, eng::ui::Widget::TouchEventType /*type*/) {}

    const eng::Size& getVisibleSize() const { return visibleSize; }

protected:
    friend class eng::Creator;
    GameTutorialScene() = default;

private:
    eng::Size visibleSize;
};
