/*
 * Turns a JSON scene file into a tree of nodes, and the same file's timeline into an action that
 * can run on that tree. A builder walks the JSON depth first: it makes each node by its type,
 * applies the properties common to all types, then builds and attaches the children. A nested
 * scene file gets its own builder, which carries the chain of files above it so that a cycle can
 * be cut. Bad input is mostly logged and replaced by a default or an empty node; a null result is
 * for a file that can't be read or lacks the part asked for. Nodes and timeline are read
 * separately and meet only through the action tags stored on the nodes.
 */
#include "engine/scenefile/CSLoader.h"

#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/spine/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace eng {

namespace {

using ui::Widget;

// Nested files deeper than this are taken for a file that includes itself.
constexpr int kMaxNesting = 16;

// Fills root and path only as far as it gets: path is empty when the file is not found, and holds
// the resolved full path otherwise, even when parsing fails. Callers keep that full path for cycle
// checks and log messages. A file whose top level is an array or a plain value is refused too, so
// callers may index root by member name.
bool readDocument(const std::string& filename, Json::Value& root, std::string& path) {
    auto* files = FileUtils::getInstance();
    path = files->fullPathForFilename(filename);
    if (path.empty()) {
        log("CSLoader: scene file \"%s\" not found", filename.c_str());
        return false;
    }
    std::string errors;
    if (!parseJson(files->getStringFromFile(path), root, &errors) || !root.isObject()) {
        log("CSLoader: \"%s\" is not a scene file (%s)", filename.c_str(), errors.c_str());
        return false;
    }
    return true;
}

// One number stands for both axes, so "scale": 2 reads as (2, 2). A missing member arrives as null
// and gives the fallback silently; anything else, such as an array of three numbers, gives the
// fallback with a log line.
Vec2 vec2(const JsonReads& reads, const Json::Value& v, const char* what, const Vec2& fallback) {
    if (v.isArray() && v.size() == 2 && v[0].isNumeric() && v[1].isNumeric()) {
        return Vec2(v[0].asFloat(), v[1].asFloat());
    }
    if (v.isNumeric()) return Vec2(v.asFloat(), v.asFloat());
    if (!v.isNull()) log("\"%s\": member \"%s\" is not a number or a pair of numbers: read as its default", reads.file().c_str(), what);
    return fallback;
}

// Clamps before the cast, which would otherwise wrap: 300 becomes 255 here, not 44, and -5 becomes
// 0.
uint8_t byteOf(int value) { return uint8_t(std::clamp(value, 0, 255)); }

// Takes "#rrggbb" or an array of at least three numbers, so "#ff8000" and [255, 128, 0] are the
// same colour. Array elements past the third are ignored. Any other form, including a string that
// does not match, gives the fallback without a log line.
Color3B color3(const JsonReads& reads, const Json::Value& v, const char* what, const Color3B& fallback) {
    if (v.isString()) {
        unsigned r = 0, g = 0, b = 0;
        if (std::sscanf(v.asCString(), "#%02x%02x%02x", &r, &g, &b) == 3) return Color3B(uint8_t(r), uint8_t(g), uint8_t(b));
    }
    if (v.isArray() && v.size() >= 3) {
        std::string element = std::string("an element of \"") + what + "\"";
        return Color3B(byteOf(reads.toInt(v[0], element)), byteOf(reads.toInt(v[1], element)), byteOf(reads.toInt(v[2], element)));
    }
    return fallback;
}

// Only the exact word "frame" selects sprite frames; a missing or different "texType" means image
// files.
Widget::TextureResType resType(const JsonReads& reads, const Json::Value& node) {
    return reads.getString(node, "texType", "file") == "frame" ? Widget::TextureResType::PLIST
                                                               : Widget::TextureResType::LOCAL;
}

// Unknown words fall back to left here and to top in vAlign, so a misspelt alignment is not
// reported.
TextHAlignment hAlign(const std::string& s) {
    return s == "center" ? TextHAlignment::CENTER : s == "right" ? TextHAlignment::RIGHT : TextHAlignment::LEFT;
}

TextVAlignment vAlign(const std::string& s) {
    return s == "center" ? TextVAlignment::CENTER : s == "bottom" ? TextVAlignment::BOTTOM : TextVAlignment::TOP;
}

// Serves both axes: START is the low end of an axis, left or bottom, and END the high end, right
// or top. The words are not checked against the axis, and an unknown or empty word means no
// alignment.
SceneLayout::Align align(const std::string& s) {
    if (s == "left" || s == "bottom") return SceneLayout::Align::START;
    if (s == "right" || s == "top") return SceneLayout::Align::END;
    if (s == "center") return SceneLayout::Align::CENTER;
    return SceneLayout::Align::NONE;
}

// The image of a widget: "frame" names a sprite frame, "image" a file; the file's "texType"
// says which an unnamed reference ("normal", "background", ...) is.
struct ImageRef {
    // Empty when the file names no picture; the callers then skip loading a texture.
    std::string name;
    Widget::TextureResType type = Widget::TextureResType::LOCAL;
};

// "frame" wins when both members are present. An "image" can still mean a sprite frame if
// "texType" says so.
ImageRef imageOf(const JsonReads& reads, const Json::Value& j) {
    if (j.isMember("frame")) return {reads.getString(j, "frame"), Widget::TextureResType::PLIST};
    return {reads.getString(j, "image"), resType(reads, j)};
}

// Builds the nodes of one scene file. Each nested file gets a separate Builder, so that log lines
// name the file being read and the chain describes just one path of inclusion.
class Builder {
public:
    // The chain is taken by value and extended with this file, so a nested builder's additions
    // never reach its parent. The file must be given as a full path, because makeNested compares
    // chain entries with resolved paths.
    Builder(const std::string& file, std::vector<std::string> chain)
        : reads_(file), chain_(std::move(chain)) {
        chain_.push_back(file);
    }

