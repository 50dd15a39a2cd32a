// Every user-visible text by its text id ("TID_..."), from "texts.csv", in the language the
// device had when the manager was created (Chinese, else English). Singleton, never freed.
#pragma once

#include <map>
#include <string>

class TextMgr {
public:
    static TextMgr* getInstance();
    // The text with each backslash-"n" pair turned into a line break; "" for an unknown id.
    static std::string VALUE(std::string textId);

    std::string getValue(std::string textId);

private:
    TextMgr();
    void load();

    std::map<std::string, std::string> texts_;
};
