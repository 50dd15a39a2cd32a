// Skeleton data read from a skeleton JSON file (bones, slots, skins with their attachments,
// animations with their durations, events), and the skeleton instance that poses it: the
// current skin, each slot's attachment, flip flags. Lengths are skeleton units; times seconds.
// SkeletonData is shared (reference counted); a Skeleton is owned by its SkeletonAnimation.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {
namespace spine {

struct BoneData {
    std::string name;
    int parent = -1;  // index, -1 for the root
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, length = 0;
};

struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    std::string attachmentName;  // the setup pose's attachment, empty for none
    Color4B color;
};

struct Attachment {
    std::string name;
    std::string type = "region";  // "region", "mesh", "boundingbox", ...
    std::string path;             // the atlas region, the name unless given
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
};

class Skin {
public:
    struct Entry {
        int slotIndex;
        std::string name;
        Attachment attachment;
    };
    explicit Skin(std::string name) : name_(std::move(name)) {}
    const std::string& getName() const { return name_; }
    void addAttachment(int slotIndex, const std::string& name, const Attachment& attachment);
    // Null when the skin has no attachment of that name for the slot.
    const Attachment* getAttachment(int slotIndex, const std::string& name) const;
    // In file order.
    const std::vector<Entry>& getEntries() const { return entries_; }

private:
    std::string name_;
    std::vector<Entry> entries_;
};

struct AnimationData {
    std::string name;
    float duration = 0;  // the time of its last key
    struct Event {
        float time;
        std::string name;
    };
    std::vector<Event> events;  // by time
};

class SkeletonData : public Ref {
public:
    // Null (and a log line) when the file is missing or is not a skeleton (no bone). A member of
    // the wrong type reads as its default and a bone, slot, skin or attachment that is no object
    // is skipped, with a log line. `scale` multiplies every length.
    static SkeletonData* createFromJsonFile(const std::string& file, float scale = 1);
    static SkeletonData* createFromJsonString(const std::string& json, float scale = 1,
                                              const std::string& nameForLog = "skeleton");

    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<Skin> skins;
    std::vector<AnimationData> animations;
    std::vector<std::string> eventNames;
    Size size;  // the skeleton's "width" and "height"
    std::string file;

    int findSlotIndex(const std::string& name) const;
    const Skin* findSkin(const std::string& name) const;
    const Skin* getDefaultSkin() const { return findSkin("default"); }
    const AnimationData* findAnimation(const std::string& name) const;

protected:
    friend class eng::Creator;
    SkeletonData() = default;
};

struct Slot {
    const SlotData* data = nullptr;
    const Attachment* attachment = nullptr;
    Color4B color;
};

class Skeleton {
public:
    explicit Skeleton(SkeletonData* data);
    ~Skeleton();
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    SkeletonData* getData() const { return data_; }
    std::vector<Slot>& getSlots() { return slots_; }
    const std::vector<Slot>& getSlots() const { return slots_; }
    Slot* findSlot(const std::string& name);

    // Null: no skin of its own (attachments come from the default skin).
    const Skin* getSkin() const { return skin_; }
    // False (and nothing changes) when there is no skin of that name. Slots that show the
    // setup attachment take the new skin's one of the same name.
    bool setSkin(const std::string& name);
    void setSkin(const Skin* skin);

    // The current skin's attachment, else the default skin's.
    const Attachment* getAttachment(int slotIndex, const std::string& name) const;
    // False when the slot or the attachment is unknown; an empty name clears the slot.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    void setToSetupPose() { setSlotsToSetupPose(); }
    void setSlotsToSetupPose();

    // Stored as 0 or 1, as the runtime does; non-zero reads as flipped.
    int flipX = 0;
    int flipY = 0;

private:
    SkeletonData* data_;  // retained
    std::vector<Slot> slots_;
    const Skin* skin_ = nullptr;
};

}  // namespace spine
}  // namespace eng