    // Null when `j` is not a node (not an object).
    Node* build(const Json::Value& j) {
        if (!reads_.isObject(j, "a node")) return nullptr;
        std::string type = reads_.getString(j, "type", "Node");
        Node* node = make(type, j);
        // When a factory yields nothing, the node's children are dropped with it, since they would
        // have no parent.
        if (!node) return nullptr;
        // Runs before the children are built, and after make, so the common members override
        // whatever make has set on the same properties.
        applyCommon(node, j, type);
        for (const auto& child : reads_.getArray(j, "children")) {
            Node* built = build(child);
            // A child that can't be built is skipped and its siblings are still added.
            if (built) addChild(node, built, child);
        }
        return node;
    }

private:
    // The z order is read from the child's own JSON, not the parent's.
    void addChild(Node* parent, Node* child, const Json::Value& j) const {
        parent->addChild(child, reads_.getInt(j, "zOrder", 0));
    }

    std::string text(const Json::Value& j, const char* key, const std::string& fallback = "") const {
        return reads_.getString(j, key, fallback);
    }

    // Creates the node and sets only what is special to its type; position, size, name and the
    // like are left to applyCommon. The result can be null if a factory returns null, and build
    // checks for that.
    Node* make(const std::string& type, const Json::Value& j) {
        if (type == "Node") return Node::create();
        if (type == "Layer" || type == "Scene") return Layer::create();
        if (type == "LayerColor") {
            // Colour and opacity go in at creation, which is why applyCommon skips both for this
            // type.
            auto* layer = LayerColor::create(Color4B(color3(reads_, j["color"], "color", Color3B::WHITE),
                                                     byteOf(reads_.getInt(j, "opacity", 255))));
            return layer;
        }
        if (type == "Sprite") return makeSprite(j);
        if (type == "ImageView") return makeImageView(j);
        if (type == "Button") return makeButton(j);
        if (type == "Text") return makeText(j);
        if (type == "TextAtlas") {
            std::string start = text(j, "startChar", "0");
            return ui::TextAtlas::create(text(j, "text"), text(j, "charMap"), reads_.getInt(j, "itemWidth"),
                                         reads_.getInt(j, "itemHeight"), start);
        }
        if (type == "TextBMFont") {
            return ui::TextBMFont::create(text(j, "text"), text(j, "fntFile"));
        }
        if (type == "TextField") return makeTextField(j);
        if (type == "Layout" || type == "Panel") return makeLayout(j, ui::Layout::create());
        if (type == "ScrollView") return makeScrollView(j, ui::ScrollView::create());
        if (type == "ListView") {
            auto* list = ui::ListView::create();
            // The returned pointer is the list itself, so it is ignored; the typed pointer is kept
            // for the margin call below.
            makeScrollView(j, list);
            if (j.isMember("itemsMargin")) list->setItemsMargin(reads_.getFloat(j, "itemsMargin"));
            return list;
        }
        if (type == "PageView") return makeScrollView(j, ui::PageView::create());
        if (type == "CheckBox") {
            auto* box = ui::CheckBox::create();
            box->loadTextures(text(j, "background"), text(j, "backgroundSelected"), text(j, "cross"), "", "",
                              resType(reads_, j));
            box->setSelected(reads_.getBool(j, "selected", false));
            return box;
        }
        if (type == "Slider") {
            auto* slider = ui::Slider::create();
            Widget::TextureResType res = resType(reads_, j);
            // Each picture is loaded only when named, and all three share the one "texType".
            if (j.isMember("bar")) slider->loadBarTexture(text(j, "bar"), res);
            if (j.isMember("progressBar")) slider->loadProgressBarTexture(text(j, "progressBar"), res);
            if (j.isMember("ball")) slider->loadSlidBallTextureNormal(text(j, "ball"), res);
            slider->setPercent(reads_.getInt(j, "percent", 0));
            return slider;
        }
        if (type == "LoadingBar") {
            ImageRef image = imageOf(reads_, j);
            auto* bar = image.name.empty() ? ui::LoadingBar::create()
                                           : ui::LoadingBar::create(image.name, image.type, reads_.getFloat(j, "percent", 100));
            if (bar && text(j, "direction", "left") == "right") bar->setDirection(ui::LoadingBar::Direction::RIGHT);
            return bar;
        }
        if (type == "Particle") {
            Node* particle = ParticleSystemQuad::create(text(j, "file"));
            return particle ? particle : Node::create();  // a missing effect leaves an empty node
        }
        if (type == "ProjectNode") return makeNested(j);
        if (type == "Skeleton") return makeSkeleton(j);
        log("CSLoader: \"%s\": unknown node type \"%s\", built as a plain node", reads_.file().c_str(), type.c_str());
        return Node::create();
    }

