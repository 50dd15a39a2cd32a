#include "engine/base/Base64.h"

#include <openssl/evp.h>

namespace eng::base64 {

std::string encode(const unsigned char* bytes, size_t size) {
    if (size == 0) return {};
    std::string out(4 * ((size + 2) / 3), '\0');
    // EVP_EncodeBlock writes a terminating zero after the text.
    std::vector<unsigned char> buffer(out.size() + 1);
    int written = EVP_EncodeBlock(buffer.data(), bytes, static_cast<int>(size));
    out.assign(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(written));
    return out;
}

bool decode(const std::string& text, std::vector<unsigned char>& out) {
    out.clear();
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
        compact.push_back(c);
    }
    if (compact.empty()) return true;
    if (compact.size() % 4 != 0) return false;
    size_t padding = 0;
    if (compact[compact.size() - 1] == '=') ++padding;
    if (compact[compact.size() - 2] == '=') ++padding;
    // '=' may only stand at the end.
    for (size_t i = 0; i + padding < compact.size(); ++i) {
        if (compact[i] == '=') return false;
    }
    std::vector<unsigned char> buffer(compact.size() / 4 * 3 + 1);
    int decoded = EVP_DecodeBlock(buffer.data(), reinterpret_cast<const unsigned char*>(compact.data()),
                                  static_cast<int>(compact.size()));
    if (decoded < 0 || static_cast<size_t>(decoded) < padding) return false;
    buffer.resize(static_cast<size_t>(decoded) - padding);
    out.swap(buffer);
    return true;
}

}  // namespace eng::base64
