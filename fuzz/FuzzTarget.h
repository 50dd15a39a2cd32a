// The fuzz targets' shared part: a target is a function of one input (bytes as a string), named
// and registered by BLENVIK_FUZZ_TARGET. runInput gives each input a fresh writable directory,
// a fresh fixture folder searched before the sample and generated assets, and fresh singletons
// (the test harness's reset), so inputs never see one another. The same entry runs under
// libFuzzer (FuzzMain.cpp, clang builds) and in the everyday build's replay of kept inputs
// (ReplayMain.cpp). See docs/fuzzing.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fuzz {

using Entry = void (*)(const std::string& input);

struct Registration {
    Registration(const char* name, Entry entry);
};

// Every target linked into this program, by name.
const std::map<std::string, Entry>& targets();

// Runs `entry` on one input with a fresh process state; every object the input made is freed
// before it returns.
void runInput(Entry entry, const uint8_t* data, size_t size);

// Inputs of several files are their parts joined by this line (seed corpora are made so).
constexpr const char* kPartSeparator = "\n--8<--\n";
// The first `count` parts of `input`; missing parts are empty.
std::vector<std::string> splitParts(const std::string& input, size_t count);

// Writes `content` under the fixture folder (searched first) or the writable directory of the
// running input, making parent folders; returns the full path.
std::string writeFixture(const std::string& relativePath, const std::string& content);
std::string writeWritable(const std::string& relativePath, const std::string& content);

// Steps the director `frames` frames of 1/60 s.
void step(int frames);

}  // namespace fuzz

#define BLENVIK_FUZZ_TARGET(name)                                                           \
    static void fuzzTarget_##name(const std::string& input);                                \
    static const ::fuzz::Registration fuzzRegistration_##name(#name, &fuzzTarget_##name);   \
    static void fuzzTarget_##name(const std::string& input)
