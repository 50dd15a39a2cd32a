// The red-packet promotion switch: offered only while the online gift switch is on and a
// promotion is configured.
#include "core/save/UserData.h"
#include "core/services/AVOSConfigMgr.h"
#include "core/services/UmengConfigMgr.h"
#include "engine/base/Log.h"

bool UserData::getIsCanShowTovaskRedPaper() {
    if (!UmengConfigMgr::getInstance()->isShowGift()) {
        eng::log(" ------------------- 后面配置不显示");
        return false;
    }
    if (AVOSConfigMgr::getInstance()->getIsShowRedpack()) {
        return readBool({"User", "isCanShowTovaskRedPaper"}, true);
    }
    eng::log(" ------------------- 后台没配置东西");
    return false;
}
