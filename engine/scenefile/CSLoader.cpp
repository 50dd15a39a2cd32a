#include "engine/scenefile/CSLoader.h"

#include <json/json.h>

#include <cstdio>
#include <functional>
#include <map>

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

Vec2 vec2(const Json::Value& v, const Vec2& fallback) {
    if (v.isArray() && v.size() == 2 && v[0].isNumeric() && v[1].isNumeric()) {
        return Vec2(v[0].asFloat(), v[1].asFloat());
    }
    if (v.isNumeric()) return Vec2(v.asFloat(), v.asFloat());
    return fallback;
}

Color3B color3(const Json::Value& v, const Color3B& fallback) {
    if (v.isString()) {
        unsigned r = 0, g = 0, b = 0;
        if (std::sscanf(v.asCString(), "#%02x%02x%02x", &r, &g, &b) == 3) return Color3B(uint8_t(r), uint8_t(g), uint8_t(b));
    }
    if (v.isArray() && v.size() >= 3) return Color3B(uint8_t(v[0].asUInt()), uint8_t(v[1].asUInt()), uint8_t(v[2].asUInt()));
    return fallback;
}

Widget::TextureResType resType(const Json::Value& node) {
    return node.get("texType", "file").asString() == "frame" ? Widget::TextureResType::PLIST
                                                             : Widget::TextureResType::LOCAL;
}

TextHAlignment hAlign(const Json::Value& v) {
    std::string s = v.asString();
    return s == "center" ? TextHAlignment::CENTER : s == "right" ? TextHAlignment::RIGHT : TextHAlignment::LEFT;
}

TextVAlignment vAlign(const Json::Value& v) {
    std::string s = v.asString();
    return s == "center" ? TextVAlignment::CENTER : s == "bottom" ? TextVAlignment::BOTTOM : TextVAlignment::TOP;
}

SceneLayout::Align align(const Json::Value& v) {
    std::string s = v.asString();
    if (s == "left" || s == "bottom") return SceneLayout::Align::START;
    if (s == "right" || s == "top") return SceneLayout::Align::END;
    if (s == "center") return SceneLayout::Align::CENTER;
    return SceneLayout::Align::NONE;
}

// The image of a widget: "frame" names a sprite frame, "image" a file; the file's "texType"
// says which an unnamed reference ("normal", "background", ...) is.
struct ImageRef {
    std::string name;
    Widget::TextureResType type = Widget::TextureResType::LOCAL;
};

ImageRef imageOf(const Json::Value& j) {
    if (j.isMember("frame")) return {j["frame"].asString(), Widget::TextureResType::PLIST};
    return {j.get("image", "").asString(), resType(j)};
}

class Builder {
public:
    explicit Builder(int depth) : depth_(depth) {}

    Node* build(const Json::Value& j, const std::string& file) {
        std::string type = j.get("type", "Node").asString();
        Node* node = make(type, j, file);
        if (!node) return nullptr;
        applyCommon(node, j, type);
        for (const auto& child : j["children"]) {
            Node* built = build(child, file);
            if (built) addChild(node, built, child);
        }
        return node;
    }

private:
    static void addChild(Node* parent, Node* child, const Json::Value& j) {
        parent->addChild(child, j.get("zOrder", 0).asInt());
    }

