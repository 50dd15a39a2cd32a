#include "core/data/EncryptUtil.h"

#include <openssl/evp.h>
#include <json/json.h>

#include <cstring>
#include <memory>
#include <vector>

#include "BuildSettings.h"
#include "engine/base/Base64.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {
constexpr size_t kBlock = 16;

static_assert(sizeof(build_settings::kDataKey) == kBlock + 1, "the data-file key is 16 bytes");
static_assert(sizeof(build_settings::kDataIv) == kBlock + 1, "the data-file IV is 16 bytes");

// AES-128-CBC without the cipher's own padding over whole blocks; false on an OpenSSL failure.
bool runCipher(bool encrypt, const unsigned char* in, size_t size, unsigned char* out) {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                       EVP_CIPHER_CTX_free);
    if (!ctx) return false;
    const auto* key = reinterpret_cast<const unsigned char*>(build_settings::kDataKey);
    const auto* iv = reinterpret_cast<const unsigned char*>(build_settings::kDataIv);
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1) return false;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    int written = 0;
    int total = 0;
    if (size > 0) {
        if (EVP_CipherUpdate(ctx.get(), out, &written, in, static_cast<int>(size)) != 1) return false;
        total = written;
    }
    if (EVP_CipherFinal_ex(ctx.get(), out + total, &written) != 1) return false;
    return static_cast<size_t>(total + written) == size;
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
    return decipher(std::string(reinterpret_cast<const char*>(raw.getBytes()), raw.getSize()));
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

Json::Value EncryptUtil::loadJson(std::string name, bool fromResources, bool decipherIt) {
    eng::Data data = getFileData(fullPathForFilename(name, fromResources), decipherIt);
    if (data.isNull()) return Json::Value(0);
    std::string text = StringUtil::dataToString(data);
    Json::Value document;
    // A malformed document keeps whatever the reader had built; callers check types.
    eng::parseJson(text, document);
    return document;
}

Csv EncryptUtil::loadCsv(std::string name, bool fromResources, bool decipherIt) {
    Csv table;
    eng::Data data = getFileData(fullPathForFilename(name, fromResources), decipherIt);
    if (!data.isNull()) table.parse(StringUtil::dataToString(data));
    return table;
}

bool EncryptUtil::isFileExistWritablePath(std::string name) {
    return eng::FileUtils::getInstance()->isFileExist(fullPathForFilename(name, false));
}

std::string EncryptUtil::encipher(const unsigned char* bytes, size_t size) {
    if (!bytes || size == 0) return {};
    size_t padded = (size + kBlock - 1) / kBlock * kBlock;  // no block added at a multiple of 16
    std::vector<unsigned char> plain(bytes, bytes + size);
    plain.resize(padded, 0);
    std::vector<unsigned char> cipher(padded);
    if (!runCipher(true, plain.data(), padded, cipher.data())) {
        eng::log("data-file cipher failed while enciphering %zu bytes", size);
        return {};
    }
    return eng::base64::encode(cipher.data(), cipher.size());
}

eng::Data EncryptUtil::decipher(const std::string& text) {
    eng::Data result;
    std::vector<unsigned char> cipher;
    if (!eng::base64::decode(text, cipher)) {
        eng::log("enciphered file is not valid Base64 (%zu characters): read as empty", text.size());
        return result;
    }
    size_t whole = cipher.size() / kBlock * kBlock;
    if (whole != cipher.size()) {
        eng::log("enciphered file holds %zu bytes, not whole blocks: the last %zu are dropped",
                 cipher.size(), cipher.size() - whole);
    }
    if (whole == 0) return result;
    std::vector<unsigned char> plain(whole);
    if (!runCipher(false, cipher.data(), whole, plain.data())) {
        eng::log("data-file cipher failed while deciphering %zu bytes", whole);
        return result;
    }
    result.copy(plain.data(), plain.size());
    return result;
}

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
