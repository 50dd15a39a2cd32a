// The judging windows of a song level's tap: how far a note is from the hit line (dx) and from
// the character's target height (dy), in track pixels, gives perfect, cool, pass or nothing.
// Pure; the note track calls it for each candidate note in list order.
#pragma once

enum class Judgement { None, Perfect, Cool, Pass };

// A long note is judged on dx alone. Any other note needs dy inside the same window as dx;
// autoplay and SOS widen only the perfect window's height, so a note within 40 px of the hit
// line is perfect at any height. The first window met, in the order perfect, cool, pass, wins.
Judgement judgeTap(float dx, float dy, bool isLongNote, bool isAutoplay);

// "perfect", "cool", "pass", or "" for none: the run event of the judgement.
const char* judgementName(Judgement judgement);
