// The developer test scene: a scrollable list of titled buttons, each trying one service by
// hand (the community, a score report, the rate dialog, a screenshot, the two shares, a JSON
// write and read through the cipher, CSV reads and the ads of each network). No way back; the
// desktop host opens it on request. Owned by its scene.
#pragma once

#include <string>
#include <vector>

#include <json/value.h>

#include "core/ui/BaseLayer.h"
#include "engine/base/Geometry.h"
#include "engine/ui/Button.h"

namespace eng {
class Label;
class LayerColor;
class Scene;
}  // namespace eng

class RGameScene : public BaseLayer {
public:
    static eng::Scene* createScene();
    static RGameScene* create();
    ~RGameScene() override;
    bool init() override;

    // A button titled and named `title`, title font size 40, with `handler` on its touches.
    static eng::ui::Button* createButton(const eng::ui::Widget::ccWidgetTouchCallback& handler,
                                         const std::string& title);
    // Columns of ten: x = 0.25 w + 0.5 w × (index / 10), y from the layer's top down by h / 10.
    eng::Vec2 getButtonPositon(int index) const;

    // The titles, in list order.
    static const std::vector<std::string>& titles();

    // What "读json" read last (null before), kept for a look in a debugger or a test.
    const Json::Value& getJsonRead() const { return jsonRead; }
    eng::LayerColor* getTextOverlay() const { return textOverlay; }
    eng::Label* getTextLabel() const { return textLabel; }

protected:
    friend class eng::Creator;
    RGameScene() = default;
    // The rate dialog's gate (a seam for tests).
    virtual bool showRate(eng::Node* parent, int z);

private:
    void onButton(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void run(const std::string& title);
    void showText(const std::string& text);

    eng::Label* textLabel = nullptr;        // non-owning: a child of textOverlay
    eng::LayerColor* textOverlay = nullptr;  // non-owning: a child of this layer while it stands
    Json::Value jsonRead;
};
