// The platform's blocking alert, headless: each message is logged and kept, in order, for
// tests and the host to read.
#pragma once

#include <string>
#include <vector>

namespace eng {

struct ShownMessageBox {
    std::string title;
    std::string message;
};

void MessageBox(const char* message, const char* title);
const std::vector<ShownMessageBox>& getShownMessageBoxes();
void clearShownMessageBoxes();

}  // namespace eng
