// GameHelper: what the menus ask of the catalogue: level and role names, collection progress,
// the lottery prizes, the carousel cells, and the phone-uptime stamps.
#include <algorithm>

#include "core/media/GameGirlAnimation.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/tables/CollectionTables.h"
#include "core/ui/GameHelper.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Device.h"
#include "engine/spine/SkeletonAnimation.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace {

constexpr int kWorldLevel = 25;
// The two titles added to the world level's cover carry these tags so that the next fill of the
// same cell can find and remove them.
constexpr int kCoverWorldTitleTag = 98;
constexpr int kCoverWorldSubtitleTag = 99;
constexpr int kGirlTag = 12;

constexpr const char* kCellScreen = "carousel cell";


}  // namespace

std::string GameHelper::getLevelName(int levelId) {
    auto* row = LevelCollectionMsg::getInstance()->getLevelCollectionInfo(levelId);
    return row ? row->Music_Name : "";
}

std::string GameHelper::getRoleName(int roleId) {
    auto* row = RoleCollectionMsg::getInstance()->getRoleCollectionInfo(roleId);
    return row ? row->Role_Name : "";
}

void GameHelper::setMusicName(int first, eng::ui::Text* label, int offset) {
    if (!label) return;
    // Offset 3 stands for `first` itself. For offsets 1 to 5 one correction is enough: first 1
    // with offset 1 gives -1 and becomes 24, and first 24 with offset 5 gives 26 and becomes 1.
    // The tag and the name both take the corrected number, so they agree.
    int d = first + offset - 3;
    if (first < 3 && d <= 0) d += kLevelCount;
    else if (first >= 3 && d > kLevelCount) d -= kLevelCount;
    label->setTag(d);
    label->setString(getMusicName(d));
}

bool GameHelper::levelIsCollectionPlena(int levelId) {
    auto* row = LevelCollectionMsg::getInstance()->getLevelCollectionInfo(levelId);
    // A missing row answers false before the save data is asked. A Need_Number of 0 is reached
    // with no fragments at all.
    return row && UserData::getInstance()->getMusicCollection(levelId) >= row->Need_Number;
}

bool GameHelper::roleIsCollectionPlena(int roleId) {
    auto* row = RoleCollectionMsg::getInstance()->getRoleCollectionInfo(roleId);
    return row && UserData::getInstance()->getRoleCollection(roleId) >= row->Need_Number;
}

std::vector<RaffleRewardsInfo*> GameHelper::loadRewardsInfo() {
    std::vector<RaffleRewardsInfo*> rewards;
    RaffleRewardsMsg* table = RaffleRewardsMsg::getInstance();
    for (int id = 1; id < table->rowCount; ++id) {
        RaffleRewardsInfo* row = table->getRaffleInfo(id);
        // The first id without a row ends the list, so a gap in the table's ids would hide the
        // prizes after it.
        if (!row) break;
        // Level and role prizes are left out when their collection row is missing or needs 0
        // fragments. Rows of another Award_Type go in without a check.
        if (row->Award_Type == 1) {
            auto* level = LevelCollectionMsg::getInstance()->getLevelCollectionInfo(row->Level_ID);
            if (!level || level->Need_Number == 0) continue;
        } else if (row->Award_Type == 2) {
            auto* role = RoleCollectionMsg::getInstance()->getRoleCollectionInfo(row->Role_ID);
            if (!role || role->Need_Number == 0) continue;
        }
        rewards.push_back(row);
    }
    return rewards;
}

