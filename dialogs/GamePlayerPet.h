// The role portrait of the pause and results screens: the role's frames played in four runs
// with pauses between (one cycle 5.44 s) inside a ring turning 90° every 0.5 s, the whole
// node bobbing 10 points down and up in 0.8 s. Frames come from the sprite-frame cache
// ("player<id>_normal<1..4>_<101..>.png"); a missing one is left out with a log line. Times
// in seconds, offsets in points. Owned by the screen it is added to; it retains its frames.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace eng {
class Sprite;
class SpriteFrame;
}  // namespace eng

class GamePlayerPet : public eng::Node {
public:
    static constexpr float kFrameDelay = 0.08f;
    static constexpr float kPauseAfterRun = 0.5f;
    static constexpr float kRingTurnTime = 0.5f;
    static constexpr float kRingScale = 0.8f;
    static constexpr float kBobStepTime = 0.2f;
    static constexpr float kBobHeight = 10;
    static constexpr const char* kRingFile = "res/Player/kuang1.png";

    // `portraitId`: GameHelper::getRolePetId of the played role. Null when the set-up fails.
    static GamePlayerPet* create(int portraitId);
    // "player10_normal1_101.png" for (10, 1, 101).
    static std::string frameName(int portraitId, int part, int index);

    ~GamePlayerPet() override;
    bool init() override;
    void initPlayer();
    void initPlayerAnimation();
    void doNormal();

    eng::Sprite* getPortraitSprite() const { return portraitSprite; }
    eng::Sprite* getRing() const { return ring; }
    // The frames of one run, 1..4, in playing order.
    const std::vector<eng::SpriteFrame*>& getFrames(int part) const;

protected:
    friend class eng::Creator;
    explicit GamePlayerPet(int id) : portraitId(id) {}

private:
    void releaseFrames();

    int portraitId;
    eng::Sprite* portraitSprite = nullptr;  // non-owning: a child of this node
    eng::Sprite* ring = nullptr;            // non-owning: a child of this node
    std::vector<eng::SpriteFrame*> framesA;  // "_normal1_" 101..108, retained
    std::vector<eng::SpriteFrame*> framesB;  // "_normal2_" 101..116
    std::vector<eng::SpriteFrame*> framesC;  // "_normal3_" 101..108
    std::vector<eng::SpriteFrame*> framesD;  // "_normal4_" 101..111
};
