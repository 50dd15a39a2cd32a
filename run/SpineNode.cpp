/*
 * Gathers what a skeleton is built from, builds it once in init, then offers flipping and part
 * swapping on the result. The three constructors only fill source_ and take references; init turns
 * that into skeleton data, passes it to the base class and empties source_ whether or not it
 * succeeded. The flip and swap methods read the live skeleton without a null check, so they may be
 * called only on a node whose init returned true.
 */
#include "run/SpineNode.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

SpineNode* SpineNode::createWithData(eng::spine::SkeletonData* data) { return eng::create<SpineNode>(data); }

SpineNode* SpineNode::createWithFile(const std::string& skeletonFile, eng::spine::Atlas* atlas, float scale) {
    return eng::create<SpineNode>(skeletonFile, atlas, scale);
}

SpineNode* SpineNode::createWithFile(const std::string& skeletonFile, const std::string& atlasFile, float scale) {
    return eng::create<SpineNode>(skeletonFile, atlasFile, scale);
}

SpineNode::SpineNode(eng::spine::SkeletonData* data) {
    source_.data = data;
    // This reference is paired with the release in dropSource, so the caller may let go of its own
    // before init runs.
    if (data) data->retain();
}

SpineNode::SpineNode(const std::string& skeletonFile, eng::spine::Atlas* atlas, float scale) {
    source_.skeletonFile = skeletonFile;
    source_.atlas = atlas;
    if (atlas) atlas->retain();
    source_.scale = scale;
}

SpineNode::SpineNode(const std::string& skeletonFile, const std::string& atlasFile, float scale) {
    source_.skeletonFile = skeletonFile;
    source_.atlasFile = atlasFile;
    source_.atlasByFile = true;
    source_.scale = scale;
}

SpineNode::~SpineNode() { dropSource(); }

void SpineNode::dropSource() {
    if (source_.data) source_.data->release();
    if (source_.atlas) source_.atlas->release();
    // Resetting the struct clears both pointers, so the second call, from the destructor after
    // init, releases nothing twice.
    source_ = Source();
}

bool SpineNode::init() {
    eng::spine::SkeletonData* data = source_.data;
    // Ready-made data wins; the file is read only when no data was given and a file name was.
    if (!data && !source_.skeletonFile.empty()) {
        data = eng::spine::SkeletonData::createFromJsonFile(source_.skeletonFile, source_.scale);
        if (data && source_.atlasByFile &&
            eng::FileUtils::getInstance()->fullPathForFilename(source_.atlasFile).empty()) {
            eng::log("SpineNode \"%s\": atlas \"%s\" not found; drawn as its bounds only",
                     source_.skeletonFile.c_str(), source_.atlasFile.c_str());
        } else if (data && !source_.atlasByFile && !source_.atlas) {
            eng::log("SpineNode \"%s\": no atlas; drawn as its bounds only", source_.skeletonFile.c_str());
        }
    }
    if (!data) {
        eng::log("SpineNode: no skeleton data; no node");
        dropSource();
        return false;
    }
    // dropSource has to wait until after this call: the reference in source_ may be the last one
    // keeping the data alive.
    const bool made = initWithData(data);
    dropSource();
    return made;
}

bool SpineNode::isFlippedX() const { return getSkeleton()->flipX != 0; }

void SpineNode::setFlippedX(bool flipped) { getSkeleton()->flipX = flipped ? 1 : 0; }

bool SpineNode::isFlippedY() const { return getSkeleton()->flipY != 0; }

void SpineNode::setFlippedY(bool flipped) { getSkeleton()->flipY = flipped ? 1 : 0; }

bool SpineNode::replacementParts(const std::string& skinName, const std::string& slotName) {
    if (skinName.empty()) return false;
    eng::spine::Skeleton* skeleton = getSkeleton();
    const eng::spine::Skin* skin = getSkeletonData()->findSkin(skinName);
    if (!skin) return false;
    std::vector<eng::spine::Slot>& slots = skeleton->getSlots();
    eng::spine::Slot* slot = nullptr;
    const eng::spine::Attachment* part = nullptr;
    if (const eng::spine::Skin* current = skeleton->getSkin()) {
        for (const auto& entry : current->getEntries()) {
            // The negative test comes first because the cast would turn -1 into a huge index.
            if (entry.slotIndex < 0 || static_cast<size_t>(entry.slotIndex) >= slots.size()) continue;
            if (slots[static_cast<size_t>(entry.slotIndex)].data->name != slotName) continue;
            slot = &slots[static_cast<size_t>(entry.slotIndex)];
            // The first entry for the slot decides, and the search ends there even if the other
            // skin lacks it. An entry with slotIndex 3 and name "head" asks the other skin for its
            // "head" in slot 3.
            part = skin->getAttachment(entry.slotIndex, entry.name);
            break;
        }
    } else {
        for (eng::spine::Slot& candidate : slots) {
            if (candidate.data->name != slotName) continue;
            slot = &candidate;
            part = skin->getAttachment(candidate.data->index, candidate.data->attachmentName);
            break;
        }
    }
    // A skin without that attachment changes nothing, and says so.
    if (!slot || !part) return false;
    // Only the slot changes, not the skeleton's current skin, so a later swap again starts from
    // the current skin's entry name and not from the part put in here.
    slot->attachment = part;
    return true;
}
