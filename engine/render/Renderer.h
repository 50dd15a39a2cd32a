// The software renderer: walks a scene graph into an RGBA image with each node's transform,
// cascaded opacity and colour, visibility and blending. Every node draws itself (Node::draw)
// between its children with negative z and the others; clipping nodes order their children
// themselves (Node::visitChildren). The renderer knows no node class beyond Node; it keeps the
// primitives the nodes draw with. Canvas pixels are design points unless a world-to-canvas
// transform says otherwise. Lives for one drawing pass.
#pragma once

#include <functional>
#include <string>

#include "engine/base/AffineTransform.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"

namespace eng {

class Node;
class SpriteFrame;

class Renderer {
public:
    explicit Renderer(Image* target);
    // Onto an unpainted target that gets `background` (the canvas's constructor of that name).
    Renderer(Image* target, const Color4B& background);

    Canvas& getCanvas() { return canvas_; }
    void setWorldToCanvas(const AffineTransform& transform) { worldToCanvas_ = transform; }
    const AffineTransform& getWorldToCanvas() const { return worldToCanvas_; }

    // Draws `node` and its subtree where the scene has it (its parents' transforms included).
    void drawTree(Node* node);
    // Draws `node` and its subtree under `parentToCanvas` (a render texture's visit: the node
    // drawn as if its parent stood at the canvas origin).
    void visit(Node* node, const AffineTransform& parentToCanvas);
    // The children of `node` in drawing order: negative z before the node, the others after.
    void drawChildren(Node* node, const AffineTransform& nodeToCanvas, bool negativeZ);

    // The displayed colour and opacity of a node as a tint (0..1).
    static Color4F tintOf(const Node* node);
    // The canvas blending of a node's blend function.
    static BlendMode blendOf(const BlendFunc& blend);
    // A sprite frame's picture over `local` (its untrimmed rectangle in node space).
    void drawFrame(const AffineTransform& nodeToCanvas, const SpriteFrame* frame, const Rect& local,
                   const Color4F& tint, BlendMode blend = BlendMode::Normal, bool flipX = false,
                   bool flipY = false, const Canvas::LocalMask& mask = nullptr);
    // The same from its parts: `rect` of `image` (texture pixels), trimmed to sit at `offset`
    // from the centre of `original`.
    void drawRegion(const AffineTransform& nodeToCanvas, const Image& image, const Rect& rect, bool rotated,
                    const Vec2& offset, const Size& original, const Rect& local, const Color4F& tint,
                    BlendMode blend = BlendMode::Normal, bool flipX = false, bool flipY = false,
                    const Canvas::LocalMask& mask = nullptr);
    // Nine-slice: the corners keep their size, edges and centre stretch over `local`. Insets
    // are in the frame's untrimmed points.
    void drawNineSlice(const AffineTransform& nodeToCanvas, const SpriteFrame* frame, const Rect& capInsets,
                       const Rect& local, const Color4F& tint);
    // Text in a box of `local`, aligned inside it.
    void drawText(const AffineTransform& nodeToCanvas, const std::string& text, const std::string& fontName,
                  float fontSize, const Size& dimensions, int hAlign, int vAlign, const Rect& local,
                  const Color4F& color);
    // The same from text already rendered (FontRasterizer::render in white): a label's kept bitmap.
    void drawText(const AffineTransform& nodeToCanvas, const Image& bitmap, int hAlign, int vAlign, const Rect& local,
                  const Color4F& color);

    // A new image (reference count 1; the caller releases it) of `root`'s tree drawn over
    // `background`, `width` × `height` design points.
    static Image* capture(Node* root, int width, int height, const Color4B& background = Color4B(0, 0, 0, 255));
    // The same, written as a PNG file at `fullPath`; false (and a log line) on failure.
    static bool captureToFile(Node* root, int width, int height, const std::string& fullPath);

private:
    Canvas canvas_;
    AffineTransform worldToCanvas_;
};

namespace utils {
// A picture of the running scene at the visible size (design points), written as a PNG file
// (a name in the writable directory, or a full path); `afterCaptured` gets success and the
// full path. Synchronous. Null scene or failure: false, and a log line.
bool captureScreen(const std::function<void(bool succeed, const std::string& fullPath)>& afterCaptured,
                   const std::string& filename);
// The running scene drawn into a new image (reference count 1), or null without a scene.
Image* captureScreenImage();
}  // namespace utils

}  // namespace eng
