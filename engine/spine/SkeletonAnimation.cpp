/*
 * Puts a skeleton on the scene graph by joining shared SkeletonData with a Skeleton for slots and
 * skins and an AnimationState for playback. The factories load the data first and build the node
 * from it; entering the scene schedules update(), which passes scaled time to the state. Most
 * other methods forward to one of the two parts, some recording the request in calls_ beforehand.
 * Drawing and the bounding box both rest on getSkeletonBounds(), which works from bone positions
 * and attachment sizes, so playing an animation does not move the box.
 */
#include "engine/spine/SkeletonAnimation.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {
namespace spine {

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& skeletonJson,
                                                         const std::string& atlasFile, float scale) {
    SkeletonData* data = SkeletonData::createFromJsonFile(skeletonJson, scale);
    if (!data) return nullptr;
    // A missing atlas is no reason to fail, since nothing is drawn from it.
    if (FileUtils::getInstance()->fullPathForFilename(atlasFile).empty()) {
        log("skeleton \"%s\": atlas \"%s\" not found; drawn as its bounds only", skeletonJson.c_str(),
            atlasFile.c_str());
    }
    return createWithData(data);
}

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& skeletonJson, Atlas* atlas,
                                                         float scale) {
    SkeletonData* data = SkeletonData::createFromJsonFile(skeletonJson, scale);
    if (!data) return nullptr;
    if (!atlas) log("skeleton \"%s\": no atlas; drawn as its bounds only", skeletonJson.c_str());
    return createWithData(data);
}

SkeletonAnimation* SkeletonAnimation::createWithData(SkeletonData* data) {
    return createWith<SkeletonAnimation>([&](SkeletonAnimation& made) { return made.initWithData(data); });
}

bool SkeletonAnimation::initWithData(SkeletonData* data) {
    // Must succeed before the node is used: methods such as update() and setSkin() go straight to
    // state_ and skeleton_ without a null check.
    if (!data || !Node::init()) return false;
    data->retain();
    data_ = data;
    skeleton_ = std::make_unique<Skeleton>(data);
    state_ = std::make_unique<AnimationState>(data);
    return true;
}

SkeletonAnimation::~SkeletonAnimation() {
    // The state and the skeleton point into the data, so they go before this node's own reference
    // is released. data_ is still null if initialisation failed.
    state_.reset();
    skeleton_.reset();
    if (data_) data_->release();
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    // Asks for the per-frame update() calls, without which the tracks would stand still.
    scheduleUpdate();
}

void SkeletonAnimation::update(float dt) {
    // This factor comes on top of the state's own time scale and the entry's: 0.5 here and 2 on an
    // entry play that entry at normal speed if the state's scale is 1.
    state_->update(dt * timeScale_);
}

TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    // Recorded before the name is looked up, so a request for an unknown animation is in the log
    // as well.
    calls_.push_back({"setAnimation", track, name, "", loop, 0});
    return state_->setAnimation(track, name, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    return state_->addAnimation(track, name, loop, delay);
}

TrackEntry* SkeletonAnimation::getCurrent(int track) const { return state_->getCurrent(track); }

void SkeletonAnimation::clearTracks() { state_->clearTracks(); }

void SkeletonAnimation::clearTrack(int track) { state_->clearTrack(track); }

void SkeletonAnimation::setMix(const std::string& from, const std::string& to, float duration) {
    calls_.push_back({"setMix", 0, from, to, false, duration});
    state_->setMix(from, to, duration);
}

void SkeletonAnimation::setTimeScale(float scale) {
    calls_.push_back({"setTimeScale", 0, "", "", false, scale});
    // Kept on the node and applied in update(); the AnimationState's own time scale is left as it
    // is.
    timeScale_ = scale;
}

float SkeletonAnimation::getMix(const std::string& from, const std::string& to) const {
    return state_->getMix(from, to);
}

void SkeletonAnimation::setToSetupPose() {
    calls_.push_back({"setToSetupPose", 0, "", "", false, 0});
    skeleton_->setToSetupPose();
}

void SkeletonAnimation::setSlotsToSetupPose() { skeleton_->setSlotsToSetupPose(); }

bool SkeletonAnimation::setSkin(const std::string& name) { return skeleton_->setSkin(name); }

Slot* SkeletonAnimation::findSlot(const std::string& name) { return skeleton_->findSlot(name); }

bool SkeletonAnimation::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    return skeleton_->setAttachment(slotName, attachmentName);
}

