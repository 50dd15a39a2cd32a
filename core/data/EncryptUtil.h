// Every file the game reads or writes by itself goes through here: assets found through the
// search paths, files in the writable directory, plain or in the enciphered-file format
// (one line of Base64 of AES-128-CBC over the text zero-padded to a multiple of 16 bytes,
// with the build's data-file key and IV). Static operations only; GL thread.
#pragma once

#include <string>

#include <json/forwards.h>

#include "core/data/Csv.h"
#include "engine/base/Data.h"

class EncryptUtil {
public:
    // fromResources: the asset search-path lookup; else the writable directory + name.
    static std::string fullPathForFilename(const std::string& name, bool fromResources);

    // Null data when the file is missing or empty; deciphered bytes keep their zero padding.
    static eng::Data getFileData(const std::string& fullPath, bool decipher);

    // Replaces the file atomically; when it cannot be written the old file stays as it was.
    // Returns whether the file was written (callers may ignore it).
    static bool writeToFile(const eng::Data& data, const std::string& fullPath, bool encipher);

    // Always into the writable directory, as styled JSON text.
    static bool writeJsonToFile(Json::Value& document, std::string name, bool encipher);

    // A missing or empty file gives the integer value 0 (not null): test existence first. Text
    // that does not parse gives what was read before the fault, and `errors` (when given) says
    // where the fault is; it is left empty for a document that parses.
    static Json::Value loadJson(std::string name, bool fromResources, bool decipher, std::string* errors = nullptr);

    // A missing or empty file gives an empty table.
    static Csv loadCsv(std::string name, bool fromResources, bool decipher);

    static bool isFileExistWritablePath(std::string name);

    // The enciphered-file format itself, for the writer above and the developer tools.
    static std::string encipher(const unsigned char* bytes, size_t size);
    // Text that is not valid Base64 gives null data; a trailing partial block is dropped.
    static eng::Data decipher(const std::string& text);
};

class StringUtil {
public:
    // The bytes up to the first zero byte (all of them when there is none).
    static std::string dataToString(const eng::Data& data);
    // Replaces every `from` (never empty) by `to`, left to right; replaced text is not searched again.
    static void stringReplace(std::string& text, const std::string& from, const std::string& to);
};
