// The game's version as shown in the log at start-up.
#pragma once

namespace game {
inline constexpr const char* kGameVersion = "1.0.0";
}
