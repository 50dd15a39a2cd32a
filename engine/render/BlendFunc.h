// How a node's pixels combine with what is behind them, as source and destination factors
// with the usual GL numbering. The software renderer knows normal and additive blending.
#pragma once

#include <cstdint>

namespace eng {

struct BlendFunc {
    static constexpr uint32_t ZERO = 0;
    static constexpr uint32_t ONE = 1;
    static constexpr uint32_t SRC_ALPHA = 0x0302;
    static constexpr uint32_t ONE_MINUS_SRC_ALPHA = 0x0303;

    uint32_t src = ONE;
    uint32_t dst = ONE_MINUS_SRC_ALPHA;

    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    // Adds light: the destination factor is one.
    constexpr bool isAdditive() const { return dst == ONE; }

    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;
    static const BlendFunc DISABLE;
};

inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFunc::ONE, BlendFunc::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFunc::SRC_ALPHA, BlendFunc::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ADDITIVE{BlendFunc::SRC_ALPHA, BlendFunc::ONE};
inline constexpr BlendFunc BlendFunc::DISABLE{BlendFunc::ONE, BlendFunc::ZERO};

}  // namespace eng
