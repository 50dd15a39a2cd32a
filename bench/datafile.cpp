// Writing an enciphered data file of about 100 KB and reading it back, against the floor: the
// same AES-128-CBC and Base64 work on the same bytes in memory, with no files.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "core/data/EncryptUtil.h"
#include "engine/base/Base64.h"
#include "engine/platform/FileUtils.h"

namespace {

constexpr size_t kPlainSize = 100 * 1024;

// JSON-like text the size of a large save document; no zero bytes.
const std::string& plaintext() {
    static const std::string text = [] {
        std::string t;
        for (int i = 0; t.size() < kPlainSize; ++i) {
            t += "   \"level_" + std::to_string(i) + "\" : { \"perfect\" : " + std::to_string(i * 7) +
                 ", \"complete\" : " + std::to_string(i % 3) + " },\n";
        }
        t.resize(kPlainSize);
        return t;
    }();
    return text;
}

void BM_EncipheredFileWriteRead(benchmark::State& state) {
    char folder[] = "/tmp/blenvik-bench-XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/bench.dt";
    eng::Data data = eng::Data::fromString(plaintext());
    for (auto _ : state) {
        EncryptUtil::writeToFile(data, path, true);
        eng::Data back = EncryptUtil::getFileData(path, true);
        if (back.getSize() != kPlainSize) state.SkipWithError("round trip lost bytes");
        benchmark::DoNotOptimize(back.getBytes());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPlainSize);
    eng::FileUtils::getInstance()->removeFile(path);
    ::rmdir(folder);
}
BENCHMARK(BM_EncipheredFileWriteRead)->Unit(benchmark::kMicrosecond);

// The same without the file system: where the time goes when the disk is not counted.
void BM_EncipherDecipherInMemory(benchmark::State& state) {
    const std::string& text = plaintext();
    for (auto _ : state) {
        std::string encoded =
            EncryptUtil::encipher(reinterpret_cast<const unsigned char*>(text.data()), text.size());
        eng::Data back = EncryptUtil::decipher(encoded);
        benchmark::DoNotOptimize(back.getBytes());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPlainSize);
}
BENCHMARK(BM_EncipherDecipherInMemory)->Unit(benchmark::kMicrosecond);

bool cipher(bool encrypt, const unsigned char* in, size_t size, unsigned char* out) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int written = 0;
    int last = 0;
    bool ok = EVP_CipherInit_ex(ctx, EVP_aes_128_cbc(), nullptr,
                                reinterpret_cast<const unsigned char*>(build_settings::kDataKey),
                                reinterpret_cast<const unsigned char*>(build_settings::kDataIv),
                                encrypt ? 1 : 0) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
              EVP_CipherUpdate(ctx, out, &written, in, static_cast<int>(size)) == 1 &&
              EVP_CipherFinal_ex(ctx, out + written, &last) == 1;
    EVP_CIPHER_CTX_free(ctx);
    return ok;
}

// The floor: OpenSSL's EVP and Base64 of the same bytes, one buffer each way, no files.
void BM_EvpBase64Baseline(benchmark::State& state) {
    const std::string& text = plaintext();
    std::vector<unsigned char> plain(text.begin(), text.end());  // already a multiple of 16
    std::vector<unsigned char> sealed(plain.size());
    std::vector<unsigned char> decoded;
    std::vector<unsigned char> opened(plain.size());
    for (auto _ : state) {
        cipher(true, plain.data(), plain.size(), sealed.data());
        std::string encoded = eng::base64::encode(sealed.data(), sealed.size());
        eng::base64::decode(encoded, decoded);
        cipher(false, decoded.data(), decoded.size(), opened.data());
        benchmark::DoNotOptimize(opened.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPlainSize);
}
BENCHMARK(BM_EvpBase64Baseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
