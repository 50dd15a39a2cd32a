// The build enciphers every plain source under assets-src/enciphered/ into the generated assets;
// the game must read each one back to exactly its source.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <filesystem>
#include <string>
#include <vector>

#include <json/reader.h>

#include "BuildSettings.h"
#include "core/data/EncryptUtil.h"
#include "engine/base/Base64.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;
namespace fs = std::filesystem;

const fs::path kSources = fs::path(BLENVIK_SOURCE_DIR) / "assets-src" / "enciphered";

// Gives paths relative to the source folder with forward slashes, so that each can be appended to
// both the source and the generated directory.
std::vector<std::string> sourceNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(kSources)) {
        if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), kSources).generic_string());
    }
    return names;
}

class EncipheredAssetsTest : public Harness {};

TEST_F(EncipheredAssetsTest, EveryGeneratedAssetDeciphersToItsSource) {
    std::vector<std::string> names = sourceNames();
    // Without this, an empty source folder would let the loop below pass without checking
    // anything.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        std::string generated = std::string(BLENVIK_GENERATED_ASSETS_DIR) + "/" + name;
        ASSERT_TRUE(eng::FileUtils::getInstance()->isFileExist(generated)) << name << " was not generated";
        std::string source = readFile((kSources / name).string());
        // Catches a build step that merely copied the file.
        EXPECT_NE(readFile(generated), source) << name << " is not enciphered";
        // The deciphered data still carries its zero padding. dataToString stops at the first zero
        // and so drops it, which also means a source containing a zero byte could not match here.
        EXPECT_EQ(StringUtil::dataToString(EncryptUtil::getFileData(generated, true)), source) << name;
    }
}

// Loads by bare file name, so the search paths have to find the json folder. The expected value is
// parsed straight from the source file, independently of the loader.
TEST_F(EncipheredAssetsTest, SampleDocumentLoadsThroughTheSearchPaths) {
    std::string source = readFile((kSources / "json" / "enciphered_sample.json").string());
    Json::Value expected;
    ASSERT_TRUE(Json::Reader().parse(source, expected));
    Json::Value loaded = EncryptUtil::loadJson("enciphered_sample.json", true, true);
    EXPECT_EQ(loaded, expected);
    EXPECT_EQ(loaded["text"].asString(), "金币 and gold");
}

// A file from any other AES-128-CBC implementation with the same pair must read the same: the
// file is exactly Base64(AES-128-CBC(key, IV, zero-padded text)).
TEST_F(EncipheredAssetsTest, FileIsPlainCbcUnderTheBuildPair) {
    std::string plain = "{\"gold\": 17}";  // 12 bytes, one padded block
    std::string path = writableDir() + "known.dt";
    ASSERT_TRUE(EncryptUtil::writeToFile(eng::Data::fromString(plain), path, true));

    std::vector<unsigned char> block(16, 0);
    // Copies 12 bytes over a block of 16 zeros, which leaves 4 zeros as the padding.
    std::copy(plain.begin(), plain.end(), block.begin());
    std::vector<unsigned char> sealed(16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int written = 0;
    int last = 0;
    // AES-128-CBC reads 16 bytes through each of these pointers, so the key and the IV must be at
    // least that long.
    ASSERT_EQ(EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr,
                                 reinterpret_cast<const unsigned char*>(build_settings::kDataKey),
                                 reinterpret_cast<const unsigned char*>(build_settings::kDataIv)),
              1);
    // OpenSSL pads by default and would add a whole second block to these 16 bytes. The file
    // format pads with zeros instead, as done by hand above.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    ASSERT_EQ(EVP_EncryptUpdate(ctx, sealed.data(), &written, block.data(), 16), 1);
    // With padding off and a whole block already written, this adds no bytes; sealed has no room
    // past its 16.
    ASSERT_EQ(EVP_EncryptFinal_ex(ctx, sealed.data() + written, &last), 1);
    EVP_CIPHER_CTX_free(ctx);

    // The 16 sealed bytes become 24 Base64 characters, with no line break or header around them.
    EXPECT_EQ(readFile(path), eng::base64::encode(sealed.data(), sealed.size()));
}

}  // namespace
