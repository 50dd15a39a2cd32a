/*
 * Sizes and places nodes from rules they carry, measured against their parent's content size. The
 * walk goes parent first, because a child's percentages and margins depend on the size its parent
 * has just been given. Within a node, size is settled before position, since alignment needs the
 * final width and height.
 */
#include "engine/ui/Helper.h"

#include "engine/scene/Node.h"

namespace eng {

namespace {

void layoutNode(Node* node, const Size& parent) {
    // A node without rules stays as it is, but layoutTree still descends into its children.
    auto* rules = dynamic_cast<const ui::LayoutRules*>(node->getUserObject());
    const SceneLayout* layout = rules ? rules->getSceneLayout() : nullptr;
    if (!layout) return;
    const SceneLayout& l = *layout;
    Size size = node->getContentSize();
    if (l.percentSizeX) size.width = parent.width * l.percentSize.x;
    if (l.percentSizeY) size.height = parent.height * l.percentSize.y;
    // Stretching comes after the percent size and so wins over it. A parent 400 wide with margins
    // 10 and 30 gives 360.
    if (l.stretchWidth) size.width = parent.width - l.left - l.right;
    if (l.stretchHeight) size.height = parent.height - l.top - l.bottom;
    if (size != node->getContentSize()) node->setContentSize(size);

    // Positions place the anchor; margins keep the box's edge where asked.
    Vec2 anchor = node->getAnchorPoint();
    // Alignment works on the scaled box, so the visible edge meets the margin.
    float w = size.width * node->getScaleX(), h = size.height * node->getScaleY();
    Vec2 at = node->getPosition();
    if (l.percentPositionX) at.x = parent.width * l.percentPosition.x;
    if (l.percentPositionY) at.y = parent.height * l.percentPosition.y;
    SceneLayout::Align ax = l.alignX, ay = l.alignY;
    // A stretched axis with no alignment is pinned to its left or bottom margin, which makes the
    // opposite margin come out right too.
    if (l.stretchWidth && ax == SceneLayout::Align::NONE) ax = SceneLayout::Align::START;
    if (l.stretchHeight && ay == SceneLayout::Align::NONE) ay = SceneLayout::Align::START;
    switch (ax) {
        case SceneLayout::Align::START: at.x = l.left + anchor.x * w; break;
        // Alignment replaces a percent position. Parent 400, right margin 20, width 100 and anchor
        // 0.5 give x = 330, putting the right edge at 380.
        case SceneLayout::Align::END: at.x = parent.width - l.right - (1 - anchor.x) * w; break;
        case SceneLayout::Align::CENTER: at.x = parent.width / 2 + (anchor.x - 0.5f) * w; break;
        case SceneLayout::Align::NONE: break;
    }
    switch (ay) {
        case SceneLayout::Align::START: at.y = l.bottom + anchor.y * h; break;
        case SceneLayout::Align::END: at.y = parent.height - l.top - (1 - anchor.y) * h; break;
        case SceneLayout::Align::CENTER: at.y = parent.height / 2 + (anchor.y - 0.5f) * h; break;
        case SceneLayout::Align::NONE: break;
    }
    node->setPosition(at);
}

void layoutTree(Node* node) {
    for (Node* child : node->getChildren()) {
        layoutNode(child, node->getContentSize());
        layoutTree(child);
    }
}

}  // namespace

void ui::Helper::doLayout(Node* root) {
    if (root) layoutTree(root);
}

}  // namespace eng
