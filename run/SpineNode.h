// A skeleton node with flip accessors and a part swap: replacementParts shows in one slot the
// same-named attachment of another skin. Made from skeleton data, or from a skeleton file with
// its atlas (read or by file name) and a scale; the skeleton is loaded from those when the node
// is created. Nothing creates one yet. Owned by the scene graph.
#pragma once

#include <string>

#include "engine/spine/Atlas.h"
#include "engine/spine/SkeletonAnimation.h"
#include "engine/spine/SkeletonData.h"

class SpineNode : public eng::spine::SkeletonAnimation {
public:
    // Null (with a log line) when there is no data, or the skeleton file is missing or broken;
    // a missing atlas is logged and the skeleton still plays.
    static SpineNode* createWithData(eng::spine::SkeletonData* data);
    static SpineNode* createWithFile(const std::string& skeletonFile, eng::spine::Atlas* atlas, float scale = 1);
    static SpineNode* createWithFile(const std::string& skeletonFile, const std::string& atlasFile, float scale = 1);
    ~SpineNode() override;
    bool init() override;

    // The skeleton's flip flags (stored as 0 or 1; any other non-zero value reads as flipped).
    virtual bool isFlippedX() const;
    virtual void setFlippedX(bool flipped);
    virtual bool isFlippedY() const;
    virtual void setFlippedY(bool flipped);
    // Shows in slot `slotName` the attachment that skin `skinName` has under the name the slot
    // shows now: the current skin's entry for that slot, or without a current skin the slot's
    // setup attachment. False when the name is empty, the skin is unknown, the slot has no such
    // entry, or the skin lacks that attachment; the slot is then left as it was.
    virtual bool replacementParts(const std::string& skinName, const std::string& slotName);

protected:
    friend class eng::Creator;
    explicit SpineNode(eng::spine::SkeletonData* data);
    SpineNode(const std::string& skeletonFile, eng::spine::Atlas* atlas, float scale);
    SpineNode(const std::string& skeletonFile, const std::string& atlasFile, float scale);

private:
    // What init loads the skeleton from; let go of once it has.
    struct Source {
        eng::spine::SkeletonData* data = nullptr;  // retained
        std::string skeletonFile;
        eng::spine::Atlas* atlas = nullptr;  // retained
        std::string atlasFile;
        bool atlasByFile = false;
        float scale = 1;
    };
    void dropSource();

    Source source_;
};
