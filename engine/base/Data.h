// An owned byte buffer. Null data has no bytes; file reads give null data for a missing or
// empty file.
#pragma once

#include <cstddef>
#include <string>

namespace eng {

class Data {
public:
    Data() = default;
    Data(const Data& other);
    Data(Data&& other) noexcept;
    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;
    ~Data();

    static Data fromString(const std::string& text);

    // Copies the bytes.
    void copy(const unsigned char* bytes, size_t size);
    // Takes ownership of a buffer allocated with malloc.
    void fastSet(unsigned char* bytes, size_t size);
    void clear();

    unsigned char* getBytes() const { return bytes_; }
    size_t getSize() const { return size_; }
    bool isNull() const { return bytes_ == nullptr || size_ == 0; }

private:
    unsigned char* bytes_ = nullptr;
    size_t size_ = 0;
};

}  // namespace eng
