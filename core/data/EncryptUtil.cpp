#include "core/data/EncryptUtil.h"

#include <openssl/evp.h>
#include <json/json.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "BuildSettings.h"
#include "engine/base/Base64.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {
constexpr size_t kBlock = 16;

static_assert(sizeof(build_settings::kDataKey) == kBlock + 1, "the data-file key is 16 bytes");
static_assert(sizeof(build_settings::kDataIv) == kBlock + 1, "the data-file IV is 16 bytes");

// AES-128-CBC without the cipher's own padding, over whole blocks, with the build's key and IV.
class Cipher {
public:
    explicit Cipher(bool encrypt) : ctx_(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free) {
        const auto* key = reinterpret_cast<const unsigned char*>(build_settings::kDataKey);
        const auto* iv = reinterpret_cast<const unsigned char*>(build_settings::kDataIv);
        ok_ = ctx_ && EVP_CipherInit_ex(ctx_.get(), EVP_aes_128_cbc(), nullptr, key, iv, encrypt ? 1 : 0) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx_.get(), 0) == 1;
    }
    // `size` bytes (whole blocks) from `in` to `out`, which may be `in` itself.
    bool update(const unsigned char* in, size_t size, unsigned char* out) {
        int written = 0;
        ok_ = ok_ && (size == 0 || (EVP_CipherUpdate(ctx_.get(), out, &written, in, static_cast<int>(size)) == 1 &&
                                    static_cast<size_t>(written) == size));
        return ok_;
    }
    // False on any OpenSSL failure on the way.
    bool finish() {
        unsigned char rest[kBlock];
        int written = 0;
        ok_ = ok_ && EVP_CipherFinal_ex(ctx_.get(), rest, &written) == 1 && written == 0;
        return ok_;
    }

private:
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx_;
    bool ok_ = false;
};

// Enciphered and encoded a piece at a time, straight into the text: a multiple of both the
// block and Base64's 3 bytes, so no padding falls inside the text.
constexpr size_t kPiece = 64 * 48;
static_assert(kPiece % kBlock == 0 && kPiece % 3 == 0, "pieces of whole blocks and whole Base64 groups");

// The enciphered-file format read from `size` characters: whole blocks deciphered in the buffer
// they were decoded into, which the data then owns.
eng::Data decipherText(const char* text, size_t size) {
    eng::Data result;
    auto* plain = static_cast<unsigned char*>(std::malloc(std::max<size_t>(eng::base64::decodedRoom(size), 1)));
    if (!plain) {
        eng::log("no memory to decipher %zu characters: read as empty", size);
        return result;
    }
    const long decoded = eng::base64::decode(text, size, plain);
    if (decoded < 0) {
        eng::log("enciphered file is not valid Base64 (%zu characters): read as empty", size);
        std::free(plain);
        return result;
    }
    const auto length = static_cast<size_t>(decoded);
    const size_t whole = length / kBlock * kBlock;
    if (whole != length) {
        eng::log("enciphered file holds %zu bytes, not whole blocks: the last %zu are dropped", length,
                 length - whole);
    }
    if (whole == 0) {
        std::free(plain);
        return result;
    }
    Cipher cipher(false);
    if (!(cipher.update(plain, whole, plain) && cipher.finish())) {
        eng::log("data-file cipher failed while deciphering %zu bytes", whole);
        std::free(plain);
        return result;
    }
    result.fastSet(plain, whole);
    return result;
}
}  // namespace

std::string EncryptUtil::fullPathForFilename(const std::string& name, bool fromResources) {
    auto* files = eng::FileUtils::getInstance();
    return fromResources ? files->fullPathForFilename(name) : files->getWritablePath() + name;
}

eng::Data EncryptUtil::getFileData(const std::string& fullPath, bool decipherIt) {
    auto* files = eng::FileUtils::getInstance();
    if (!files->isFileExist(fullPath)) return {};
    eng::Data raw = files->getDataFromFile(fullPath);
    if (raw.isNull() || !decipherIt) return raw;
    return decipherText(reinterpret_cast<const char*>(raw.getBytes()), raw.getSize());
}