    Node* make(const std::string& type, const Json::Value& j, const std::string& file) {
        if (type == "Node") return Node::create();
        if (type == "Layer" || type == "Scene") return Layer::create();
        if (type == "LayerColor") {
            auto* layer = LayerColor::create(Color4B(color3(j["color"], Color3B::WHITE), uint8_t(j.get("opacity", 255).asUInt())));
            return layer;
        }
        if (type == "Sprite") return makeSprite(j, file);
        if (type == "ImageView") return makeImageView(j);
        if (type == "Button") return makeButton(j);
        if (type == "Text") return makeText(j);
        if (type == "TextAtlas") {
            std::string start = j.get("startChar", "0").asString();
            return ui::TextAtlas::create(j.get("text", "").asString(), j.get("charMap", "").asString(),
                                         j.get("itemWidth", 0).asInt(), j.get("itemHeight", 0).asInt(), start);
        }
        if (type == "TextBMFont") {
            return ui::TextBMFont::create(j.get("text", "").asString(), j.get("fntFile", "").asString());
        }
        if (type == "TextField") return makeTextField(j);
        if (type == "Layout" || type == "Panel") return makeLayout(j, ui::Layout::create());
        if (type == "ScrollView") return makeScrollView(j, ui::ScrollView::create());
        if (type == "ListView") {
            auto* list = ui::ListView::create();
            makeScrollView(j, list);
            if (j.isMember("itemsMargin")) list->setItemsMargin(j["itemsMargin"].asFloat());
            return list;
        }
        if (type == "PageView") return makeScrollView(j, ui::PageView::create());
        if (type == "CheckBox") {
            auto* box = ui::CheckBox::create();
            box->loadTextures(j.get("background", "").asString(), j.get("backgroundSelected", "").asString(),
                              j.get("cross", "").asString(), "", "", resType(j));
            box->setSelected(j.get("selected", false).asBool());
            return box;
        }
        if (type == "Slider") {
            auto* slider = ui::Slider::create();
            Widget::TextureResType res = resType(j);
            if (j.isMember("bar")) slider->loadBarTexture(j["bar"].asString(), res);
            if (j.isMember("progressBar")) slider->loadProgressBarTexture(j["progressBar"].asString(), res);
            if (j.isMember("ball")) slider->loadSlidBallTextureNormal(j["ball"].asString(), res);
            slider->setPercent(j.get("percent", 0).asInt());
            return slider;
        }
        if (type == "LoadingBar") {
            ImageRef image = imageOf(j);
            auto* bar = image.name.empty() ? ui::LoadingBar::create()
                                           : ui::LoadingBar::create(image.name, image.type, j.get("percent", 100).asFloat());
            if (bar && j.get("direction", "left").asString() == "right") bar->setDirection(ui::LoadingBar::Direction::RIGHT);
            return bar;
        }
        if (type == "Particle") {
            Node* particle = ParticleSystemQuad::create(j.get("file", "").asString());
            return particle ? particle : Node::create();  // a missing effect leaves an empty node
        }
        if (type == "ProjectNode") return makeNested(j, file);
        if (type == "Skeleton") return makeSkeleton(j);
        log("CSLoader: \"%s\": unknown node type \"%s\", built as a plain node", file.c_str(), type.c_str());
        return Node::create();
    }

    Node* makeSprite(const Json::Value& j, const std::string& file) {
        Sprite* sprite = nullptr;
        if (j.isMember("frame")) sprite = Sprite::createWithSpriteFrameName(j["frame"].asString());
        else if (j.isMember("image")) sprite = Sprite::create(j["image"].asString());
        if (!sprite) {
            if (j.isMember("frame") || j.isMember("image")) {
                log("CSLoader: \"%s\": sprite \"%s\" has no picture", file.c_str(), j.get("name", "").asCString());
            }
            sprite = Sprite::create();
        }
        if (j.get("blend", "").asString() == "additive") sprite->setBlendFunc(BlendFunc::ADDITIVE);
        sprite->setFlippedX(j.get("flipX", false).asBool());
        sprite->setFlippedY(j.get("flipY", false).asBool());
        return sprite;
    }

    Node* makeImageView(const Json::Value& j) {
        ImageRef image = imageOf(j);
        auto* view = ui::ImageView::create();
        if (!image.name.empty()) view->loadTexture(image.name, image.type);
        applyScale9(view, j);
        return view;
    }

    template <typename W>
    static void applyScale9(W* widget, const Json::Value& j) {
        if (!j.get("scale9", false).asBool()) return;
        widget->setScale9Enabled(true);
        const Json::Value& insets = j["capInsets"];
        if (insets.isArray() && insets.size() == 4) {
            widget->setCapInsets(Rect(insets[0].asFloat(), insets[1].asFloat(), insets[2].asFloat(), insets[3].asFloat()));
        }
    }

    Node* makeButton(const Json::Value& j) {
        Widget::TextureResType type = resType(j);
        auto* button = ui::Button::create();
        button->loadTextures(j.get("normal", "").asString(), j.get("pressed", "").asString(),
                             j.get("disabled", "").asString(), type);
        applyScale9(button, j);
        if (j.isMember("text")) button->setTitleText(j["text"].asString());
        if (j.isMember("font")) button->setTitleFontName(j["font"].asString());
        if (j.isMember("fontSize")) button->setTitleFontSize(j["fontSize"].asFloat());
        if (j.isMember("textColor")) button->setTitleColor(color3(j["textColor"], Color3B::WHITE));
        return button;
    }

    Node* makeText(const Json::Value& j) {
        auto* text = ui::Text::create(j.get("text", "").asString(), j.get("font", "Arial").asString(),
                                      j.get("fontSize", 20).asFloat());
        if (j.isMember("textColor")) text->setTextColor(Color4B(color3(j["textColor"], Color3B::WHITE), 255));
        if (j.isMember("hAlign")) text->setTextHorizontalAlignment(hAlign(j["hAlign"]));
        if (j.isMember("vAlign")) text->setTextVerticalAlignment(vAlign(j["vAlign"]));
        if (j.isMember("areaSize")) {
            Vec2 area = vec2(j["areaSize"], Vec2());
            text->setTextAreaSize(Size(area.x, area.y));
        }
        return text;
    }

