#include "engine/base/Base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace eng::base64 {

namespace {

bool isSkipped(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }

// Whether any byte is a space or a control byte: one pass without branches, so the common
// text of one unbroken line is never copied.
bool mayHoldWhitespace(const char* text, size_t size) {
    unsigned char low = 0;
    for (size_t i = 0; i < size; ++i) low |= static_cast<unsigned char>(text[i]) <= ' ';
    return low != 0;
}

// Text without whitespace, through OpenSSL, with the checks decode documents.
long decodeCompact(const char* text, size_t size, unsigned char* out) {
    if (size == 0) return 0;
    if (size % 4 != 0 || size > static_cast<size_t>(INT_MAX)) return -1;
    size_t padding = 0;
    if (text[size - 1] == '=') ++padding;
    if (text[size - 2] == '=') ++padding;
    // '=' may only stand at the end.
    if (std::memchr(text, '=', size - padding)) return -1;
    int decoded = EVP_DecodeBlock(out, reinterpret_cast<const unsigned char*>(text), static_cast<int>(size));
    if (decoded < 0 || static_cast<size_t>(decoded) < padding) return -1;
    return static_cast<long>(static_cast<size_t>(decoded) - padding);
}

}  // namespace

std::string encode(const unsigned char* bytes, size_t size) {
    if (size == 0) return {};
    const size_t length = 4 * ((size + 2) / 3);
    // EVP_EncodeBlock writes a terminating zero after the text: the string's own terminator.
    std::string out(length, '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]), bytes, static_cast<int>(size));
    out.resize(static_cast<size_t>(written));
    return out;
}

long decode(const char* text, size_t size, unsigned char* out) {
    // A line break at the end is common; it alone costs no copy.
    while (size > 0 && isSkipped(text[size - 1])) --size;
    if (!mayHoldWhitespace(text, size)) return decodeCompact(text, size, out);
    std::string compact(text, size);
    compact.erase(std::remove_if(compact.begin(), compact.end(), isSkipped), compact.end());
    return decodeCompact(compact.data(), compact.size(), out);
}

bool decode(const std::string& text, std::vector<unsigned char>& out) {
    out.clear();
    std::vector<unsigned char> buffer(decodedRoom(text.size()));
    long decoded = decode(text.data(), text.size(), buffer.data());
    if (decoded < 0) return false;
    buffer.resize(static_cast<size_t>(decoded));
    out.swap(buffer);
    return true;
}

}  // namespace eng::base64
