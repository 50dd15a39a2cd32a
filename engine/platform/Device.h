// The phone's device queries: language and vibration. The host and tests set the language;
// vibrations are recorded.
#pragma once

#include <vector>

namespace eng {

enum class LanguageType { English, Chinese, Other };

class Device {
public:
    static LanguageType getCurrentLanguage();
    static void setCurrentLanguage(LanguageType language);

    static void vibrate(float seconds);
    static const std::vector<float>& getVibrations();
    static void clearVibrations();
};

}  // namespace eng
