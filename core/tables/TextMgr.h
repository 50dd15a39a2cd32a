// Every user-visible text by its text id ("TID_..."), from "texts.csv", in the language the
// device had when the manager was created (Chinese, else English). Singleton; the game never frees it.
#pragma once

#include <map>
#include <string>

class TextMgr {
public:
    static TextMgr* getInstance();
    // Frees the instance; the next getInstance makes a fresh one (tests; the game never does).
    static void destroyInstance();
    // The text with each backslash-"n" pair turned into a line break; "" for an unknown id.
    static std::string VALUE(std::string textId);

    std::string getValue(std::string textId);

private:
    TextMgr();
    void load();

    std::map<std::string, std::string> texts_;
};
