/*
 * Turns skeleton JSON into SkeletonData and keeps the changing slot state of one skeleton in
 * Skeleton. Loading goes in a fixed order, bones, slots, skins, then animations, because slots
 * refer to bones by index and skins refer to slots by index. Names are resolved to indices while
 * reading. A Skeleton retains the data and holds pointers to its slots, skins and attachments, so
 * these must stay where they are while it lives. Attachments are looked up in the current skin
 * first and in the default skin after that.
 */
#include "engine/spine/SkeletonData.h"

#include <json/json.h>

#include <algorithm>
#include <cstdio>

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {
namespace spine {

namespace {

// The last key time anywhere in an animation's timelines; keys without a time stand at 0, and
// so do times out of a float's range (logged by the reads).
float lastKeyTime(const JsonReads& reads, const Json::Value& node) {
    float last = 0;
    if (node.isObject()) {
        for (const auto& name : node.getMemberNames()) {
            const Json::Value& child = node[name];
            // A "time" member that is not a number, such as an object that happens to have that
            // name, is searched like any other child. Keys at 0 and 0.5 in one timeline and 0.8 in
            // another give 0.8.
            if (name == "time" && child.isNumeric()) last = std::max(last, reads.toFloat(child, "a key time"));
            else last = std::max(last, lastKeyTime(reads, child));
        }
    } else if (node.isArray()) {
        for (const auto& child : node) last = std::max(last, lastKeyTime(reads, child));
    }
    return last;
}

Color4B parseColor(const std::string& hex) {
    unsigned v[4] = {255, 255, 255, 255};
    // Reads two digits per channel as long as a full pair is left: "ff8000" gives 255, 128, 0 and
    // keeps the alpha of 255. A pair that is not hexadecimal also leaves its channel at 255.
    for (size_t i = 0; i < 4 && i * 2 + 2 <= hex.size(); ++i) {
        std::sscanf(hex.c_str() + i * 2, "%2x", &v[i]);
    }
    return Color4B(uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), uint8_t(v[3]));
}

Attachment readAttachment(const JsonReads& reads, const std::string& name, const Json::Value& j, float scale) {
    Attachment a;
    a.name = name;
    a.type = reads.getString(j, "type", "region");
    // The image path falls back to the attachment's "name" and then to its key in the skin.
    a.path = reads.getString(j, "path", reads.getString(j, "name", name));
    // The load scale applies to positions and sizes; rotation and the attachment's own scale
    // factors are not lengths and stay as written.
    a.x = reads.getFloat(j, "x", 0) * scale;
    a.y = reads.getFloat(j, "y", 0) * scale;
    a.rotation = reads.getFloat(j, "rotation", 0);
    a.scaleX = reads.getFloat(j, "scaleX", 1);
    a.scaleY = reads.getFloat(j, "scaleY", 1);
    a.width = reads.getFloat(j, "width", 0) * scale;
    a.height = reads.getFloat(j, "height", 0) * scale;
    return a;
}

void readSkinAttachments(const JsonReads& reads, SkeletonData& data, Skin& skin, const Json::Value& bySlot, float scale) {
    if (!bySlot.isObject()) return;
    for (const auto& slotName : bySlot.getMemberNames()) {
        // Needs the slots to be read already. An unknown slot loses its attachments, but the rest
        // of the skin is still loaded.
        int slot = data.findSlotIndex(slotName);
        if (slot < 0) {
            log("skeleton \"%s\": skin \"%s\" names an unknown slot \"%s\"", data.file.c_str(),
                skin.getName().c_str(), slotName.c_str());
            continue;
        }
        const Json::Value& attachments = bySlot[slotName];
        if (!reads.isObject(attachments, "the attachments of slot \"" + slotName + "\"")) continue;
        for (const auto& attachmentName : attachments.getMemberNames()) {
            const Json::Value& attachment = attachments[attachmentName];
            if (!reads.isObject(attachment, "attachment \"" + attachmentName + "\"")) continue;
            skin.addAttachment(slot, attachmentName, readAttachment(reads, attachmentName, attachment, scale));
        }
    }
}

}  // namespace

// Keeps one entry per slot and name: adding the same pair again replaces the attachment in place.
void Skin::addAttachment(int slotIndex, const std::string& name, const Attachment& attachment) {
    for (auto& e : entries_) {
        if (e.slotIndex == slotIndex && e.name == name) {
            e.attachment = attachment;
            return;
        }
    }
    entries_.push_back({slotIndex, name, attachment});
}

const Attachment* Skin::getAttachment(int slotIndex, const std::string& name) const {
    for (const auto& e : entries_) {
        // Hands out the address of the stored attachment, not a copy, because Skeleton::setSkin()
        // recognises a skin's attachments by address.
        if (e.slotIndex == slotIndex && e.name == name) return &e.attachment;
    }
    return nullptr;
}

SkeletonData* SkeletonData::createFromJsonFile(const std::string& file, float scale) {
    auto* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(file);
    if (path.empty()) {
        log("skeleton \"%s\" not found", file.c_str());
        return nullptr;
    }
    // The resolved path becomes the data's file name and so appears in later log lines.
    return createFromJsonString(files->getStringFromFile(path), scale, path);
}

SkeletonData* SkeletonData::createFromJsonString(const std::string& json, float scale, const std::string& nameForLog) {
    Json::Value root;
    if (!parseJson(json, root) || !root.isObject()) {
        log("skeleton \"%s\": not a JSON object", nameForLog.c_str());
        return nullptr;
    }
    // Checked before any data is made, so a file of another kind ends here with one log line.
    if (!root["bones"].isArray() || root["bones"].empty()) {
        log("skeleton \"%s\": no bones", nameForLog.c_str());
        return nullptr;
    }
    const JsonReads reads(nameForLog);
    auto* data = createWith<SkeletonData>(NoSetUp());
    data->file = nameForLog;
    const Json::Value& skeleton = reads.getObject(root, "skeleton");
    data->size = Size(reads.getFloat(skeleton, "width", 0) * scale, reads.getFloat(skeleton, "height", 0) * scale);

    for (const auto& b : root["bones"]) {
        if (!reads.isObject(b, "a bone")) continue;
        BoneData bone;
        bone.name = reads.getString(b, "name");
        std::string parent = reads.getString(b, "parent");
        // Looks through the bones read so far, so a parent must come before its children in the
        // file. This gives the order getSkeletonBounds() relies on. If a name repeats, the last
        // bone with it is taken.
        for (size_t i = 0; i < data->bones.size(); ++i) {
            if (data->bones[i].name == parent) bone.parent = static_cast<int>(i);
        }
        bone.x = reads.getFloat(b, "x", 0) * scale;
        bone.y = reads.getFloat(b, "y", 0) * scale;
        bone.rotation = reads.getFloat(b, "rotation", 0);
        bone.scaleX = reads.getFloat(b, "scaleX", 1);
        bone.scaleY = reads.getFloat(b, "scaleY", 1);
        bone.length = reads.getFloat(b, "length", 0) * scale;
        data->bones.push_back(bone);
    }
    // The first check counts list items of any type: "bones": [1, 2] passes it, but both items are
    // skipped and nothing is left here.
    if (data->bones.empty()) {  // every slot stands on a bone
        log("skeleton \"%s\": no bones", nameForLog.c_str());
        return nullptr;  // the data made above goes with the pool
    }
    for (const auto& s : reads.getArray(root, "slots")) {
        if (!reads.isObject(s, "a slot")) continue;
        SlotData slot;
        slot.name = reads.getString(s, "name");
        // The index is the position in the stored list, not in the file, so skipped items leave no
        // gap. Skins and Skeleton use it directly to reach a slot.
        slot.index = static_cast<int>(data->slots.size());
        std::string bone = reads.getString(s, "bone");
        for (size_t i = 0; i < data->bones.size(); ++i) {
            if (data->bones[i].name == bone) slot.bone = static_cast<int>(i);
        }
        slot.attachmentName = reads.getString(s, "attachment");
        // A slot without a colour is opaque white, which leaves its attachment untinted.
        slot.color = parseColor(reads.getString(s, "color", "ffffffff"));
        data->slots.push_back(slot);
    }

    const Json::Value& skins = root["skins"];
    if (skins.isArray()) {  // newer layout: [{"name", "attachments"}]
        for (const auto& s : skins) {
            if (!reads.isObject(s, "a skin")) continue;
            // The skin is added first and then filled in place through back().
            data->skins.emplace_back(reads.getString(s, "name"));
            readSkinAttachments(reads, *data, data->skins.back(), reads.getObject(s, "attachments"), scale);
        }
    } else if (skins.isObject()) {  // older layout: {skin: {slot: {attachment: {...}}}}
        // In this layout the skin's value is the slot map itself, with no "attachments" level
        // between.
        for (const auto& name : skins.getMemberNames()) {
            if (!reads.isObject(skins[name], "skin \"" + name + "\"")) continue;
            data->skins.emplace_back(name);
            readSkinAttachments(reads, *data, data->skins.back(), skins[name], scale);
        }
    } else if (!skins.isNull()) {
        log("skeleton \"%s\": \"skins\" is neither a list nor an object: no skin", nameForLog.c_str());
    }

    if (root["events"].isObject()) data->eventNames = root["events"].getMemberNames();
    const Json::Value& animations = reads.getObject(root, "animations");
    for (const auto& name : animations.getMemberNames()) {
        const Json::Value& timelines = animations[name];
        if (!reads.isObject(timelines, "animation \"" + name + "\"")) continue;
        AnimationData animation;
        animation.name = name;
        // The longest timeline sets the length, and events count too: bone keys up to 1 and an
        // event at 1.2 give a duration of 1.2.
        animation.duration = lastKeyTime(reads, timelines);
        for (const auto& e : reads.getArray(timelines, "events")) {
            if (!reads.isObject(e, "an event of animation \"" + name + "\"")) continue;
            animation.events.push_back({reads.getFloat(e, "time", 0), reads.getString(e, "name")});
        }
        // AnimationState::advance() fires events in list order, so they are sorted by time. The
        // stable sort keeps events at the same time in file order.
        std::stable_sort(animation.events.begin(), animation.events.end(),
                         [](const AnimationData::Event& a, const AnimationData::Event& b) { return a.time < b.time; });
        data->animations.push_back(animation);
    }
    return data;
}

// The first slot with the name wins; -1 means there is none, and callers test for it before
// indexing.
int SkeletonData::findSlotIndex(const std::string& name) const {
    for (const auto& s : slots) {
        if (s.name == name) return s.index;
    }
    return -1;
}

const Skin* SkeletonData::findSkin(const std::string& name) const {
    for (const auto& s : skins) {
        if (s.getName() == name) return &s;
    }
    return nullptr;
}

// Track entries keep the returned pointer while they play, which is one reason AnimationState
// retains the data.
const AnimationData* SkeletonData::findAnimation(const std::string& name) const {
    for (const auto& a : animations) {
        if (a.name == name) return &a;
    }
    return nullptr;
}

Skeleton::Skeleton(SkeletonData* data) : data_(data) {
    data_->retain();
    // One Slot per SlotData in the same order, so a slot index from the data also fits slots_.
    // Each slot points into the data, which the reference taken above keeps alive.
    for (const auto& slotData : data_->slots) {
        Slot slot;
        slot.data = &slotData;
        slots_.push_back(slot);
    }
    setSlotsToSetupPose();
}

Skeleton::~Skeleton() {
    data_->release();
}

// Returns the live slot, so changes made through the pointer show in the skeleton. It is null for
// an unknown name.
Slot* Skeleton::findSlot(const std::string& name) {
    for (auto& s : slots_) {
        if (s.data->name == name) return &s;
    }
    return nullptr;
}

// An unknown name leaves the current skin and the slots as they were.
bool Skeleton::setSkin(const std::string& name) {
    const Skin* skin = data_->findSkin(name);
    if (!skin) {
        log("skeleton \"%s\": no skin \"%s\"", data_->file.c_str(), name.c_str());
        return false;
    }
    setSkin(skin);
    return true;
}

// Attachments change only where the new skin has a match. Passing null drops the skin but leaves
// what the slots show; setSlotsToSetupPose() then brings back the default skin's attachments.
void Skeleton::setSkin(const Skin* skin) {
    if (skin && !skin_) {
        // From no skin: slots showing their setup attachment take the new skin's one.
        for (auto& slot : slots_) {
            const std::string& name = slot.data->attachmentName;
            if (name.empty()) continue;
            // If the new skin has nothing under the setup name, the slot keeps its attachment,
            // usually one from the default skin.
            if (const Attachment* a = skin->getAttachment(slot.data->index, name)) slot.attachment = a;
        }
    } else if (skin && skin_) {
        // Between skins: attachments the old skin showed are swapped for the new skin's.
        for (const auto& e : skin_->getEntries()) {
            Slot& slot = slots_[e.slotIndex];
            // Comparing addresses tells whether the slot shows this very attachment of the old
            // skin. One of the same name from the default skin does not match and stays.
            if (slot.attachment == &e.attachment) {
                if (const Attachment* a = skin->getAttachment(e.slotIndex, e.name)) slot.attachment = a;
            }
        }
    }
    // Assigned last, since both branches above need to know the previous skin.
    skin_ = skin;
}

// A skin may hold only what differs: if "red" has a "body" but no "shadow", the shadow comes from
// the default skin. Null means neither has it.
const Attachment* Skeleton::getAttachment(int slotIndex, const std::string& name) const {
    if (skin_) {
        if (const Attachment* a = skin_->getAttachment(slotIndex, name)) return a;
    }
    const Skin* defaults = data_->getDefaultSkin();
    return defaults ? defaults->getAttachment(slotIndex, name) : nullptr;
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    Slot* slot = findSlot(slotName);
    if (!slot) return false;
    // An empty name is a valid request to show nothing, so it returns true.
    if (attachmentName.empty()) {
        slot->attachment = nullptr;
        return true;
    }
    const Attachment* a = getAttachment(slot->data->index, attachmentName);
    // A name that cannot be found leaves the slot showing what it had.
    if (!a) return false;
    slot->attachment = a;
    return true;
}

void Skeleton::setSlotsToSetupPose() {
    for (auto& slot : slots_) {
        slot.color = slot.data->color;
        // Goes through getAttachment(), so the setup pose respects the skin in use. A setup name
        // found in neither skin leaves the slot empty.
        slot.attachment = slot.data->attachmentName.empty()
                              ? nullptr
                              : getAttachment(slot.data->index, slot.data->attachmentName);
    }
}

}  // namespace spine
}  // namespace eng
