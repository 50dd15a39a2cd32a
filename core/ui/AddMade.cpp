/*
 * Checks both pointers before touching either, so a failure leaves the scene unchanged; a missing
 * parent counts as failure too, logged as "placed" instead of "made".
 */
#include "core/ui/AddMade.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

bool addMade(eng::Node* parent, eng::Node* child, int z, int tag, const char* opener,
             const std::function<void()>& giveBack) {
    if (!child || !parent) {
        eng::log("%s: a screen could not be %s; nothing is opened", opener, child ? "placed" : "made");
        if (giveBack) giveBack();
        return false;
    }
    if (tag >= 0) parent->addChild(child, z, tag);
    else parent->addChild(child, z);
    return true;
}
