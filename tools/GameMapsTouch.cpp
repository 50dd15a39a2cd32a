// The map layer's touches: selecting, collecting and deleting pieces at touch start; dragging,
// laying copies and drawing the selection rectangle while the finger moves; snapping or filling
// at touch end.
#include <algorithm>
#include <cmath>

#include "engine/base/Color.h"
#include "engine/ui/ImageView.h"
#include "run/MapObj.h"
#include "tools/GameMaps.h"
#include "tools/GameNote.h"

namespace {

const char* const kRegionImage = "res/image/region.png";

// Compares pointers, not contents: two copies of the same ornament count as different pieces.
bool listed(const std::vector<MapObj*>& list, const MapObj* piece) {
    return std::find(list.begin(), list.end(), piece) != list.end();
}

// A paste's tint goes back to the piece's own colour.
eng::Color3B restingColour(const MapObj* piece) {
    // Type 1 rests at black whatever its image; other types do so up to image 6. Type 2 with image
    // 6 gives black, with image 7 white.
    return piece->getType() == 1 || piece->getImageID() <= 6 ? eng::Color3B(0, 0, 0) : eng::Color3B(255, 255, 255);
}

}  // namespace

// Offers the touch to the note layer first, then to the map pieces. Returns true when a piece was
// hit; otherwise it ends the current selection, paste and modes, also when a note took the touch.
bool GameMaps::touchBegan(const eng::Vec2& position, eng::Touch* touch) {
    isNoteTouch = noteLayer && noteLayer->touchBegan(position, touch);
    if (!isNoteTouch) {
        for (MapObj* piece : mapPieces) {
            // Where pieces overlap, the first in list order wins, since every branch below leads
            // to the return.
            if (!piece->getBoundingBox().containsPoint(position)) continue;
            if (isDeleteMode) {
                // The return below leaves the loop straight after, so the walk over mapPieces does
                // not go on past a removal.
                removePiece(piece);
                selectedPiece = nullptr;
            } else if (isMultiselect) {
                addTouchEffect(piece);
                // The list holds its own reference, given back when the selection ends. A piece
                // tapped twice is listed and retained twice, and later released twice.
                piece->retain();
                multiPieces.push_back(piece);
            } else {
                removeMark(selectedPiece);
                selectedPiece = piece;
                addTouchEffect(piece);
            }
            return true;
        }
    }
    removeMark(selectedPiece);
    isCopyMode = false;
    isDeleteMode = false;
    for (MapObj* piece : multiPieces) removeMark(piece);
    // The tint is reset before the release, which may give up the last reference.
    for (MapObj* piece : pastedPieces) {
        piece->setColor(restingColour(piece));
        piece->release();
    }
    pastedPieces.clear();
    for (MapObj* piece : regionPieces) {
        removeMark(piece);
        piece->release();
    }
    regionPieces.clear();
    // The references of multiPieces go last, so a piece that is also in another list is still
    // alive while that list is being cleared.
    for (MapObj* piece : multiPieces) piece->release();
    multiPieces.clear();
    selectedPiece = nullptr;
    return false;
}

// Picks one action by state: an open rectangle is resized; with nothing selected, a touched note
// moves or a rectangle opens; a selected piece is dragged; in copy mode it is copied. Copy mode
// without a selection does nothing.
void GameMaps::moveMaps(const eng::Vec2& offset, const eng::Vec2& location, eng::Touch* /*touch*/) {
    if (regionFrame) {
        resizeRegion(location);
        if (isMultiselect) collectRegion();
    } else if (!isCopyMode && !selectedPiece) {
        if (isNoteTouch) {
            if (noteLayer) noteLayer->moveNote(offset);
            isChanged = true;
            return;
        }
        regionFrame = eng::ui::ImageView::create(kRegionImage);
        if (!regionFrame) return;
        regionFrame->setScale9Enabled(true);
        // Anchored at its upper left corner, so the frame grows right and down from the point
        // where it opened.
        regionFrame->setAnchorPoint(eng::Vec2(0, 1));
        // Taking off the layer's position turns the finger's place into the layer's coordinates,
        // whatever the scroll.
        regionFrame->setPosition(location - getPosition());
        addChild(regionFrame, 100);
    } else if (!isCopyMode) {
        isChanged = true;
        moveSelected(offset, location);
    } else if (selectedPiece) {
        isChanged = true;
        copyStep(offset);
    }
}

// Stretches the frame to a point 20 right of and 20 above the finger. With the corner at (300,
// 400), the layer at (-100, 0) and the finger at (250, 260), the width is -50 + 20 + 100 = 70 and
// the height -(-140 + 20) = 120.
void GameMaps::resizeRegion(const eng::Vec2& location) {
    const eng::Vec2 corner = regionFrame->getPosition();
    const float width = (location.x - corner.x) + 20 - getPositionX();
    const float height = -((location.y - corner.y) + 20 - getPositionY());
    regionFrame->setContentSize(eng::Size(width, height));
}

