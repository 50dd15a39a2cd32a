// The canvas's vectorisable span loops held to the plain loops they stand in for, byte for byte.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Random.h"
#include "engine/render/CanvasSpans.h"
#include "tests/support/Harness.h"

namespace {

class CanvasSpansTest : public testing_support::Harness {};

// A pixel whose alpha is of the kind asked for: 0 see-through, 1 opaque, else anything.
void randomPixel(unsigned char* p, int kind) {
    for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(eng::Random::range(0, 255));
    p[3] = static_cast<unsigned char>(kind == 0 ? 0 : kind == 1 ? 255 : eng::Random::range(0, 255));
}

// Rows of texels and of the screen below, each mostly opaque, mostly see-through or mixed (runs
// of each and translucent pixels between), through columns that skip, repeat and fall outside
// the image on either side, over spans of every length up to a row.
TEST_F(CanvasSpansTest, ColumnWalkOverARowGivesTheBytesOfThePlainLoop) {
    eng::Random::seed(35);
    constexpr int kWidth = 61, kTexels = 47;
    struct Case { const char* name; int texelKind; int belowKind; };
    const Case cases[] = {
        {"opaque art over an opaque screen", 1, 1}, {"mixed art over an opaque screen", 2, 1},
        {"see-through art over an opaque screen", 0, 1}, {"mixed art over a mixed picture", 2, 2},
        {"opaque art over an empty picture", 1, 0}, {"mixed art over an empty picture", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 40; ++round) {
            std::vector<unsigned char> line(kTexels * 4), below(kWidth * 4);
            for (int i = 0; i < kTexels; ++i) {
                // Runs of one kind, as art has, with a stray pixel of another now and then.
                const int kind = c.texelKind == 2 ? (i / 5 + round) % 3 : c.texelKind;
                randomPixel(&line[i * 4], eng::Random::range(0, 9) == 0 ? eng::Random::range(0, 2) : kind);
            }
            for (int x = 0; x < kWidth; ++x) {
                randomPixel(&below[x * 4], c.belowKind == 2 ? eng::Random::range(0, 2) : c.belowKind);
            }
            std::vector<int32_t> columns(kWidth);
            const int start = eng::Random::range(-3, 4);
            for (int x = 0; x < kWidth; ++x) {
                columns[x] = start + x * 5 / 4 + (round % 4 == 0 ? eng::Random::range(-1, 1) : 0);
                if (columns[x] < -1) columns[x] = -1;
                if (columns[x] > kTexels) columns[x] = kTexels;  // one past the image's last column
            }
            const int begin = eng::Random::range(0, kWidth), end = eng::Random::range(begin, kWidth);
            std::vector<unsigned char> walked = below, plain = below;
            std::vector<uint32_t> row(kWidth + 4);
            eng::spans::columnsOver(walked.data(), begin, end, line.data(), kTexels, columns.data(), row.data());
            eng::spans::columnsOverReference(plain.data(), begin, end, line.data(), kTexels, columns.data());
            ASSERT_EQ(walked, plain) << "round " << round << ", pixels " << begin << " to " << end;
        }
    }
}

}  // namespace
