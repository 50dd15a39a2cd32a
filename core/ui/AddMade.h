// Opening a screen that may fail to be made (a missing scene file, a broken table): the one
// rule every opener follows. Stateless.
#pragma once

#include <functional>

namespace eng {
class Node;
}  // namespace eng

// Adds `child` to `parent` at `z` (with `tag` when it is not negative) and answers true. A
// screen that could not be made (null) is never added: a log line names `opener`, `giveBack`
// (what the opener locked, undone) runs, and the answer is false.
bool addMade(eng::Node* parent, eng::Node* child, int z, int tag, const char* opener,
             const std::function<void()>& giveBack);
