/*
 * Keeps each alert in one process-wide list instead of blocking. MessageBox logs and appends,
 * getShownMessageBoxes returns the live list by reference, and clearShownMessageBoxes empties that
 * list.
 */
#include "engine/platform/MessageBox.h"

#include "engine/base/Log.h"

namespace eng {

namespace {
std::vector<ShownMessageBox>& shown() {
    static std::vector<ShownMessageBox> boxes;
    return boxes;
}
}  // namespace

void MessageBox(const char* message, const char* title) {
    // Null pointers become empty strings here, because a std::string cannot be built from null.
    ShownMessageBox box{title ? title : "", message ? message : ""};
    log("MessageBox \"%s\": %s", box.title.c_str(), box.message.c_str());
    shown().push_back(box);
}

const std::vector<ShownMessageBox>& getShownMessageBoxes() { return shown(); }

void clearShownMessageBoxes() { shown().clear(); }

}  // namespace eng
