// The expansion-file download screen: download and unpack progress reported by the Java side,
// which the JNI entries keep in ObbProgress (core/platform/ObbProgress.h).
#pragma once

#include <string>

#include "core/ui/BaseLayer.h"
#include "engine/ui/Widget.h"

namespace eng {
namespace ui {
class Button;
class LoadingBar;
class Text;
}  // namespace ui
}  // namespace eng

// The screen itself is a full-screen layer; unpacking done, it goes on to the headphone notice
// or to the loading scene of the current level. Owned by its parent.
class DownloadObbUI : public BaseLayer {
public:
    static constexpr int kStopButtonTag = 10;
    static constexpr int kRetryButtonTag = 11;

    static DownloadObbUI* create(bool toHeadphoneScene);
    ~DownloadObbUI() override;
    using eng::Layer::init;
    virtual bool init(bool toHeadphoneScene);

    void loadDownloadObbUI();
    void refreshDownUI(eng::Ref* sender);
    void downFailed(eng::Ref* sender);
    void initUnzipUI(eng::Ref* sender);
    void refreshUnzipUI(eng::Ref* sender);
    void unzipCompleted(eng::Ref* sender);
    void buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    // Calls into the Android side's expansion-file download class.
    void doDownLoad();
    static bool doPauseBT();
    static bool checkUnzipResState();
    static bool checkResState(int n);
    static void QueryResState(int n);
    static std::string getAssetPathFromOnDemand(int n);

protected:
    friend class eng::Creator;
    DownloadObbUI() = default;

private:
    bool toHeadphoneScene = false;
    eng::Node* loadRoot = nullptr;  // non-owning: widgets of the screen's own tree
    eng::Node* zipRoot = nullptr;
    eng::ui::Text* t_percentage = nullptr;
    eng::ui::Text* t_size = nullptr;
    eng::ui::Text* t_speed = nullptr;
    eng::ui::Text* t_tips = nullptr;
    eng::ui::Text* t_zipPercentage = nullptr;
    eng::ui::Button* btn_stop = nullptr;
    eng::ui::LoadingBar* loadingBar = nullptr;
    eng::Node* failureRoot = nullptr;
    eng::ui::Button* btn_failure = nullptr;
};