    // "frame" is tried first, and "image" only when there is no "frame" member; a frame that fails
    // does not fall back to the image. Either failure ends in an empty sprite, so the calls below
    // have an object to work on.
    Node* makeSprite(const Json::Value& j) {
        Sprite* sprite = nullptr;
        if (j.isMember("frame")) sprite = Sprite::createWithSpriteFrameName(text(j, "frame"));
        else if (j.isMember("image")) sprite = Sprite::create(text(j, "image"));
        if (!sprite) {
            // A sprite that names no picture is allowed and stays quiet; only a named picture that
            // failed to load is logged.
            if (j.isMember("frame") || j.isMember("image")) {
                log("CSLoader: \"%s\": sprite \"%s\" has no picture", reads_.file().c_str(), text(j, "name").c_str());
            }
            sprite = Sprite::create();
        }
        if (text(j, "blend") == "additive") sprite->setBlendFunc(BlendFunc::ADDITIVE);
        sprite->setFlippedX(reads_.getBool(j, "flipX", false));
        sprite->setFlippedY(reads_.getBool(j, "flipY", false));
        return sprite;
    }

    Node* makeImageView(const Json::Value& j) {
        ImageRef image = imageOf(reads_, j);
        auto* view = ui::ImageView::create();
        if (!image.name.empty()) view->loadTexture(image.name, image.type);
        applyScale9(view, j);
        return view;
    }

    // A template because it needs just setScale9Enabled and setCapInsets from the widget; it is
    // used for image views and buttons. Cap insets are optional, and an array that does not have
    // exactly four elements leaves the widget's own insets in place.
    template <typename W>
    void applyScale9(W* widget, const Json::Value& j) const {
        if (!reads_.getBool(j, "scale9", false)) return;
        widget->setScale9Enabled(true);
        const Json::Value& insets = reads_.getArray(j, "capInsets");
        if (insets.size() == 4) {
            const std::string element = "an element of \"capInsets\"";
            widget->setCapInsets(Rect(reads_.toFloat(insets[0], element), reads_.toFloat(insets[1], element),
                                      reads_.toFloat(insets[2], element), reads_.toFloat(insets[3], element)));
        }
    }

