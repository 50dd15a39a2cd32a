// The rate dialog: asks whether the player enjoys the game, then invites a happy player to rate
// it on the store and an unhappy one to give feedback (which leads to the store too). Reached
// only through the gate `show`, which offers it at most once per 259201 s, and never again for
// this version once the player went to the store. Owned by the parent it is added to.
#pragma once

#include <cstdint>
#include <string>

#include "core/ui/BaseLayer.h"
#include "engine/ui/Widget.h"

class RateUI : public BaseLayer {
public:
    static constexpr const char* kSceneFile = "rate_ui.csb";
    static constexpr const char* kVersionKey = "KEY_RATE_VERSION";
    static constexpr const char* kEnableKey = "KEY_RATE_ENABLE";
    static constexpr const char* kLastTimeKey = "KEY_RATE_LAST_RATE_TIME";
    static constexpr const char* kStoreLink = "market://details?id=%s";
    // A button's action runs this long after its release, seconds.
    static constexpr float kActionDelay = 0.5f;

    // The gate: re-arms on a new version, then adds the dialog to `parent` at `z` when it is
    // due and stamps the showing; whether it did. Nothing while ads are off.
    static bool show(eng::Node* parent, int z);
    // Opens the app's store page and switches the dialog off until the next version.
    static void rateGame();
    // Opens the maker's developer page (a Chinese store's for Chinese devices).
    static void moreGame();

    // Builds the three steps; false (and nothing to add) when the scene file cannot be loaded.
    bool init() override;
    void initAskNode();
    void initRateNode();
    void initFeedbackNode();
    // Closes the dialog.
    void back();

    eng::Node* getAskNode() const { return askNode; }
    eng::Node* getRateNode() const { return rateNode; }
    eng::Node* getFeedbackNode() const { return feedbackNode; }

protected:
    friend class eng::Creator;
    RateUI() = default;

private:
    enum class Step { Ask, Rate, Feedback };
    eng::Node* loadStep(bool visible);
    // Names and titles one step's buttons and binds them to the step's handler.
    void setUpStep(eng::Node* node, Step step, const std::string& message, const char* upName,
                   const char* upTitle, const char* leftName, const char* leftTitle, const char* rightName,
                   const char* rightTitle);
    void buttonEvent(Step step, eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    // The action of a released button, or null for a name the step does not know.
    eng::Action* actionOf(Step step, const std::string& name);
    // Closes the dialog, then runs `then` (a static step that needs no dialog).
    eng::Action* closeThen(void (*then)());
    void showStep(eng::Node* next);

    eng::Node* askNode = nullptr;       // non-owning: children of this layer
    eng::Node* rateNode = nullptr;
    eng::Node* feedbackNode = nullptr;
};
