// A world-level chart ("MusicMap%d.json"), read for a song whose lane changes merge and for
// one whose do not.
#include "chartmode/BeanNote.h"
#include "engine/base/Ref.h"
#include "fuzz/FuzzTarget.h"
#include "run/ChartFile.h"

BLENVIK_FUZZ_TARGET(chart) {
    fuzz::writeFixture("res/Levels/Level9/MusicMap9.json", input);
    for (int song : {1, 40}) {
        std::vector<BeanNote*> notes;
        std::vector<BeatData> tempo;
        int lastBeat = 0;
        loadNewMusicMap("res/Levels/Level9/MusicMap9.json", song, song == 1 ? 0 : 1, notes, tempo, lastBeat);
        for (BeanNote* note : notes) note->release();
    }
}