    Node* makeTextField(const Json::Value& j) {
        auto* field = ui::TextField::create(j.get("placeholder", "").asString(), j.get("font", "Arial").asString(),
                                            j.get("fontSize", 20).asFloat());
        if (j.isMember("text")) field->setString(j["text"].asString());
        if (j.isMember("maxLength")) {
            field->setMaxLengthEnabled(true);
            field->setMaxLength(j["maxLength"].asInt());
        }
        if (j.get("password", false).asBool()) field->setPasswordEnabled(true);
        return field;
    }

    Node* makeScrollView(const Json::Value& j, ui::ScrollView* view) {
        makeLayout(j, view);
        std::string direction = j.get("direction", "vertical").asString();
        view->setDirection(direction == "horizontal" ? ui::ScrollView::Direction::HORIZONTAL
                           : direction == "both"     ? ui::ScrollView::Direction::BOTH
                                                     : ui::ScrollView::Direction::VERTICAL);
        if (j.isMember("bounce")) view->setBounceEnabled(j["bounce"].asBool());
        if (j.isMember("innerSize")) {
            Vec2 inner = vec2(j["innerSize"], Vec2());
            view->setInnerContainerSize(Size(inner.x, inner.y));
        }
        return view;
    }

    Node* makeLayout(const Json::Value& j, ui::Layout* layout) {
        if (j.isMember("backgroundColor")) {
            layout->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
            layout->setBackGroundColor(color3(j["backgroundColor"], Color3B::WHITE));
            layout->setBackGroundColorOpacity(uint8_t(j.get("backgroundOpacity", 255).asUInt()));
        }
        if (j.isMember("backgroundImage")) {
            layout->setBackGroundImage(j["backgroundImage"].asString(), resType(j));
        }
        if (j.get("clipping", false).asBool()) layout->setClippingEnabled(true);
        return layout;
    }

    Node* makeNested(const Json::Value& j, const std::string& file) {
        std::string nested = j.get("file", "").asString();
        if (depth_ >= kMaxNesting) {
            log("CSLoader: \"%s\" nests scene files too deeply at \"%s\"", file.c_str(), nested.c_str());
            return Node::create();
        }
        Json::Value root;
        std::string path;
        if (!readDocument(nested, root, path)) return Node::create();
        Builder inner(depth_ + 1);
        Node* node = inner.build(root["root"], path);
        if (!node) return Node::create();
        if (j.get("autoPlay", false).asBool()) {
            if (ActionTimeline* timeline = CSLoader::createTimeline(nested)) {
                node->runAction(timeline);
                timeline->gotoFrameAndPlay(0, true);
            }
        }
        return node;
    }

    Node* makeSkeleton(const Json::Value& j) {
        std::string base = j.get("file", "").asString();
        std::string json = j.get("json", base + ".json").asString();
        std::string atlas = j.get("atlas", base + ".atlas").asString();
        auto* skeleton = spine::SkeletonAnimation::createWithJsonFile(json, atlas, j.get("skeletonScale", 1).asFloat());
        if (!skeleton) return Node::create();
        if (j.isMember("skin")) skeleton->setSkin(j["skin"].asString());
        if (j.isMember("animation")) skeleton->setAnimation(0, j["animation"].asString(), j.get("loop", true).asBool());
        return skeleton;
    }

    static void applyCommon(Node* node, const Json::Value& j, const std::string& type) {
        auto* widget = dynamic_cast<Widget*>(node);
        node->setName(j.get("name", "").asString());
        node->setTag(j.get("tag", Node::INVALID_TAG).asInt());
        if (j.isMember("anchor")) node->setAnchorPoint(vec2(j["anchor"], node->getAnchorPoint()));
        else if (type == "Node" || type == "Layout" || type == "Panel" || type == "ListView" ||
                 type == "ScrollView" || type == "PageView") {
            node->setAnchorPoint(Vec2::ZERO);
        }
        if (j.isMember("size")) {
            Vec2 size = vec2(j["size"], Vec2());
            if (widget && type != "Layout" && type != "Panel") widget->ignoreContentAdaptWithSize(false);
            node->setContentSize(Size(size.x, size.y));
        }
        node->setPosition(vec2(j["position"], Vec2()));
        if (j.isMember("scale")) {
            Vec2 scale = vec2(j["scale"], Vec2(1, 1));
            node->setScale(scale.x, scale.y);
        }
        node->setRotation(j.get("rotation", 0).asFloat());
        node->setVisible(j.get("visible", true).asBool());
        if (type != "LayerColor") {
            if (j.isMember("opacity")) node->setOpacity(uint8_t(j["opacity"].asUInt()));
            if (j.isMember("color")) node->setColor(color3(j["color"], Color3B::WHITE));
        }
        bool cascades = widget || dynamic_cast<Layer*>(node);
        node->setCascadeOpacityEnabled(j.get("cascadeOpacity", cascades).asBool());
        node->setCascadeColorEnabled(j.get("cascadeColor", cascades).asBool());
        if (widget && j.isMember("touch")) widget->setTouchEnabled(j["touch"].asBool());

        int actionTag = j.get("actionTag", -1).asInt();
        const Json::Value& layout = j["layout"];
        if (actionTag >= 0 || layout.isObject()) {
            SceneNodeData* data = SceneNodeData::create(actionTag);
            if (layout.isObject()) readLayout(layout, *data);
            node->setUserObject(data);
        }
    }

