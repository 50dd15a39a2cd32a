// The coming-soon popup of the unreleased role 11: while following is switched on it also
// invites the player to follow the WeChat official account (Chinese devices go on to the follow
// confirmation, others to the maker's Facebook page, the popup staying); while it is off it
// shows a fixed message and one button. Owned by the parent it is added to.
#pragma once

#include "core/ui/BaseLayer.h"
#include "engine/ui/Widget.h"

class ComingSoonUI : public BaseLayer {
public:
    static constexpr const char* kSceneFile = "GameMarketinPop.csb";
    static constexpr const char* kPicture = "evaluation_picture.png";

    static ComingSoonUI* create();
    // False (nothing to add) when the scene file cannot be loaded.
    bool init() override;
    void setText();
    void setBTEvents();
    void doBack();

    bool getIsCanTouch() const { return isCanTouch; }

protected:
    friend class eng::Creator;
    ComingSoonUI() = default;

private:
    void buttonEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    eng::Node* sceneNode = nullptr;  // non-owning: a child of this layer
    TouchFlag isCanTouch;
};
