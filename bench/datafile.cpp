// The enciphered-file format on a file of about 100 KB, each way beside its floor: OpenSSL's own
// Base64 and AES-128-CBC over the same bytes, with the same file work. Reading is what loading a
// table or the save costs; writing (an atomic replace, flushed to the disk) is what a save costs.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "core/data/EncryptUtil.h"
#include "engine/platform/FileUtils.h"

namespace {

constexpr size_t kPlainSize = 100 * 1024;  // a multiple of 16: no padding to add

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

// A temporary folder for one benchmark, removed with everything in it when it ends.
class Folder {
public:
    Folder() {
        char pattern[] = "/tmp/blenvik-bench-XXXXXX";
        if (::mkdtemp(pattern)) path_ = pattern;
    }
    ~Folder() {
        if (path_.empty()) return;
        auto* files = eng::FileUtils::getInstance();
        for (const std::string& name : files->listFiles(path_)) files->removeFile(path_ + "/" + name);
        ::rmdir(path_.c_str());
    }
    bool ok() const { return !path_.empty(); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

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

// The plaintext enciphered and Base64-encoded by OpenSSL alone.
std::string sealedText() {
    const std::string& text = plaintext();
    std::vector<unsigned char> sealed(text.size());
    cipher(true, reinterpret_cast<const unsigned char*>(text.data()), text.size(), sealed.data());
    std::string encoded(4 * ((sealed.size() + 2) / 3) + 1, '\0');
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&encoded[0]), sealed.data(),
                                 static_cast<int>(sealed.size()));
    encoded.resize(static_cast<size_t>(length));
    return encoded;
}

void BM_ReadEncipheredFile(benchmark::State& state) {
    Folder folder;
    const std::string path = folder.file("bench.dt");
    if (!folder.ok() || !EncryptUtil::writeToFile(eng::Data::fromString(plaintext()), path, true)) {
        state.SkipWithError("cannot write the file");
        return;
    }
    for (auto _ : state) {
        eng::Data back = EncryptUtil::getFileData(path, true);
        if (back.getSize() != kPlainSize) state.SkipWithError("read lost bytes");
        benchmark::DoNotOptimize(back.getBytes());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPlainSize);
}
BENCHMARK(BM_ReadEncipheredFile)->Unit(benchmark::kMicrosecond);

// The floor: read the file into a buffer, EVP_DecodeBlock into the result's buffer, decrypt it
// there.
void BM_ReadDecipherFloor(benchmark::State& state) {
    Folder folder;
    const std::string path = folder.file("bench.dt");
    const std::string sealed = sealedText();
    if (!folder.ok() || !eng::FileUtils::writeFileAtomically(path, sealed.data(), sealed.size())) {
        state.SkipWithError("cannot write the file");
        return;
    }
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_RDONLY);
        struct stat info {};
        ::fstat(fd, &info);
        const auto size = static_cast<size_t>(info.st_size);
        auto* text = static_cast<unsigned char*>(std::malloc(size));
        ssize_t got = ::read(fd, text, size);
        ::close(fd);
        auto* plain = static_cast<unsigned char*>(std::malloc(size / 4 * 3));
        int decoded = EVP_DecodeBlock(plain, text, static_cast<int>(got));
        std::free(text);
        if (decoded < static_cast<int>(kPlainSize) || !cipher(false, plain, kPlainSize, plain)) {
            state.SkipWithError("floor failed");
        }
        benchmark::DoNotOptimize(plain);
        std::free(plain);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPlainSize);
}
BENCHMARK(BM_ReadDecipherFloor)->Unit(benchmark::kMicrosecond);

// What a save costs: the whole file enciphered and replaced atomically (flushed to the disk).
void BM_WriteEncipheredFile(benchmark::State& state) {
    Folder folder;
    const std::string path = folder.file("bench.dt");
    const eng::Data data = eng::Data::fromString(plaintext());
    for (auto _ : state) {
        if (!folder.ok() || !EncryptUtil::writeToFile(data, path, true)) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPlainSize);
}
BENCHMARK(BM_WriteEncipheredFile)->Unit(benchmark::kMicrosecond);

// The floor: OpenSSL's AES-128-CBC and EVP_EncodeBlock into one buffer each, then the same
// atomic replace.
void BM_WriteEncipherFloor(benchmark::State& state) {
    Folder folder;
    const std::string path = folder.file("bench.dt");
    const std::string& text = plaintext();
    for (auto _ : state) {
        std::vector<unsigned char> sealed(text.size());
        cipher(true, reinterpret_cast<const unsigned char*>(text.data()), text.size(), sealed.data());
        std::vector<unsigned char> encoded(4 * ((sealed.size() + 2) / 3) + 1);
        int length = EVP_EncodeBlock(encoded.data(), sealed.data(), static_cast<int>(sealed.size()));
        if (!folder.ok() || !eng::FileUtils::writeFileAtomically(path, encoded.data(), static_cast<size_t>(length))) {
            state.SkipWithError("write failed");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPlainSize);
}
BENCHMARK(BM_WriteEncipherFloor)->Unit(benchmark::kMicrosecond);

// The format both ways without the file system.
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

// The floor: OpenSSL's EVP cipher and Base64 of the same bytes, one buffer each way, no files.
void BM_EvpBase64Baseline(benchmark::State& state) {
    const std::string& text = plaintext();
    std::vector<unsigned char> sealed(text.size());
    std::vector<unsigned char> encoded(4 * ((text.size() + 2) / 3) + 1);
    std::vector<unsigned char> opened(text.size() + 2);
    for (auto _ : state) {
        cipher(true, reinterpret_cast<const unsigned char*>(text.data()), text.size(), sealed.data());
        int length = EVP_EncodeBlock(encoded.data(), sealed.data(), static_cast<int>(sealed.size()));
        EVP_DecodeBlock(opened.data(), encoded.data(), length);
        cipher(false, opened.data(), text.size(), opened.data());
        benchmark::DoNotOptimize(opened.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPlainSize);
}
BENCHMARK(BM_EvpBase64Baseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