    Node* makeButton(const Json::Value& j) {
        Widget::TextureResType type = resType(reads_, j);
        auto* button = ui::Button::create();
        button->loadTextures(text(j, "normal"), text(j, "pressed"), text(j, "disabled"), type);
        applyScale9(button, j);
        // The title setters run only for members that are present, so a button otherwise keeps its
        // own defaults.
        if (j.isMember("text")) button->setTitleText(text(j, "text"));
        if (j.isMember("font")) button->setTitleFontName(text(j, "font"));
        if (j.isMember("fontSize")) button->setTitleFontSize(reads_.getFloat(j, "fontSize"));
        if (j.isMember("textColor")) button->setTitleColor(color3(reads_, j["textColor"], "textColor", Color3B::WHITE));
        return button;
    }

    Node* makeText(const Json::Value& j) {
        auto* label = ui::Text::create(text(j, "text"), text(j, "font", "Arial"), reads_.getFloat(j, "fontSize", 20));
        // The text colour is always opaque; transparency comes from the "opacity" member, handled
        // in applyCommon.
        if (j.isMember("textColor")) label->setTextColor(Color4B(color3(reads_, j["textColor"], "textColor", Color3B::WHITE), 255));
        if (j.isMember("hAlign")) label->setTextHorizontalAlignment(hAlign(text(j, "hAlign")));
        if (j.isMember("vAlign")) label->setTextVerticalAlignment(vAlign(text(j, "vAlign")));
        if (j.isMember("areaSize")) {
            // A single number gives a square area, so 200 means 200 by 200; a malformed value
            // gives 0 by 0.
            Vec2 area = vec2(reads_, j["areaSize"], "areaSize", Vec2());
            label->setTextAreaSize(Size(area.x, area.y));
        }
        return label;
    }

    Node* makeTextField(const Json::Value& j) {
        auto* field = ui::TextField::create(text(j, "placeholder"), text(j, "font", "Arial"), reads_.getFloat(j, "fontSize", 20));
        if (j.isMember("text")) field->setString(text(j, "text"));
        if (j.isMember("maxLength")) {
            field->setMaxLengthEnabled(true);
            field->setMaxLength(reads_.getInt(j, "maxLength"));
        }
        if (reads_.getBool(j, "password", false)) field->setPasswordEnabled(true);
        return field;
    }

    // Takes a view made by the caller so that scroll, list and page views share this code, and
    // passes it on to makeLayout for the background and clipping members.
    Node* makeScrollView(const Json::Value& j, ui::ScrollView* view) {
        makeLayout(j, view);
        // The direction is set even when the file names none, so all three kinds of view are
        // vertical by default; an unknown word also means vertical.
        std::string direction = text(j, "direction", "vertical");
        view->setDirection(direction == "horizontal" ? ui::ScrollView::Direction::HORIZONTAL
                           : direction == "both"     ? ui::ScrollView::Direction::BOTH
                                                     : ui::ScrollView::Direction::VERTICAL);
        if (j.isMember("bounce")) view->setBounceEnabled(reads_.getBool(j, "bounce"));
        if (j.isMember("innerSize")) {
            Vec2 inner = vec2(reads_, j["innerSize"], "innerSize", Vec2());
            view->setInnerContainerSize(Size(inner.x, inner.y));
        }
        return view;
    }

    Node* makeLayout(const Json::Value& j, ui::Layout* layout) {
        // "backgroundOpacity" has an effect only together with "backgroundColor".
        if (j.isMember("backgroundColor")) {
            layout->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
            layout->setBackGroundColor(color3(reads_, j["backgroundColor"], "backgroundColor", Color3B::WHITE));
            layout->setBackGroundColorOpacity(byteOf(reads_.getInt(j, "backgroundOpacity", 255)));
        }
        if (j.isMember("backgroundImage")) {
            layout->setBackGroundImage(text(j, "backgroundImage"), resType(reads_, j));
        }
        if (reads_.getBool(j, "clipping", false)) layout->setClippingEnabled(true);
        return layout;
    }

