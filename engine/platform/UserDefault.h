// Key-value stored settings (switches, counters, time stamps), kept as one JSON file in the
// writable directory. As on the phone, every set reaches the file at once; the file is
// replaced atomically.
#pragma once

#include <string>

#include <json/value.h>

namespace eng {

class UserDefault {
public:
    static constexpr const char* kFileName = "UserDefault.json";

    static UserDefault* getInstance();
    // Drops the loaded settings; the next getInstance reads the file again (tests, host).
    static void destroyInstance();

    bool getBoolForKey(const char* key, bool defaultValue = false) const;
    int getIntegerForKey(const char* key, int defaultValue = 0) const;
    float getFloatForKey(const char* key, float defaultValue = 0) const;
    double getDoubleForKey(const char* key, double defaultValue = 0) const;
    std::string getStringForKey(const char* key, const std::string& defaultValue = "") const;

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);

    bool hasKey(const char* key) const;
    void deleteValueForKey(const char* key);
    void flush();

    std::string getFilePath() const { return path_; }

private:
    UserDefault();
    void store();

    std::string path_;
    Json::Value values_;
};

}  // namespace eng
