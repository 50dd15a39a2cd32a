// Toggle and slider widgets. CheckBox: a background and a cross image (plus pressed and
// disabled variants); a click toggles it and reports SELECTED or UNSELECTED. Slider: a bar,
// an optional progress bar and a ball; pressing or dragging sets the percent (0..max) from the
// touch's x along the bar.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace eng::ui {

// Renderers appear here only as pointers, so this declaration is enough; code that calls into one
// must include its full header.
class Scale9Sprite;

// The normal background and cross each have their own sprite pointer, as do the pressed and
// disabled variants, so a change of look need not reload a texture.
class CheckBox : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using ccCheckBoxCallback = std::function<void(Ref*, EventType)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& backGround, const std::string& cross,
                            TextureResType type = TextureResType::LOCAL);
    // The second string here is the pressed background, while in the three-argument overload it is
    // the cross. All are plain strings, so a mix-up compiles without complaint.
    static CheckBox* create(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& cross, const std::string& backGroundDisabled,
                            const std::string& frontCrossDisabled, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& backGround, const std::string& backGroundSelected, const std::string& cross,
                      const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
                      TextureResType type = TextureResType::LOCAL);
    // Setting it from code reports nothing.
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // Holds one listener: a second call replaces the first, and an empty function removes it.
    void addEventListener(ccCheckBoxCallback callback) { callback_ = std::move(callback); }
    // A borrowed pointer: the widget goes on using the sprite, so callers must neither delete it
    // nor keep it beyond the widget's life.
    Scale9Sprite* getBackGroundRenderer() const { return background_; }
    Scale9Sprite* getFrontCrossRenderer() const { return cross_; }

protected:
    // The constructor is protected, so instances come from create(); the friend declaration lets
    // the shared creation helper reach it.
    friend class eng::Creator;
    CheckBox() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void releaseUpEvent() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    Size getContentNaturalSize() const override;

private:
    void layoutRenderers();
    Scale9Sprite* background_ = nullptr;  // non-owning: protected children
    Scale9Sprite* backgroundSelected_ = nullptr;
    Scale9Sprite* cross_ = nullptr;
    Scale9Sprite* backgroundDisabled_ = nullptr;
    Scale9Sprite* crossDisabled_ = nullptr;
    // Only the three optional images have a flag; the normal background and the cross have none.
    bool backgroundSelectedLoaded_ = false, backgroundDisabledLoaded_ = false, crossDisabledLoaded_ = false;
    bool selected_ = false;
    // Empty until a listener is set. Calling an empty std::function throws, so it has to be tested
    // before each report.
    ccCheckBoxCallback callback_;
};

class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
    using ccSliderCallback = std::function<void(Ref*, EventType)>;

    static Slider* create();
    // Covers the bar and the normal ball only; a progress image needs its own
    // loadProgressBarTexture call.
    static Slider* create(const std::string& barTexture, const std::string& normalBallTexture,
                          TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadBarTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const std::string& file, TextureResType type = TextureResType::LOCAL);
    // Clamped to 0..max; setting it from code reports nothing.
    void setPercent(int percent);
    // A value on the 0..max scale, not hundredths: with a maximum of 200, a result of 50 means a
    // quarter of the way.
    int getPercent() const { return percent_; }
    void setMaxPercent(int maxPercent);
    int getMaxPercent() const { return maxPercent_; }
    void addEventListener(ccSliderCallback callback) { callback_ = std::move(callback); }
    Scale9Sprite* getSlidBallRenderer() const { return ball_; }
    Scale9Sprite* getBarRenderer() const { return bar_; }
    Scale9Sprite* getProgressBarRenderer() const { return progress_; }

    // The slider takes all four touch stages because its value has to follow the finger between
    // press and release, whereas CheckBox needs just the release hook.
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    friend class eng::Creator;
    Slider() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;
    Size getContentNaturalSize() const override;

private:
    // The point is in world space, so it has to be brought into the bar's own space before its x
    // can be measured against the bar's width.
    void setPercentFromTouch(const Vec2& worldPoint);
    void notify(EventType type);
    void layoutRenderers();
    Scale9Sprite* bar_ = nullptr;  // non-owning: protected children
    Scale9Sprite* progress_ = nullptr;
    Scale9Sprite* ball_ = nullptr;
    // Whole steps only: with a maximum of 100 on a bar 300 points long, one step spans 3 points. A
    // larger maximum gives finer steps.
    int percent_ = 0;
    int maxPercent_ = 100;
    ccSliderCallback callback_;
};

}  // namespace eng::ui