    // The nested file's root node itself is returned, with no wrapper. applyCommon therefore runs
    // on it twice, first with the nested file's members and then with those of the ProjectNode
    // entry. Name, tag, position, rotation, visibility and the cascade flags come from the second
    // run even when absent there: a nested root at (10, 20) moves to (0, 0) if the entry has no
    // position. Anchor, size, scale, opacity and colour change only when the entry gives them.
    // Failures return an empty node, so the entry's own children survive.
    Node* makeNested(const Json::Value& j) {
        std::string nested = text(j, "file");
        // The chain includes the current file: the outermost builder holds 1 entry and the
        // sixteenth nested level holds 17, so that level is still built but may not nest further.
        // Checked before the file is read, to avoid parsing it for nothing.
        if (chain_.size() > size_t(kMaxNesting)) {
            log("CSLoader: \"%s\" nests scene files too deeply at \"%s\"", reads_.file().c_str(), nested.c_str());
            return Node::create();
        }
        Json::Value root;
        std::string path;
        if (!readDocument(nested, root, path)) return Node::create();
        // Compares resolved paths, so two spellings of one file still match. Only files above this
        // one count; the same file used twice side by side is not a cycle.
        if (std::find(chain_.begin(), chain_.end(), path) != chain_.end()) {
            // Cut at once: a file that includes itself twice would otherwise build 2^16 copies.
            log("CSLoader: \"%s\" nests scene files too deeply at \"%s\" (it includes itself)", reads_.file().c_str(),
                nested.c_str());
            return Node::create();
        }
        Builder inner(path, chain_);
        // A missing "root" is a null value here, which build refuses, giving the empty node below.
        Node* node = inner.build(root["root"]);
        if (!node) return Node::create();
        if (reads_.getBool(j, "autoPlay", false)) {
            // Reads and parses the nested file a second time. Null when it has no timeline, in
            // which case the node simply does not animate.
            if (ActionTimeline* timeline = CSLoader::createTimeline(nested)) {
                node->runAction(timeline);
                timeline->gotoFrameAndPlay(0, true);
            }
        }
        return node;
    }

    // "file" is a base name: "hero" gives hero.json and hero.atlas, and "json" or "atlas" replaces
    // either one alone. Without a skeleton an empty node keeps the place in the tree.
    Node* makeSkeleton(const Json::Value& j) {
        std::string base = text(j, "file");
        std::string json = text(j, "json", base + ".json");
        std::string atlas = text(j, "atlas", base + ".atlas");
        auto* skeleton = spine::SkeletonAnimation::createWithJsonFile(json, atlas, reads_.getFloat(j, "skeletonScale", 1));
        if (!skeleton) return Node::create();
        if (j.isMember("skin")) skeleton->setSkin(text(j, "skin"));
        // Plays on track 0, looping unless the file says otherwise.
        if (j.isMember("animation")) skeleton->setAnimation(0, text(j, "animation"), reads_.getBool(j, "loop", true));
        return skeleton;
    }

