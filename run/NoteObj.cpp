#include "run/NoteObj.h"

NoteObj* NoteObj::create(const std::string& frameName, int beat, int /*textureKind*/) {
    NoteObj* note = new NoteObj(beat);
    if (!note->initWithSpriteFrameName(frameName)) {
        delete note;
        return nullptr;
    }
    note->autorelease();
    return note;
}

NoteObj::NoteObj(int beat) : beat(beat) {}

NoteObj::~NoteObj() = default;

bool NoteObj::init() { return eng::Sprite::init(); }
