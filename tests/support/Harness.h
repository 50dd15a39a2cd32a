// The test fixture every suite builds on: the engine pointed at the sample assets (with a
// folder of the test's own fixture files searched first), a fresh temporary writable
// directory, a set clock and a seeded random source.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

class Harness : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The temporary folders of this test; both end in "/".
    const std::string& writableDir() const { return writableDir_; }
    const std::string& fixtureDir() const { return fixtureDir_; }

    // Writes a file under the fixture folder (searched before the sample assets) and returns
    // its full path. Parent folders are made.
    std::string writeFixture(const std::string& relativePath, const std::string& content);
    // Writes a file under the writable directory and returns its full path.
    std::string writeWritable(const std::string& relativePath, const std::string& content);
    static std::string readFile(const std::string& fullPath);

    // The clock starts at this local time (UTC offset 0): 2026-03-14 10:00:00.
    static constexpr double kStartTime = 1773482400.0;

private:
    std::string root_;
    std::string writableDir_;
    std::string fixtureDir_;
};

}  // namespace testing_support