    // Some members are written always, with a default, and others only when present. The
    // difference matters for nested files, whose root has already been through here once: a
    // guarded member keeps its earlier value, an unguarded one is reset.
    void applyCommon(Node* node, const Json::Value& j, const std::string& type) const {
        auto* widget = dynamic_cast<Widget*>(node);
        node->setName(text(j, "name"));
        node->setTag(reads_.getInt(j, "tag", Node::INVALID_TAG));
        // Plain nodes and container types default to the lower left corner; other types keep the
        // anchor they were created with. ProjectNode is not in the list, so a nested root keeps
        // its own anchor.
        if (j.isMember("anchor")) node->setAnchorPoint(vec2(reads_, j["anchor"], "anchor", node->getAnchorPoint()));
        else if (type == "Node" || type == "Layout" || type == "Panel" || type == "ListView" ||
                 type == "ScrollView" || type == "PageView") {
            node->setAnchorPoint(Vec2::ZERO);
        }
        if (j.isMember("size")) {
            Vec2 size = vec2(reads_, j["size"], "size", Vec2());
            // Must come before the size is set: the widget is told to stop fitting its size to its
            // content, so that the size from the file counts. Layout and Panel skip the call.
            if (widget && type != "Layout" && type != "Panel") widget->ignoreContentAdaptWithSize(false);
            node->setContentSize(Size(size.x, size.y));
        }
        node->setPosition(vec2(reads_, j["position"], "position", Vec2()));
        if (j.isMember("scale")) {
            Vec2 scale = vec2(reads_, j["scale"], "scale", Vec2(1, 1));
            node->setScale(scale.x, scale.y);
        }
        node->setRotation(reads_.getFloat(j, "rotation", 0));
        node->setVisible(reads_.getBool(j, "visible", true));
        if (type != "LayerColor") {
            if (j.isMember("opacity")) node->setOpacity(byteOf(reads_.getInt(j, "opacity", 255)));
            if (j.isMember("color")) node->setColor(color3(reads_, j["color"], "color", Color3B::WHITE));
        }
        // Widgets and layers pass opacity and colour on to their children unless the file says
        // otherwise; other nodes do not. This tests the real class, so a nested root is judged by
        // what it is, not by "ProjectNode".
        bool cascades = widget || dynamic_cast<Layer*>(node);
        node->setCascadeOpacityEnabled(reads_.getBool(j, "cascadeOpacity", cascades));
        node->setCascadeColorEnabled(reads_.getBool(j, "cascadeColor", cascades));
        if (widget && j.isMember("touch")) widget->setTouchEnabled(reads_.getBool(j, "touch"));

        int actionTag = reads_.getInt(j, "actionTag", -1);
        const Json::Value& layout = reads_.getObject(j, "layout");
        // Data is attached only when there is a tag or a layout to hold; with a layout alone the
        // tag stays -1. The user object is the place where the timeline looks for the tag, so
        // other code must not overwrite it. On a nested root, a new object here replaces the one
        // from the nested file, tag and layout together.
        if (actionTag >= 0 || layout.isObject()) {
            SceneNodeData* data = SceneNodeData::create(actionTag);
            if (layout.isObject()) readLayout(layout, *data);
            node->setUserObject(data);
        }
    }

    // One of a pair of percents: a number, or null for "not set on this axis".
    float percent(const Json::Value& v, const char* what, bool& isSet) const {
        // The flag, not the returned number, tells whether the axis is set: [0.5, null] sets x to
        // 0.5 and leaves y unset, while [0.5, 0] sets y to zero.
        isSet = v.isNumeric();
        return reads_.toFloat(v, std::string("an element of \"") + what + "\"");
    }

    // Only records the values; no node is moved or resized here. Layout depends on the finished
    // tree, so createNode runs it at the end.
    void readLayout(const Json::Value& l, SceneNodeData& data) const {
        data.hasLayout = true;
        SceneLayout& out = data.layout;
        const Json::Value& position = reads_.getArray(l, "percentPosition");
        // An array of any other length leaves both axes as SceneLayout initialises them; the same
        // holds for "percentSize".
        if (position.size() == 2) {
            out.percentPosition = Vec2(percent(position[0], "percentPosition", out.percentPositionX),
                                       percent(position[1], "percentPosition", out.percentPositionY));
        }
        const Json::Value& size = reads_.getArray(l, "percentSize");
        if (size.size() == 2) {
            out.percentSize = Vec2(percent(size[0], "percentSize", out.percentSizeX),
                                   percent(size[1], "percentSize", out.percentSizeY));
        }
        out.stretchWidth = reads_.getBool(l, "stretchWidth", false);
        out.stretchHeight = reads_.getBool(l, "stretchHeight", false);
        const Json::Value& m = reads_.getObject(l, "margin");
        out.left = reads_.getFloat(m, "left", 0);
        out.right = reads_.getFloat(m, "right", 0);
        out.top = reads_.getFloat(m, "top", 0);
        out.bottom = reads_.getFloat(m, "bottom", 0);
        out.alignX = align(text(l, "alignX"));
        out.alignY = align(text(l, "alignY"));
    }

    // Holds the file name used in log lines.
    JsonReads reads_;
    std::vector<std::string> chain_;  // the files being built, outermost first
};

}  // namespace

SceneNodeData* SceneNodeData::create(int actionTag) {
    return createWith<SceneNodeData>(NoSetUp(), actionTag);
}