void GameHelper::setCdSpriteFram(int cell, eng::ui::Layout* cellLayout, int currentIndex) {
    // Indexed by cell, not sorted by distance: cells 0 to 4 run from two places before the current
    // level to two after it, while cells 5 and 6 hold the outer places, three before and three
    // after.
    static constexpr int kCellOffsets[7] = {-2, -1, 0, 1, 2, -3, 3};
    if (!cellLayout || cell < 0 || cell > 6) {
        eng::log("setCdSpriteFram: no cell %d to fill", cell);
        return;
    }
    // The remainder of a negative number is negative in C++, hence the added count and the second
    // remainder. Index 1 in cell 5 gives -2, then 23; index 24 in cell 6 gives 27, then 2.
    const int index = ((currentIndex + kCellOffsets[cell]) % kLevelCount + kLevelCount) % kLevelCount;
    const int level = getLevelIdAt(index);

    eng::Node* centerBg = findWidget<eng::Node>(cellLayout, "centerBg", kCellScreen);
    auto* cover = findWidget<eng::Sprite>(centerBg, "s_musicCenter", kCellScreen);
    eng::Node* shadow = findWidget<eng::Node>(centerBg, "cdLabelShadow", kCellScreen);
    eng::Node* isNew = findWidget<eng::Node>(centerBg, "s_new", kCellScreen);
    eng::Node* cdLabel = findWidget<eng::Node>(shadow, "cd_label", kCellScreen);
    auto* degree = findWidget<eng::Sprite>(cdLabel, "completion_degree", kCellScreen);
    auto* completion = findWidget<eng::ui::Text>(cdLabel, "T_Level_completion", kCellScreen);
    // Checked before the first change, so a cell that lacks one of these widgets keeps its earlier
    // content whole.
    if (!cover || !isNew || !cdLabel || !degree || !completion) return;
    // A cell is filled again as the carousel turns. What an earlier fill may have left, the new
    // mark and the world level's two titles, is cleared first, or it would show over the next
    // level's cover.
    isNew->setVisible(false);
    cover->removeChildByTag(kCoverWorldTitleTag);
    cover->removeChildByTag(kCoverWorldSubtitleTag);
    const float labelWidth = cdLabel->getContentSize().width;

    if (level == kWorldLevel) {
        cover->setTexture(formatString("res/common/wd_cover%d.png", UserData::getInstance()->worldCoverIndex));
        degree->setVisible(false);
        if (!GameHelper::isChinese()) completion->setFontName("res/fonts/font3.ttf");
        completion->setString(GameHelper::isChinese() ? "100+预备关卡" : "100+ Prep Levels");
        completion->setPositionX(labelWidth * 0.5f + 10);

        eng::Label* title = eng::Label::createWithTTF("WORLD LEVEL", "res/fonts/font3.ttf", 50);
        title->setAnchorPoint({0, 0.5f});
        title->setPosition({20, 44});
        title->enableOutline(eng::Color4B::BLACK, 2);
        cover->addChild(title, 0, kCoverWorldTitleTag);

        eng::Label* subtitle = GameHelper::isChinese() ? eng::Label::createWithTTF("精选随机关卡", "res/fonts/tswd.ttf", 26)
                                         : eng::Label::createWithTTF("SELECTED RANDOM", "res/fonts/font3.ttf", 26);
        if (GameHelper::isChinese()) subtitle->enableBold();
        subtitle->setAnchorPoint({0, 0.5f});
        subtitle->setPosition({20, 96});
        subtitle->enableOutline(eng::Color4B::BLACK, 1);
        cover->addChild(subtitle, 0, kCoverWorldSubtitleTag);
        // The world level ends here, with its new mark still hidden and no completion read from
        // the save data.
        return;
    }

    degree->setVisible(true);
    degree->setSpriteFrame("completion_degree.png");
    if (auto* row = LevelCollectionMsg::getInstance()->getLevelCollectionInfo(level)) {
        cover->setSpriteFrame(row->LevelImage + ".png");
    } else {
        eng::log("setCdSpriteFram: level %d has no collection row; its cover stays", level);
    }
    UserData* user = UserData::getInstance();
    const int mode = user->getUserMusicModel(level);
    int completed = user->getMusicCompletionOrModel(level, mode);
    // In mode 2 the level's "Completeness" record can be ahead of the stored completion. The
    // stored value is then raised to it, never lowered, so filling a cell may write to the save
    // data: with 40 stored and a record of 73, 73 is stored and shown.
    if (mode == 2) {
        const int best = user->getLevelDate(level, "Completeness");
        if (completed < best) {
            user->setMusicCompletionOrModel(level, mode, best, true);
            completed = best;
        }
    }
    // The cap is for display alone: a completion of 130 reads "100 %" and stays 130 in the save
    // data.
    completion->setString(formatString("%d %%", std::min(completed, 100)));
    completion->setPositionX(labelWidth * 0.75f);
    isNew->setVisible(user->getLevelIsNew(level));
}

void GameHelper::addGirlAnimation(int mode, eng::ui::Layout* cellLayout, int currentIndex) {
    if (!cellLayout) return;
    // Removes the animation of an earlier fill, which would otherwise stand under the new one or
    // beside a picture.
    cellLayout->removeChildByTag(kGirlTag);
    eng::Node* girl = findWidget<eng::Node>(cellLayout, "s_girl", kCellScreen);
    eng::Node* lock = findWidget<eng::Node>(cellLayout, "image_lock", kCellScreen);
    if (lock) lock->setLocalZOrder(2);
    int role = mode + currentIndex - 2;
    if (mode < 2 && role < 1) role += kLevelCount;
    else if (mode >= 2 && role > kLevelCount) role -= kLevelCount;
    if (lock) lock->setVisible(false);  // every role is open

    if (mode != 0) {
        const std::string picture = formatString("gaming/girl/girl_%d.png", role);
        // The picture node may be a Sprite or an ImageView, and each loads its texture through a
        // different call. A node of another kind is left as it is.
        if (auto* sprite = dynamic_cast<eng::Sprite*>(girl)) sprite->setTexture(picture);
        else if (auto* image = dynamic_cast<eng::ui::ImageView*>(girl)) image->loadTexture(picture);
        return;
    }
    if (girl) girl->setVisible(false);
    // Only roles with a skeleton get one; others show nothing rather than fail.
    if (eng::spine::SkeletonAnimation* animation = GameGirlAnimation::getInstance()->getGirlAnimation(role)) {
        animation->setPosition({cellLayout->getContentSize().width * 0.5f, 19});
        cellLayout->addChild(animation, 0, kGirlTag);
    }
}

bool GameHelper::isReachTime(long span, std::string key) {
    UserData* user = UserData::getInstance();
    const long last = user->getStartingUpBykey(key);
    const long now = static_cast<long>(__Platform::getHandsetStartingUpRunTime());
    // Three cases pass: no stamp yet (0), an uptime below the stamp, which means the phone has
    // restarted, and a full span gone by. With a span of 300 and a stamp of 1000, an uptime of
    // 1200 is refused, while 1300 and 50 pass. A refusal keeps the old stamp, so asking often does
    // not push the moment back.
    if (last != 0 && now >= last && now - last < span) return false;
    user->setStartingUpBykey(now, key);
    return true;
}

long GameHelper::getUserStartingUpTime() {
    // Wall clock minus uptime: a clock at 1000000 with 600 seconds of uptime gives 999400. The
    // result moves when the user changes the phone's clock, whereas the uptime stamps above do not
    // depend on that clock.
    return static_cast<long>(eng::Clock::seconds() - __Platform::getHandsetStartingUpRunTime());
}

bool GameHelper::isChinese() { return eng::Device::getCurrentLanguage() == eng::LanguageType::Chinese; }