bool EncryptUtil::writeToFile(const eng::Data& data, const std::string& fullPath, bool encipherIt) {
    if (!encipherIt) {
        return eng::FileUtils::writeFileAtomically(fullPath, data.getBytes(), data.getSize());
    }
    std::string text = encipher(data.getBytes(), data.getSize());
    if (text.empty() && !data.isNull()) {
        // The cipher failed: an empty file would replace the player's data.
        eng::log("%s not written: enciphering failed; the old file is kept", fullPath.c_str());
        return false;
    }
    return eng::FileUtils::writeFileAtomically(fullPath, text.data(), text.size());
}

bool EncryptUtil::writeJsonToFile(Json::Value& document, std::string name, bool encipherIt) {
    std::string path = fullPathForFilename(name, false);
    return writeToFile(eng::Data::fromString(document.toStyledString()), path, encipherIt);
}

namespace {
// The text of a file up to its first zero byte, as the game has always read it. Zero bytes to
// the end are the padding of an enciphered file; anything else after the zero is a cut, and
// what it drops is said.
std::string textOfFile(const eng::Data& data, const std::string& name) {
    std::string text = StringUtil::dataToString(data);
    const char* rest = reinterpret_cast<const char*>(data.getBytes()) + text.size();
    const char* end = reinterpret_cast<const char*>(data.getBytes()) + data.getSize();
    if (std::any_of(rest, end, [](char c) { return c != '\0'; })) {
        eng::log("%s: a zero byte at byte %zu ends the text: the %zu bytes from there on (%zu lines) are dropped",
                 name.c_str(), text.size(), static_cast<size_t>(end - rest), static_cast<size_t>(std::count(rest, end, '\n')));
    }
    return text;
}
}  // namespace

Json::Value EncryptUtil::loadJson(std::string name, bool fromResources, bool decipherIt, std::string* errors) {
    if (errors) errors->clear();
    eng::Data data = getFileData(fullPathForFilename(name, fromResources), decipherIt);
    if (data.isNull()) return Json::Value(0);
    std::string text = textOfFile(data, name);
    Json::Value document;
    // A malformed document keeps whatever the reader had built; callers check types.
    std::string why;
    if (!eng::parseJson(text, document, &why) && errors) *errors = why.empty() ? "a syntax error" : why;
    return document;
}

Csv EncryptUtil::loadCsv(std::string name, bool fromResources, bool decipherIt) {
    Csv table;
    eng::Data data = getFileData(fullPathForFilename(name, fromResources), decipherIt);
    if (!data.isNull()) table.parse(textOfFile(data, name));
    return table;
}

bool EncryptUtil::isFileExistWritablePath(std::string name) {
    return eng::FileUtils::getInstance()->isFileExist(fullPathForFilename(name, false));
}

std::string EncryptUtil::encipher(const unsigned char* bytes, size_t size) {
    if (!bytes || size == 0) return {};
    const size_t padded = (size + kBlock - 1) / kBlock * kBlock;  // no block added at a multiple of 16
    std::string text(4 * ((padded + 2) / 3), '\0');
    auto* out = reinterpret_cast<unsigned char*>(&text[0]);
    Cipher cipher(true);
    unsigned char piece[kPiece];
    for (size_t done = 0; done < padded; done += kPiece) {
        const size_t n = std::min(kPiece, padded - done);
        const unsigned char* in = bytes + done;
        if (done + n > size) {  // the last piece: the text's end, then zeros
            std::memcpy(piece, in, size - done);
            std::memset(piece + (size - done), 0, done + n - size);
            in = piece;
        }
        if (!cipher.update(in, n, piece)) break;
        // EVP_EncodeBlock ends with a zero byte: the next piece's first, or the string's own.
        out += EVP_EncodeBlock(out, piece, static_cast<int>(n));
    }
    if (!cipher.finish()) {
        eng::log("data-file cipher failed while enciphering %zu bytes", size);
        return {};
    }
    return text;
}

eng::Data EncryptUtil::decipher(const std::string& text) { return decipherText(text.data(), text.size()); }

std::string StringUtil::dataToString(const eng::Data& data) {
    if (data.isNull()) return {};
    const char* bytes = reinterpret_cast<const char*>(data.getBytes());
    const void* zero = std::memchr(bytes, 0, data.getSize());
    size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - bytes) : data.getSize();
    return std::string(bytes, length);
}

void StringUtil::stringReplace(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}