// Returns null when the file can't be read or has no root object, unlike nested files, which
// become empty nodes. The file's own timeline is not started; callers get it from createTimeline
// and run it themselves.
Node* CSLoader::createNode(const std::string& filename) {
    Json::Value root;
    std::string path;
    if (!readDocument(filename, root, path)) return nullptr;
    if (!root["root"].isObject()) {
        log("CSLoader: \"%s\" has no \"root\" node", filename.c_str());
        return nullptr;
    }
    // Starts the chain with the resolved path and nothing above it.
    Builder builder(path, {});
    Node* node = builder.build(root["root"]);
    // Runs once for the whole tree. Nested files go through Builder and not through this function,
    // so their nodes are laid out here too, after they have been attached to their parents.
    if (node) ui::Helper::doLayout(node);
    return node;
}

// Independent of createNode: it parses the file anew and touches no node. The action returned is
// neither running nor playing; the caller runs it on a node and then picks a range or an
// animation. Null means an unreadable file or one with no timeline.
ActionTimeline* CSLoader::createTimeline(const std::string& filename) {
    Json::Value root;
    std::string path;
    if (!readDocument(filename, root, path)) return nullptr;
    const JsonReads reads(path);
    const Json::Value& t = root["timeline"];
    if (!t.isObject()) {
        log("CSLoader: \"%s\" has no timeline", filename.c_str());
        return nullptr;
    }
    ActionTimeline* timeline = ActionTimeline::create();
    timeline->setDuration(reads.getInt(t, "duration", 0));
    timeline->setTimeSpeed(reads.getFloat(t, "speed", 1));
    for (const auto& a : reads.getArray(t, "animations")) {
        if (!reads.isObject(a, "an animation")) continue;
        timeline->addAnimationInfo({reads.getString(a, "name"), reads.getInt(a, "start", 0), reads.getInt(a, "end", 0)});
    }
    for (const auto& e : reads.getArray(t, "events")) {
        if (!reads.isObject(e, "a frame event")) continue;
        timeline->addFrameEvent(reads.getInt(e, "frame", 0), reads.getString(e, "name"), reads.getInt(e, "actionTag", -1));
    }
    // The property names as written in the file; built on the first call and shared by later ones.
    static const std::map<std::string, ActionTimeline::Property> properties = {
        {"position", ActionTimeline::Property::Position}, {"scale", ActionTimeline::Property::Scale},
        {"rotation", ActionTimeline::Property::Rotation}, {"opacity", ActionTimeline::Property::Opacity},
        {"visible", ActionTimeline::Property::Visible}};
    // Each entry covers one property of one tagged node, so moving and rotating the same node
    // takes two entries.
    for (const auto& f : reads.getArray(t, "frames")) {
        if (!reads.isObject(f, "a key-frame list")) continue;
        const std::string name = reads.getString(f, "property");
        auto property = properties.find(name);
        if (property == properties.end()) {
            log("CSLoader: \"%s\": unknown key-frame property \"%s\"", filename.c_str(), name.c_str());
            // Drops this list alone; the remaining entries are still read.
            continue;
        }
        std::vector<ActionTimeline::KeyFrame> keys;
        for (const auto& k : reads.getArray(f, "keys")) {
            if (!reads.isObject(k, "a key frame")) continue;
            const Json::Value& v = k["value"];
            ActionTimeline::KeyFrame key{reads.getInt(k, "frame", 0), 0, 0};
            // Brings each form of value to an x and y: [10, 20] gives 10 and 20, [2] or a plain 2
            // gives 2 and 2, and an empty array gives zeros. Repeating a single number makes it a
            // uniform scale. A boolean sets only x, to 1 or 0, which is how visibility is stored.
            if (v.isArray()) {
                key.x = v.size() > 0 ? reads.toFloat(v[0], "an element of \"value\"") : 0;
                key.y = v.size() > 1 ? reads.toFloat(v[1], "an element of \"value\"") : key.x;
            } else if (v.isBool()) {
                key.x = v.asBool() ? 1.0f : 0.0f;
            } else {
                key.x = key.y = reads.getFloat(k, "value");
            }
            keys.push_back(key);
        }
        // Keys are handed over in file order, and an empty list is passed on as well.
        timeline->addKeyFrames(reads.getInt(f, "actionTag", -1), property->second, std::move(keys));
    }
    return timeline;
}

}  // namespace eng
