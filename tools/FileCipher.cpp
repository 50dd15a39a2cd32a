/*
 * Turns data between plain and enciphered form, in memory and on disk. convertInPlace resolves the
 * typed path, reads the whole file, hands the bytes to convert and writes the result back only if
 * convert succeeded. convert does no file access, so a caller holding the text can use it
 * directly. On failure its reason travels back in a string that convertInPlace puts into the log
 * line.
 */
#include "tools/FileCipher.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "core/data/EncryptUtil.h"
#include "engine/base/Base64.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace file_cipher {

namespace {
constexpr size_t kBlock = 16;
}  // namespace

bool convert(Direction direction, const std::string& input, Padding padding, std::string& output, std::string& why) {
    output.clear();
    if (input.empty()) return true;  // nothing to convert either way
    if (direction == Direction::Encipher) {
        output = EncryptUtil::encipher(reinterpret_cast<const unsigned char*>(input.data()), input.size());
        // The input is not empty here, so an empty result can only mean failure.
        if (output.empty()) {
            why = "enciphering failed";
            return false;
        }
        return true;
    }
    // The cipher itself drops what is not whole blocks; a file converted in place must not lose it.
    std::vector<unsigned char> decoded;
    // This decode is only a check: decipher below takes the Base64 text itself. Twenty decoded
    // bytes leave 20 % 16 = 4 and are refused.
    if (!eng::base64::decode(input, decoded) || decoded.size() % kBlock != 0) {
        why = "not an enciphered data file (Base64 of whole 16-byte blocks)";
        return false;
    }
    eng::Data plain = EncryptUtil::decipher(input);
    if (plain.isNull()) {
        why = "deciphering failed";
        return false;
    }
    // The length comes from getSize, so zero bytes inside the text survive.
    output.assign(reinterpret_cast<const char*>(plain.getBytes()), plain.getSize());
    // Strip removes all trailing zeros without counting them: a 5-byte text padded to 16 loses 11.
    if (padding == Padding::Strip) {
        while (!output.empty() && output.back() == '\0') output.pop_back();
    }
    return true;
}

bool convertInPlace(Direction direction, const std::string& typedPath, Padding padding) {
    const char* verb = direction == Direction::Encipher ? "encipher" : "decipher";
    if (typedPath.empty()) {
        eng::log("file cipher: no path given: nothing to %s", verb);
        return false;
    }
    const std::string found = eng::FileUtils::getInstance()->fullPathForFilename(typedPath);
    std::error_code error;
    // An empty path skips canonical; the error_code overload reports a failed lookup instead of
    // throwing.
    const std::filesystem::path resolved = found.empty() ? std::filesystem::path()
                                                         : std::filesystem::canonical(found, error);
    if (found.empty() || error || !eng::FileUtils::getInstance()->isFileExist(resolved.string())) {
        eng::log("file cipher: %s is not a file: nothing to %s, nothing made", typedPath.c_str(), verb);
        return false;
    }
    const std::string path = resolved.string();
    eng::Data bytes = EncryptUtil::getFileData(path, false);
    const std::string input = bytes.isNull() ? std::string()
                                             : std::string(reinterpret_cast<const char*>(bytes.getBytes()),
                                                           bytes.getSize());
    std::string output;
    std::string why;
    if (!convert(direction, input, padding, output, why)) {
        eng::log("file cipher: %s not %sed: %s; the file stays as it was", path.c_str(), verb, why.c_str());
        return false;
    }
    if (!eng::FileUtils::writeFileAtomically(path, output.data(), output.size())) {
        eng::log("file cipher: %s could not be written; the file stays as it was", path.c_str());
        return false;
    }
    return true;
}

}  // namespace file_cipher