// Runs on every move under multiselect, so pieces join and leave as the frame changes. It tests a
// piece's position, not its box.
void GameMaps::collectRegion() {
    const eng::Vec2 corner = regionFrame->getPosition();
    const eng::Size size = regionFrame->getContentSize();
    for (MapObj* piece : mapPieces) {
        const eng::Vec2 at = piece->getPosition();
        // The corner is the upper one, so y runs downwards from it: corner (300, 400) and size 70
        // by 120 take x from 300 to 370 and y from 280 to 400, edges excluded. A size of zero or
        // less holds nothing.
        const bool inside = corner.x < at.x && at.x < corner.x + size.width && corner.y - size.height < at.y &&
                            at.y < corner.y;
        if (inside) {
            // Keeps one entry and one retain per piece, however many moves it stays inside.
            if (listed(regionPieces, piece)) continue;
            addTouchEffect(piece);
            piece->retain();
            regionPieces.push_back(piece);
        } else if (piece->getChildByTag(kSelectionTag)) {
            removeMark(piece);
            auto found = std::find(regionPieces.begin(), regionPieces.end(), piece);
            // Released here only if this list held it; a mark can also come from a tap.
            if (found != regionPieces.end()) {
                regionPieces.erase(found);
                piece->release();
            }
        }
    }
}

// Moves a whole group by the change since the last move, or puts a single piece right under the
// finger.
void GameMaps::moveSelected(const eng::Vec2& offset, const eng::Vec2& location) {
    if (listed(pastedPieces, selectedPiece) || listed(regionPieces, selectedPiece)) {
        // Pasted pieces take precedence: while there are any, they are the ones that move.
        const std::vector<MapObj*>& group = pastedPieces.empty() ? regionPieces : pastedPieces;
        for (MapObj* piece : group) {
            // `offset` grows over the whole drag and its x runs opposite to the map's, so the
            // previous one is taken off. From (-10, 0) to (-14, 3) the group moves 4 right and 3
            // up.
            piece->setPosition(piece->getPositionX() - offset.x + lastDragOffset.x,
                               piece->getPositionY() + offset.y - lastDragOffset.y);
        }
        lastDragOffset = offset;
        return;
    }
    selectedPiece->setPosition(location - getPosition());
}

// Lays one copy at a time as the drag passes more than a beat's width sideways. Image id and type
// are fixed at the first step; file name and place are read from the selected piece.
void GameMaps::copyStep(const eng::Vec2& offset) {
    const eng::Vec2 d = getPosition() - offset;
    if (copyCount == 0) {
        copyCount = 1;
        copyImageID = selectedPiece->getImageID();
        copyType = selectedPiece->getType();
        // On a scrolled map d starts far from (0, 0): the first copy waits for a full step.
        lastDragOffset = d;
    }
    // A move of exactly beatWidth is not enough, and either direction counts. The reference then
    // jumps to the current d, so one long move still lays a single copy.
    if (std::fabs(d.x - lastDragOffset.x) <= beatWidth) return;
    lastDragOffset = d;
    const MapObj* source = selectedPiece;
    createBarrier(source->getFileName(),
                  eng::Vec2(source->getPositionX() + source->getContentSize().width, source->getPositionY()),
                  copyImageID, copyType);
    ++copyCount;
}

// Finishes the gesture, with the batch fill taking precedence over snapping. Multiselect and copy
// mode last one touch; delete mode stays on until a touch hits no piece.
void GameMaps::onTouchEnd(const eng::Vec2& location) {
    lastDragOffset = eng::Vec2::ZERO;
    isNoteTouch = false;
    if (noteLayer) noteLayer->touchEnd();
    if (regionFrame && !isMultiselect && isBatchAdd) {
        batchAddMapBlock();
        isBatchAdd = false;
    } else if (!isDeleteMode && selectedPiece) {
        snapSelected(location);
    }
    isMultiselect = false;
    isCopyMode = false;
    copyCount = 0;
    // Removed after the batch fill, which is started on the strength of this frame. The null lets
    // the next drag open a new one.
    if (regionFrame) {
        regionFrame->removeFromParent();
        regionFrame = nullptr;
    }
}

// Also runs after a plain tap, so the piece moves to the cell under the finger. The tag picks the
// rule.
void GameMaps::snapSelected(const eng::Vec2& location) {
    const eng::Vec2 l = location - getPosition();
    const int cx = static_cast<int>(l.x / kCell);  // toward zero
    const int cy = static_cast<int>(l.y / kCell);
    switch (selectedPiece->getTag()) {
    case 2:
        // Keeps the finger's x and snaps y alone. With a cell of 35.5 and l.y = 80, cy is 2, so y
        // is 71 + 19 = 90, or 106.5 for image 3.
        selectedPiece->setPosition(l.x, cy * kCell + (selectedPiece->getImageID() == 3 ? kCell : 19));
        break;
    case 4: {
        eng::Vec2 at;
        // On false the ornament stays where the drag left it.
        if (ornamentSnap(currentLevel(), selectedPiece->getImageID(), cx, cy, at)) selectedPiece->setPosition(at);
        break;
    }
    default:
        // The cell's centre: l.x = 80 gives cx = 2 and x = 71 + 17.75 = 88.75.
        selectedPiece->setPosition(cx * kCell + kCell * 0.5f, cy * kCell + kCell * 0.5f);
        break;
    }
}
