#pragma once
// Notes, rests and hosts for the tests of a bar's layout, drawing and hit tests: chords and rests
// of a value put into a track-bar of a CTestScore, and a score host whose note spacing is
// 100 layout units per note-value index and whose cursor shows one voice or all of them.
#include "ScoreFixture.h"

#include "model/ScoreHost.h"
#include "notation/Note.h"
#include "notation/NoteTestSupport.h"
#include "notation/Rest.h"

// The score host of the layout tests.
class CLayoutHost : public IScoreHost
{
public:
    int GetAllotment(int valueIndex, int, int) const override { return 100 * valueIndex; }
    bool ShowsAllVoices() const override { return m_allVoices; }
    int GetCurrentVoice() const override { return m_voice; }

    bool m_allVoices = true;
    int m_voice = 0;
};

// Ticks of a plain note value code (1 whole ... 3 quarter ...).
inline int ValueTicks(int valueCode)
{
    return 3840 >> valueCode;
}

// A chord of one head on the middle line, with the value's duration, put into the track-bar.
inline CBarItem& AddNote(CTestScore& score, int track, int bar, int16_t time, int valueCode,
                         int voice = 0)
{
    TChordSpec spec;
    spec.valueCode = valueCode;
    spec.time = time;
    spec.voice = voice;
    CChordRecord record(spec);
    THeadRec head = record.Note().GetHead(0);
    head.duration = ValueTicks(valueCode);
    record.Note().SetHead(0, head);
    CBarItem* item = score.TrkBar(track, bar).InsertItemCopy(record.Note());
    EXPECT_NE(item, nullptr);
    return *item;
}

inline CBarItem& AddRest(CTestScore& score, int track, int bar, int16_t time, int valueCode,
                         int voice = 0)
{
    CBarItem* item = score.TrkBar(track, bar).InsertNewItem(CRest::kKind, time);
    EXPECT_NE(item, nullptr);
    CRest& rest = item->As<CRest>();
    rest.SetValueCode(valueCode);
    rest.Rec().item.flags = uint8_t(voice << kVoiceShift);
    return *item;
}
