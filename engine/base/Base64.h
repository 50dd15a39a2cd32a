// Standard Base64 ("+", "/", "=" padding) without line breaks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace eng::base64 {

std::string encode(const unsigned char* bytes, size_t size);
inline std::string encode(const std::string& bytes) {
    return encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Decodes standard Base64 text. Whitespace is skipped; on any other invalid character or a
// length that is not a multiple of 4, returns false and leaves `out` empty.
bool decode(const std::string& text, std::vector<unsigned char>& out);

// The same decoding into a buffer of the caller's with room for decodedRoom(size) bytes: the
// number of bytes written, or -1 where decode gives false.
long decode(const char* text, size_t size, unsigned char* out);
inline size_t decodedRoom(size_t size) { return size / 4 * 3; }

}  // namespace eng::base64
