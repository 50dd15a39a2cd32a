// A bitmap in memory: RGBA8888, straight (not premultiplied) alpha, rows stored from the top.
// Reads and writes PNG through libpng. Pixel (x, y) is column x of row y counted from the top.
// Owned by whoever creates it (a Texture2D retains its image).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Data.h"
#include "engine/base/Ref.h"

namespace eng {

class Image : public Ref {
public:
    enum class Format { JPG, PNG };

    Image() = default;

    // An asset name or a path; false (and a log line) when missing or not a readable PNG.
    bool initWithImageFile(const std::string& filename);
    // PNG bytes in memory.
    bool initWithImageData(const unsigned char* bytes, size_t size);
    // Copies width × height RGBA8888 pixels, rows from the top.
    bool initWithRawData(const unsigned char* rgba, int width, int height);
    // A width × height image filled with one colour.
    bool initWithSize(int width, int height, const Color4B& fill = Color4B(0, 0, 0, 0));
    // A width × height image whose pixels are left unwritten, for a canvas given a background
    // (Canvas), which writes every one before they can be read.
    bool initUnpainted(int width, int height);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    bool isEmpty() const { return width_ == 0 || height_ == 0; }
    unsigned char* getData() { return pixels_.data(); }
    const unsigned char* getData() const { return pixels_.data(); }
    size_t getDataLen() const { return pixels_.size(); }
    const std::string& getFilePath() const { return filePath_; }

    // Every pixel set to one colour, a word at a time.
    void fill(const Color4B& color);
    // A pixel as the four bytes it is stored in, and `count` such words from `pixels` on.
    static uint32_t pixelWord(const Color4B& color) {
        const uint8_t bytes[4] = {color.r, color.g, color.b, color.a};
        uint32_t word;
        std::memcpy(&word, bytes, 4);
        return word;
    }
    static void fillPixels(unsigned char* pixels, size_t count, uint32_t word) {
        for (size_t i = 0; i < count; ++i) std::memcpy(pixels + i * 4, &word, 4);
    }

    // Out-of-range reads give transparent black; out-of-range writes are ignored.
    Color4B getPixel(int x, int y) const;
    void setPixel(int x, int y, const Color4B& color);
    unsigned char* row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_ * 4; }
    const unsigned char* row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_ * 4; }

    // PNG bytes of this image (null data when empty). isToRGB drops the alpha channel.
    Data encodePng(bool isToRGB = false) const;
    // Writes a PNG atomically to a full path; false (and a log line) on failure.
    bool saveToFile(const std::string& fullPath, bool isToRGB = false) const;

private:
    // Growing the pixels leaves the new bytes as they come: every initialiser writes them all.
    template <typename T>
    struct UninitialisedAllocator : std::allocator<T> {
        template <typename U>
        struct rebind {
            using other = UninitialisedAllocator<U>;
        };
        UninitialisedAllocator() = default;
        template <typename U>
        UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
        template <typename U>
        void construct(U* p) noexcept {
            ::new (static_cast<void*>(p)) U;
        }
        template <typename U, typename... Args>
        void construct(U* p, Args&&... args) {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };
    using Pixels = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

    int width_ = 0;
    int height_ = 0;
    Pixels pixels_;
    std::string filePath_;
};

}  // namespace eng
