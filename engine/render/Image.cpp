/*
 * Moves bitmaps between PNG bytes, raw RGBA and the pixel buffer of an image. Loading a file
 * resolves the name, reads the bytes and hands them to the in-memory decoder; saving encodes to
 * memory first and then writes the file. libpng reads and writes through the small callbacks at
 * the top, and its errors return by longjmp to the setjmp in the calling method. The decoder sets
 * the image's size and pixels only after the whole picture is read, so a failed load leaves them
 * as they were.
 */
#include "engine/render/Image.h"

#include <png.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {

// The read position in a PNG held in memory; `at` never goes beyond `size`. It does not own the
// bytes, which must outlast the decoding.
struct ReadCursor {
    const unsigned char* bytes;
    size_t size;
    size_t at;
};

// libpng expects exactly `length` bytes. When fewer are left, png_error jumps out and does not
// return, so the copy below is not reached.
void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
    if (cursor->at + length > cursor->size) {
        png_error(png, "truncated PNG data");
    }
    std::memcpy(out, cursor->bytes + cursor->at, length);
    cursor->at += length;
}

void writeToVector(png_structp png, png_bytep bytes, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + length);
}

void flushNothing(png_structp) {}

void reportPngWarning(png_structp, png_const_charp) {}

// Failures are reported by the caller with the file's name; libpng's own text is dropped.
[[noreturn]] void reportPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

}  // namespace

bool Image::initWithImageFile(const std::string& filename) {
    auto* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(filename);
    if (path.empty()) {
        log("Image: \"%s\" not found", filename.c_str());
        return false;
    }
    Data data = files->getDataFromFile(path);
    if (data.isNull()) {
        log("Image: \"%s\" is empty", path.c_str());
        return false;
    }
    if (!initWithImageData(data.getBytes(), data.getSize())) {
        log("Image: \"%s\" is not a readable PNG", path.c_str());
        return false;
    }
    // Set only after a successful decode, so a failed load does not change the path.
    filePath_ = path;
    return true;
}

bool Image::initWithImageData(const unsigned char* bytes, size_t size) {
    // The signature is only looked at here, not consumed: the cursor starts at 0 and libpng reads
    // these eight bytes again.
    if (!bytes || size < 8 || png_sig_cmp(bytes, 0, 8) != 0) {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, reportPngError, reportPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Held from outside this frame, so libpng's longjmp finds nothing of it in a register.
    auto decoded = std::make_unique<Pixels>();
    Pixels& pixels = *decoded;
    std::vector<png_bytep> rows;
    // A libpng error in any later call comes back to this test with a nonzero value, and the read
    // structures are freed here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    ReadCursor cursor{bytes, size, 0};
    png_set_read_fn(png, &cursor, readFromMemory);
    png_read_info(png, info);

    // Every PNG flavour becomes 8-bit RGBA.
    png_byte colorType = png_get_color_type(png, info);
    png_byte bitDepth = png_get_bit_depth(png, info);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    // Pictures without alpha get an opaque 0xFF after each pixel. Where a tRNS chunk has already
    // been turned into alpha, libpng adds no filler.
    if (colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_GRAY ||
        colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    png_set_interlace_handling(png);
    // Has to follow the transformations above: only then does png_get_rowbytes report the size of
    // the converted rows.
    png_read_update_info(png, info);

    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    // The row pointers below are spaced width * 4 bytes apart, so rows of another size would be
    // written over each other or past the end. The limit of 16384 a side keeps the buffer to 1 GiB
    // at most.
    if (width == 0 || height == 0 || width > 16384 || height > 16384 ||
        png_get_rowbytes(png, info) != width * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    pixels.resize(static_cast<size_t>(width) * height * 4);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = pixels.data() + static_cast<size_t>(y) * width * 4;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);

    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    pixels_ = std::move(pixels);
    return true;
}

// `rgba` must hold width * height * 4 bytes. A null pointer or a size that is not positive gives
// false and leaves the image unchanged.
bool Image::initWithRawData(const unsigned char* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return false;
    width_ = width;
    height_ = height;
    pixels_.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
    return true;
}

bool Image::initWithSize(int width, int height, const Color4B& color) {
    if (!initUnpainted(width, height)) return false;
    fill(color);
    return true;
}

// resize() leaves added bytes unwritten through the vector's allocator, and bytes already there
// keep their old values. The caller must write every pixel before reading any.
bool Image::initUnpainted(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<size_t>(width) * height * 4);
    return true;
}

void Image::fill(const Color4B& color) {
    fillPixels(pixels_.data(), pixels_.size() / 4, pixelWord(color));
}

Color4B Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
    // Rows follow each other without padding: in an image 10 wide, pixel (3, 2) starts at byte (2
    // * 10 + 3) * 4 = 92.
    const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::setPixel(int x, int y, const Color4B& color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

// Returns null data for an empty image and for any libpng failure, so a caller needs one test
// only.
Data Image::encodePng(bool isToRGB) const {
    Data result;
    if (isEmpty()) return result;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, reportPngError, reportPngWarning);
    if (!png) return result;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return result;
    }
    // Declared before setjmp, so that leaving through the error branch still destroys them.
    std::vector<unsigned char> out;
    std::vector<uint8_t> rgb;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return result;
    }
    png_set_write_fn(png, &out, writeToVector, flushNothing);
    png_set_IHDR(png, info, width_, height_, 8, isToRGB ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (isToRGB) {
        // One row buffer serves the whole picture, as libpng is done with a row when png_write_row
        // returns. Pixel 2 goes from bytes 8 to 10 of the source to bytes 6 to 8 here.
        rgb.resize(static_cast<size_t>(width_) * 3);
        for (int y = 0; y < height_; ++y) {
            const uint8_t* src = row(y);
            for (int x = 0; x < width_; ++x) {
                rgb[x * 3] = src[x * 4];
                rgb[x * 3 + 1] = src[x * 4 + 1];
                rgb[x * 3 + 2] = src[x * 4 + 2];
            }
            png_write_row(png, rgb.data());
        }
    } else {
        for (int y = 0; y < height_; ++y) {
            png_write_row(png, const_cast<png_bytep>(row(y)));
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    result.copy(out.data(), out.size());
    return result;
}

// Encoding comes first, so an image that cannot be encoded leaves a file already at that path
// untouched.
bool Image::saveToFile(const std::string& fullPath, bool isToRGB) const {
    Data png = encodePng(isToRGB);
    if (png.isNull()) {
        log("Image: cannot encode a PNG for \"%s\"", fullPath.c_str());
        return false;
    }
    if (!FileUtils::writeFileAtomically(fullPath, png.getBytes(), png.getSize())) {
        log("Image: cannot write \"%s\"", fullPath.c_str());
        return false;
    }
    return true;
}

}  // namespace eng