    static void readLayout(const Json::Value& l, SceneNodeData& data) {
        data.hasLayout = true;
        SceneLayout& out = data.layout;
        if (l["percentPosition"].isArray() && l["percentPosition"].size() == 2) {
            out.percentPositionX = l["percentPosition"][0].isNumeric();
            out.percentPositionY = l["percentPosition"][1].isNumeric();
            out.percentPosition = Vec2(l["percentPosition"][0].asFloat(), l["percentPosition"][1].asFloat());
        }
        if (l["percentSize"].isArray() && l["percentSize"].size() == 2) {
            out.percentSizeX = l["percentSize"][0].isNumeric();
            out.percentSizeY = l["percentSize"][1].isNumeric();
            out.percentSize = Vec2(l["percentSize"][0].asFloat(), l["percentSize"][1].asFloat());
        }
        out.stretchWidth = l.get("stretchWidth", false).asBool();
        out.stretchHeight = l.get("stretchHeight", false).asBool();
        const Json::Value& m = l["margin"];
        out.left = m.get("left", 0).asFloat();
        out.right = m.get("right", 0).asFloat();
        out.top = m.get("top", 0).asFloat();
        out.bottom = m.get("bottom", 0).asFloat();
        out.alignX = align(l["alignX"]);
        out.alignY = align(l["alignY"]);
    }

    int depth_;
};

}  // namespace

SceneNodeData* SceneNodeData::create(int actionTag) {
    return createWith<SceneNodeData>(NoSetUp(), actionTag);
}

Node* CSLoader::createNode(const std::string& filename) {
    Json::Value root;
    std::string path;
    if (!readDocument(filename, root, path)) return nullptr;
    if (!root["root"].isObject()) {
        log("CSLoader: \"%s\" has no \"root\" node", filename.c_str());
        return nullptr;
    }
    Builder builder(0);
    Node* node = builder.build(root["root"], path);
    if (node) ui::Helper::doLayout(node);
    return node;
}

ActionTimeline* CSLoader::createTimeline(const std::string& filename) {
    Json::Value root;
    std::string path;
    if (!readDocument(filename, root, path)) return nullptr;
    const Json::Value& t = root["timeline"];
    if (!t.isObject()) {
        log("CSLoader: \"%s\" has no timeline", filename.c_str());
        return nullptr;
    }
    ActionTimeline* timeline = ActionTimeline::create();
    timeline->setDuration(t.get("duration", 0).asInt());
    timeline->setTimeSpeed(t.get("speed", 1).asFloat());
    for (const auto& a : t["animations"]) {
        timeline->addAnimationInfo({a.get("name", "").asString(), a.get("start", 0).asInt(), a.get("end", 0).asInt()});
    }
    for (const auto& e : t["events"]) {
        timeline->addFrameEvent(e.get("frame", 0).asInt(), e.get("name", "").asString(), e.get("actionTag", -1).asInt());
    }
    static const std::map<std::string, ActionTimeline::Property> properties = {
        {"position", ActionTimeline::Property::Position}, {"scale", ActionTimeline::Property::Scale},
        {"rotation", ActionTimeline::Property::Rotation}, {"opacity", ActionTimeline::Property::Opacity},
        {"visible", ActionTimeline::Property::Visible}};
    for (const auto& f : t["frames"]) {
        auto property = properties.find(f.get("property", "").asString());
        if (property == properties.end()) {
            log("CSLoader: \"%s\": unknown key-frame property \"%s\"", filename.c_str(),
                f.get("property", "").asCString());
            continue;
        }
        std::vector<ActionTimeline::KeyFrame> keys;
        for (const auto& k : f["keys"]) {
            const Json::Value& v = k["value"];
            ActionTimeline::KeyFrame key{k.get("frame", 0).asInt(), 0, 0};
            if (v.isArray()) {
                key.x = v.size() > 0 ? v[0].asFloat() : 0;
                key.y = v.size() > 1 ? v[1].asFloat() : key.x;
            } else if (v.isBool()) {
                key.x = v.asBool() ? 1.0f : 0.0f;
            } else {
                key.x = key.y = v.asFloat();
            }
            keys.push_back(key);
        }
        timeline->addKeyFrames(f.get("actionTag", -1).asInt(), property->second, std::move(keys));
    }
    return timeline;
}

}  // namespace eng
