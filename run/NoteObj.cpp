/*
 * Makes notes in two steps: the constructor takes the beat, then initWithSpriteFrameName gives the
 * sprite its picture.
 */
#include "run/NoteObj.h"

NoteObj* NoteObj::create(const std::string& frameName, int beat, int /*textureKind*/) {
    return eng::createWith<NoteObj>([&](NoteObj& note) { return note.initWithSpriteFrameName(frameName); }, beat);
}

NoteObj::NoteObj(int noteBeat) : beat(noteBeat) {}

NoteObj::~NoteObj() = default;

bool NoteObj::init() { return eng::Sprite::init(); }
