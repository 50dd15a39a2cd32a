/*
 * Holds the language and the list of requested vibrations as process-wide state, so both last
 * until set or cleared; vibrate() only appends its seconds, in call order.
 */
#include "engine/platform/Device.h"

namespace eng {
namespace {
LanguageType g_language = LanguageType::English;
std::vector<float>& vibrations() {
    static std::vector<float> list;
    return list;
}
}  // namespace

LanguageType Device::getCurrentLanguage() { return g_language; }
void Device::setCurrentLanguage(LanguageType language) { g_language = language; }

void Device::vibrate(float seconds) { vibrations().push_back(seconds); }
const std::vector<float>& Device::getVibrations() { return vibrations(); }
void Device::clearVibrations() { vibrations().clear(); }

}  // namespace eng