const Attachment* SkeletonAnimation::getAttachment(const std::string& slotName,
                                                   const std::string& attachmentName) const {
    // An unknown slot gives null; otherwise the skeleton looks in the current skin and then in the
    // default one.
    int index = data_->findSlotIndex(slotName);
    return index < 0 ? nullptr : skeleton_->getAttachment(index, attachmentName);
}

Rect SkeletonAnimation::getSkeletonBounds() const {
    // Bones in their setup pose, positions only: enough for a box that follows the art.
    std::vector<Vec2> boneWorld(data_->bones.size());
    // One pass is enough because the loader resolves a parent among bones already read, so its
    // index is lower. A bone without such a parent is placed from the skeleton's origin.
    for (size_t i = 0; i < data_->bones.size(); ++i) {
        const BoneData& b = data_->bones[i];
        Vec2 parent = b.parent >= 0 && b.parent < static_cast<int>(i) ? boneWorld[b.parent] : Vec2();
        boneWorld[i] = parent + Vec2(b.x, b.y);
    }
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (const Slot& slot : skeleton_->getSlots()) {
        const Attachment* a = slot.attachment;
        if (!a || a->width <= 0 || a->height <= 0) continue;
        Vec2 centre = boneWorld[slot.data->bone] + Vec2(a->x, a->y);
        // Half extents, with the sign of the scale dropped so a mirrored attachment keeps a
        // positive size: a width of 40 at scaleX -1.5 gives 30.
        float hw = a->width * std::abs(a->scaleX) / 2, hh = a->height * std::abs(a->scaleY) / 2;
        if (!any) {
            // The first attachment sets the box outright; growing it from the zeros above would
            // pull the origin into every box.
            minX = centre.x - hw, maxX = centre.x + hw, minY = centre.y - hh, maxY = centre.y + hh;
            any = true;
        } else {
            minX = std::min(minX, centre.x - hw), maxX = std::max(maxX, centre.x + hw);
            minY = std::min(minY, centre.y - hh), maxY = std::max(maxY, centre.y + hh);
        }
    }
    // With nothing to measure, the file's size is centred on the origin and stands on it: 200 by
    // 300 covers x from -100 to 100 and y from 0 to 300.
    if (!any) return Rect(-data_->size.width / 2, 0, data_->size.width, data_->size.height);
    Rect box(minX, minY, maxX - minX, maxY - minY);
    // Mirrors the box about the origin: one covering x from 10 to 50 has to start at -50, the
    // negated far edge. The width stays the same.
    if (skeleton_->flipX) box.origin.x = -box.getMaxX();
    if (skeleton_->flipY) box.origin.y = -box.getMaxY();
    return box;
}

Rect SkeletonAnimation::getBoundingBox() const {
    // Transforms the box into the parent's space, so it follows the node's own placement.
    return getNodeToParentTransform().apply(getSkeletonBounds());
}

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& nodeToCanvas) {
    Rect box = getSkeletonBounds();
    if (box.size.width <= 0 || box.size.height <= 0) return;
    Color4F tint = Renderer::tintOf(this);
    Color4F fill(tint.r, tint.g, tint.b, tint.a * 0.35f);
    renderer.getCanvas().fillRect(nodeToCanvas, box, fill);
    // A frame of two points, in the node's colour, so the box reads at any scale.
    float t = std::min(2.0f, std::min(box.size.width, box.size.height) / 2);
    // The frame has the node's full alpha, against 35 percent for the fill. Its thickness is at
    // most half the shorter side, so opposite strips do not overlap: a box 3 high gets strips of
    // 1.5.
    Color4F edge(tint.r, tint.g, tint.b, tint.a);
    Canvas& c = renderer.getCanvas();
    c.fillRect(nodeToCanvas, Rect(box.getMinX(), box.getMinY(), box.size.width, t), edge);
    c.fillRect(nodeToCanvas, Rect(box.getMinX(), box.getMaxY() - t, box.size.width, t), edge);
    // The side strips leave out the corners already covered by the two strips above, so a
    // translucent colour is not blended twice there.
    c.fillRect(nodeToCanvas, Rect(box.getMinX(), box.getMinY() + t, t, box.size.height - 2 * t), edge);
    c.fillRect(nodeToCanvas, Rect(box.getMaxX() - t, box.getMinY() + t, t, box.size.height - 2 * t), edge);
}

}  // namespace spine
}  // namespace eng
