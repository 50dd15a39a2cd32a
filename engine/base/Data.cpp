/*
 * Manages one heap buffer per object, released with free, so a buffer handed to fastSet must come
 * from malloc. Copying duplicates the bytes; moving takes the pointer and leaves the source null,
 * so no two objects free the same buffer.
 */
#include "engine/base/Data.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace eng {

Data::Data(const Data& other) { copy(other.bytes_, other.size_); }

Data::Data(Data&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0)) {}

Data& Data::operator=(const Data& other) {
    if (this != &other) copy(other.bytes_, other.size_);
    return *this;
}

Data& Data::operator=(Data&& other) noexcept {
    // Without this test a self-move would free the buffer before taking it.
    if (this != &other) {
        clear();
        bytes_ = std::exchange(other.bytes_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

Data::~Data() { clear(); }

Data Data::fromString(const std::string& text) {
    Data data;
    data.copy(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return data;
}

void Data::copy(const unsigned char* bytes, size_t size) {
    unsigned char* fresh = nullptr;
    if (bytes && size > 0) {
        fresh = static_cast<unsigned char*>(std::malloc(size));
        std::memcpy(fresh, bytes, size);
    }
    // The old buffer goes only after the new one is filled, so `bytes` may point into this
    // object's own buffer.
    clear();
    bytes_ = fresh;
    size_ = fresh ? size : 0;
}

void Data::fastSet(unsigned char* bytes, size_t size) {
    // Given its own buffer back, the object only changes the size; clear() would free the very
    // bytes being handed in.
    if (bytes == bytes_) {
        size_ = size;
        return;
    }
    clear();
    bytes_ = bytes;
    size_ = bytes ? size : 0;
}

void Data::clear() {
    std::free(bytes_);
    bytes_ = nullptr;
    size_ = 0;
}

}  // namespace eng
