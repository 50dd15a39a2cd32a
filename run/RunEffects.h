// The effect and end pieces that both play layers make the same way: the hit note's flying
// image with its streak, the tap burst, the tutorial ripple, the glide triangle, the light
// pillar, the glow pieces' wave flash, the revive burst, the life icons, the finish art and the
// fireworks. Positions are in the space of the parent given; every node removes itself when its
// last action ends, and only the flying images and their streaks are also held, retained, in
// the lists the caller keeps. `who` names the caller in the log lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

class MapObj;
namespace eng {
class MotionStreak;
class Node;
class Sprite;
}  // namespace eng

namespace runfx {

// The frame as a sprite; null, with a log line, when the frame is missing.
eng::Sprite* effectFrame(const std::string& frameName, const char* who);

// The frame as a sprite; an empty sprite, with a log line, when the frame is missing (`found`
// says which).
eng::Sprite* frameOrEmpty(const std::string& frameName, const char* who, bool* found = nullptr);

// Runs the cached animation `name` on `sprite`, then `then`, then removes the sprite. Without
// the animation (or with no name, for a picture that is missing) `then` follows at once (on the
// next frame), with a log line: a run never waits on missing art.
void animateThenRemove(eng::Sprite* sprite, const char* name, const char* who, std::function<void()> then);

// ---- The hit note's flight

// The flying image "note_2_1.png" at `at` on `layer` (z, tag, scale) and its streak on `holder`,
// shown at once or 0.2 s later; `fly` starts the image's flight. Both are retained in the lists,
// which stay in step: a streak without its texture is a plain one. False (nothing made) when
// the frame is missing.
bool launchNoteImage(eng::Node* layer, eng::Node* holder, eng::Vec2 at, int tag, int z, float scale,
                     bool showStreakLater, std::vector<eng::MotionStreak*>& streaks,
                     std::vector<eng::Sprite*>& images, const std::function<void(eng::Sprite*)>& fly,
                     const char* who);
// The 0.5 s flight of `image` to `target` (a sine-eased cubic Bézier whose second control point
// is (controlX, target.y)), and `landed` when it ends.
void flyNoteImage(eng::Sprite* image, eng::Vec2 target, float controlX, std::function<void()> landed);
// The end of a flight: the first streak with the image's tag and the image itself leave their
// lists and the scene.
void landNoteImage(eng::Sprite* image, std::vector<eng::MotionStreak*>& streaks, std::vector<eng::Sprite*>& images);
// Per frame while streaks fly: the holder 5 px down, the offset 5 px up, each streak on its
// image raised by the offset.
void followNoteImages(eng::Node* holder, int& offset, const std::vector<eng::MotionStreak*>& streaks,
                      const std::vector<eng::Sprite*>& images);
// Lets go of every flying image and streak.
void dropNoteImages(std::vector<eng::MotionStreak*>& streaks, std::vector<eng::Sprite*>& images);

// ---- Small effects

// The frame (the "_2" image of a barrier or ground) as a child at the centre of `piece`, tinted
// red (255, 0, 0); left out, with a log line, when the frame is missing.
void addRedBackground(eng::Node* piece, const std::string& frameName, const char* who);

// The tap particle "gaming/particle/tap.plist" at `at`.
void tapBurst(eng::Node* parent, eng::Vec2 at);
// The tutorial ripple "image/TouchEffect/click_ripple.png" at `at`, growing to 2 in 0.5 s.
void tutorialRipple(eng::Node* overlay, eng::Vec2 at, const char* who);
// The additive triangle "sanjiaox.png" on the ground at x + 100, growing to 1 and fading out.
void glideTriangle(eng::Node* bgRoot, float x, eng::Color3B color, const char* who);
// The additive light pillar "yuanzhu.png" at `at`.
void lightPillar(eng::Node* bgRoot, eng::Vec2 at, const char* who);

// The wave flash's wait for a piece at `position` of content height `height`, `unit` seconds a
// step: style 1 from the right (1.1 × visible width), 2 from the middle height, 3 from the ground
// top (142, in steps of 42 px). Negative for any other style: no flash. A piece without height
// flashes at once.
float waveDelay(int style, eng::Vec2 position, float height, float unit, eng::Size visible);
// The piece's flash: its may-colour mark off, the wait, a fade in and out, the mark back on.
void flashPiece(MapObj* piece, float delay, float fadeIn, float fadeOut);

// The 3-2-1 over a run: "diamond_mask.png" (z) and "resurrection_countdown_3.png" (z + 1) at
// `centre` on `layer`, the number turning to 2 and 1 a second apart; a second later both go and
// `then` runs.
void countdownOverlay(eng::Node* layer, eng::Vec2 centre, int z, const char* who, std::function<void()> then);

// ---- The end of a life and of a run

// The revive burst "reviveEffect.png" at `at` on `parent` (z): from scale 0.1 to 1.5, fading and
// turning 720° over 1.2 s.
void reviveBurst(eng::Node* parent, eng::Vec2 at, eng::Color3B color, int z, const char* who);
// The life icons after a life is lost: those below `lives` shown, a shown one above blinks out.
void loseLifeIcons(const std::vector<eng::Node*>& icons, int lives);
// The life icons after a life is won: a hidden one below `lives` is shown and blinks.
void gainLifeIcons(const std::vector<eng::Node*>& icons, int lives);

// The end art of `artLevel` (tags 1874 and 1875 on `bgRoot`, anchored bottom-left at its right
// edge, y 142) slides in after 0.8 s for 0.5 s; `arrived` runs when the main piece is in. When
// the main piece's frame is missing it is an empty sprite (log line), and with
// `arriveAtOnceWithoutArt` `arrived` runs at once instead of after the slide.
void finishArt(eng::Node* bgRoot, int artLevel, bool arriveAtOnceWithoutArt, std::function<void()> arrived,
               const char* who);
constexpr int kFinishArtTag = 1874;
constexpr int kFinishArtSecondTag = 1875;
// The finish's sequence on `layer`: every sound stopped; 2 s later `burst` every 0.1 s (timer
// `key`) with "effect/map_level_complete.mp3", stopped 0.5 s after that; `results` 4 s after the
// start.
void finishSequence(eng::Node* layer, const char* key, std::function<void(float)> burst,
                    std::function<void()> results);
// One firework, "gaming/particle/bang.plist", at a random place of the upper middle of the view.
void fireworkBurst(eng::Node* parent, eng::Size visible);

}  // namespace runfx
