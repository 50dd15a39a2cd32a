// The file-cipher tool: a 600 × 300 developer window with a path box and two buttons that
// turn the file at the typed path between plain and enciphered form in place (through the
// routine the build's cipher tool uses). Reports nothing on screen; refusals are log lines.
// The desktop host opens it on request. Owned by its scene; keeps no state but its box.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/nodes/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"

namespace eng {
class Scene;
}

class EncryptUI : public eng::Layer {
public:
    static eng::Scene* createScene();
    static EncryptUI* create();
    ~EncryptUI() override;
    bool init() override;

    // The tool's window, 600 × 300.
    static eng::Size getFrameSize();
    void initUI();

    eng::ui::EditBox* getPathBox() const { return pathBox; }
    eng::ui::Button* getEncipherButton() const { return encipherButton; }
    eng::ui::Button* getDecipherButton() const { return decipherButton; }

protected:
    friend class eng::Creator;
    EncryptUI() = default;

private:
    eng::ui::Button* makeButton(const char* title, const eng::Vec2& centre);

    eng::ui::EditBox* pathBox = nullptr;        // non-owning: children of this layer
    eng::ui::Button* encipherButton = nullptr;
    eng::ui::Button* decipherButton = nullptr;
};
