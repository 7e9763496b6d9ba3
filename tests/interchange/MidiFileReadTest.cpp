// The Standard MIDI File reader: timing, the conductor pass (tempos, meters, keys) and the track
// pass (notes, voices, lyrics), with the damaged and out-of-range events it ignores or refuses.
#include "MidiBuilder.h"
#include "model/DocTestSupport.h"

#include "foundation/Errors.h"
#include "interchange/MidiFile.h"
#include "model/Bar.h"
#include "model/ItemArray.h"
#include "model/LyricArray.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/TrkBarItems.h"
#include "notation/LyricLine.h"
#include "notation/RawNote.h"
#include "notation/Tempo.h"
#include "notation/Text.h"

#include <gtest/gtest.h>

namespace {

// Feeds hand-built MIDI bytes to CMidiFile and compares the result with exact ticks, score items
// and error codes. Open attaches the bytes and the score of a new document; a test then steps
// through raw events with FindTrack and ReadEvent, or fills the score with ReadConductorTrack and
// ReadTrack. RawNotes and TempoMarks flatten the filled bars into lists that are easy to compare.
// Expected times count 480 ticks to a quarter whatever the file's division, so a 4/4 bar is 1920
// ticks, and bars are numbered from 0.
struct TMidiReadRawNote
{
    int bar;
    int time;
    int pitch;
    int duration;
    int voice;
    int release;
};

class MidiFileRead : public ::testing::Test
{
protected:
    // Can be called again within one test: each call replaces the bytes and the document, so a
    // loop over cases starts from an unfilled score. Pointers taken from the previous document are
    // dead afterwards.
    void Open(const TMidiBytes& bytes, int bars = 4, int tracks = 1)
    {
        // Attach is given a bare pointer and a length, and callers often pass a temporary. The
        // copy held by the fixture keeps that pointer valid until the next Open or the end of the
        // test.
        m_bytes = bytes;
        TScoreShape shape;
        shape.bars = bars;
        shape.tracks = tracks;
        m_doc = MakeDocument(shape);
        m_file.Attach(m_bytes.data(), m_bytes.size());
        m_file.SetScore(&Score());
    }
    CScore& Score() { return m_doc->GetScore(); }
    // Lists the undeleted raw notes of one staff in bar order, and within a bar in the order of
    // its item list. Only head 0 of each note is read, so a chord stored in one item would show up
    // as a single entry.
    std::vector<TMidiReadRawNote> RawNotes(int track = 0)
    {
        std::vector<TMidiReadRawNote> notes;
        for (int16_t b = 0; b < Score().GetBarCount(); ++b) {
            // The list has no null end to test for: it closes with an item of kind 255, which must
            // stop the walk before GetNext is called on it.
            CTrkBar* trkBar = Score().GetTrkBar(int16_t(track), b);
            for (CBarItem* item = trkBar->GetItems(); item->Rec().item.kind != 255;
                 item = item->GetNext()) {
                if (item->Rec().item.kind != trkbar::kKindRawNote || item->IsDeleted())
                    continue;
                // The head's performance value is what the tests compare as the release velocity.
                const THeadRec head = static_cast<CRawNote*>(item)->GetHead(0);
                notes.push_back({b, item->Rec().time, head.pitch, head.duration, item->GetVoice(),
                                 head.performance});
            }
        }
        return notes;
    }
    // Collects the tempo items of one bar. The bar's item array may be null, which counts as no
    // marks; deleted items are not filtered out here.
    std::vector<CTempo*> TempoMarks(int bar)
    {
        std::vector<CTempo*> marks;
        CItemArray* items = Score().GetBar(int16_t(bar))->GetItems();
        for (int16_t i = 0; items && i < items->GetCount(); ++i) {
            auto* item = static_cast<CBarItem*>(items->GetItem(i));
            if (item->Rec().item.kind == CTempo::kKind)
                marks.push_back(static_cast<CTempo*>(item));
        }
        return marks;
    }

    // Members are destroyed in reverse order, so m_file goes before the document and the bytes it
    // was pointed at. Keep it declared after both.
    TMidiBytes m_bytes;
    std::unique_ptr<CZinDoc> m_doc;
    CMidiFile m_file;
    std::string m_title, m_copyright;
};

TEST_F(MidiFileRead, DivisionScalingCarriesTheRemainder)
{
    struct Case
    {
        int division;
        int deltas;
        std::vector<int> times;
    };
    // Each delta is one file tick. At division 96 that is exactly 5 ticks of 480 to the quarter.
    // At division 7 it is 68.57, so the fraction has to be carried: the times are 480 * n / 7
    // rounded down, 68, 137, 205 and so on, and the seventh lands on 480. Rounding each delta by
    // itself would end at 476 or 483.
    const Case kCases[] = {
        {96, 3, {5, 10, 15}},
        {7, 7, {68, 137, 205, 274, 342, 411, 480}},
        {480, 2, {1, 2}},
    };
    for (const Case& c : kCases) {
        CMidiTrackBuilder track;
        for (int i = 0; i < c.deltas; ++i)
            track.Add(1, {0xB0, 1, 0});
        track.End();
        Open(MakeMidiFile(0, c.division, {track}));
        ASSERT_TRUE(m_file.FindTrack(0));
        TSmfEvent event;
        std::vector<int> times;
        // ReadEvent returns false on the end-of-track event, so that event adds no time, but its
        // type is still left in the event for the check below.
        while (m_file.ReadEvent(event))
            times.push_back(event.time);
        EXPECT_EQ(times, c.times) << "division " << c.division;
        EXPECT_EQ(event.metaType, 0x2F);
    }
}

TEST_F(MidiFileRead, RunningStatusReadsMoreEventsOfTheSameKind)
{
    CMidiTrackBuilder track;
    // The second and fourth events leave out their status byte and take over the one before. A
    // note-on then needs two data bytes and a program change only one, so a wrong length for
    // either would shift the rest of the track.
    track.Add(0, {0x90, 60, 90}).Add(10, {62, 90}).Add(0, {0xC1, 5}).Add(0, {7}).End();
    Open(MakeMidiFile(0, 480, {track}));
    ASSERT_TRUE(m_file.FindTrack(0));
    TSmfEvent event;
    std::vector<std::pair<int, int>> read;
    while (m_file.ReadEvent(event))
        read.push_back({event.status, event.data[0]});
    const std::vector<std::pair<int, int>> expected = {
        {0x90, 60}, {0x90, 62}, {0xC1, 5}, {0xC1, 7}};
    EXPECT_EQ(read, expected);
}

TEST_F(MidiFileRead, TempoAndKeyConversions)
{
    // The argument is microseconds per quarter: 60000000 / 300000 = 200. The next two are held to
    // limits: 100000 would give 600 but yields 500, and 7000000 would give about 8.6 but yields
    // 10.
    EXPECT_EQ(CMidiFile::TempoOf(300000), 200);
    EXPECT_EQ(CMidiFile::TempoOf(100000), 500);
    EXPECT_EQ(CMidiFile::TempoOf(7000000), 10);
    // Flats come in as negative counts and map to codes 1 to 7, sharps follow from 8, so two
    // sharps are 7 + 2 = 9. Counts beyond seven either way give -1.
    EXPECT_EQ(CMidiFile::KeyCodeOf(-3), 3);
    EXPECT_EQ(CMidiFile::KeyCodeOf(2), 9);
    EXPECT_EQ(CMidiFile::KeyCodeOf(0), 0);
    EXPECT_EQ(CMidiFile::KeyCodeOf(8), -1);
    EXPECT_EQ(CMidiFile::KeyCodeOf(-8), -1);
}

TEST_F(MidiFileRead, ConductorTempoMarksMeterAndTitle)
{
    CMidiTrackBuilder conductor;
    // The length 10 is passed explicitly so that the zero byte and the text after it reach the
    // file. The title must stop at the zero.
    conductor.Meta(0, 0x03, std::string("Piece\0junk", 10))
        .Meta(0, 0x02, "(c) Someone")
        .Add(0, {0xFF, 0x51, 3, 0x07, 0xA1, 0x20})        // 120 bpm at the start
        .Add(3 * 1920, {0xFF, 0x51, 3, 0x04, 0x93, 0xE0}) // 200 bpm at bar 3
        .Add(1920, {0xFF, 0x58, 4, 3, 2, 24, 8})          // 3/4 at bar 4 (appended)
        .End();
    Open(MakeMidiFile(1, 480, {conductor}), 4);
    ASSERT_EQ(m_file.ReadConductorTrack(m_title, m_copyright), kErrNone);
    EXPECT_EQ(m_title, "Piece");
    EXPECT_EQ(m_copyright, "(c) Someone");

    ASSERT_EQ(TempoMarks(0).size(), 1u);
    EXPECT_EQ(TempoMarks(0)[0]->GetQuarterTempo(), 120);
    // Bit 0x10 tells the two marks apart: it is clear on the opening tempo and set on the one that
    // comes in at bar 3.
    EXPECT_EQ(TempoMarks(0)[0]->Rec().item.flags & 0x10, 0);
    ASSERT_EQ(TempoMarks(3).size(), 1u);
    EXPECT_EQ(TempoMarks(3)[0]->GetQuarterTempo(), 200);
    EXPECT_NE(TempoMarks(3)[0]->Rec().item.flags & 0x10, 0);
    // A tempo holds until the next one, so bar 2 still has 120 although no mark stands in it.
    EXPECT_EQ(Score().GetBar(2)->Rec().tempo, 120);
    EXPECT_EQ(Score().GetBar(3)->Rec().tempo, 200);

    // The meter event falls at 4 * 1920 = 7680 ticks, just past the four bars opened, so the
    // reader has to add a fifth. The new bar takes over tempo 200, and its 3/4 meter gives 3 * 480
    // = 1440 ticks without changing the bar before.
    ASSERT_EQ(Score().GetBarCount(), 5);
    EXPECT_EQ(Score().GetBar(4)->Rec().tempo, 200);
    EXPECT_EQ(Score().GetBar(4)->Rec().meter.numerator, 3);
    EXPECT_EQ(Score().GetBar(4)->Rec().meter.denominator, 4);
    EXPECT_EQ(Score().GetBar(4)->GetLength(), 1440);
    EXPECT_EQ(Score().GetBar(3)->GetLength(), 1920);
}

TEST_F(MidiFileRead, BadMeterAndTempoEventsAreIgnored)
{
    CMidiTrackBuilder conductor;
    conductor
        .Add(0, {0xFF, 0x58, 4, 0, 2, 24, 8}) // numerator 0
        .Add(0, {0xFF, 0x58, 4, 3, 9, 24, 8}) // denominator 2^9
        .Add(0, {0xFF, 0x58, 4, 3, 2, 24, 0}) // no thirty-seconds
        .Add(0, {0xFF, 0x51, 3, 0, 0, 0})     // tempo 0
        .Add(0, {0xFF, 0x58, 2, 3, 2})        // too short
        .Add(1920, {0xFF, 0x59, 2, 9, 0})     // key beyond 7 sharps
        .End();
    Open(MakeMidiFile(1, 480, {conductor}), 2);
    ASSERT_EQ(m_file.ReadConductorTrack(m_title, m_copyright), kErrNone);
    for (int16_t b = 0; b < 2; ++b) {
        EXPECT_EQ(Score().GetBar(b)->GetLength(), 1920);
        EXPECT_TRUE(TempoMarks(b).empty());
    }
    // The rejected key event falls at 1920, the start of bar 1. That bar's first item being the
    // end item shows nothing was inserted for it.
    EXPECT_EQ(Score().GetTrkBar(0, 1)->GetItems()->Rec().item.kind, 255);
}

TEST_F(MidiFileRead, KeyChangesAtBarStartsOnly)
{
    CMidiTrackBuilder conductor;
    // The byte 0xFD is a signed -3, hence three flats and key code 3. The running times are 1920,
    // 4800 and 5760; bar 2 starts at 3840, which puts the second event 960 ticks inside it.
    conductor
        .Add(1920, {0xFF, 0x59, 2, 0xFD, 0}) // three flats at bar 1
        .Add(2880, {0xFF, 0x59, 2, 2, 0})    // two sharps inside bar 2: nothing
        .Add(960, {0xFF, 0x59, 2, 2, 0})     // bar 3, same as the previous: nothing
        .End();
    Open(MakeMidiFile(1, 480, {conductor}), 4);
    ASSERT_EQ(m_file.ReadConductorTrack(m_title, m_copyright), kErrNone);
    int clef = 0, key = 0;
    Score().GetTrkBar(0, 1)->GetClefAndKeyAt(0, clef, key);
    EXPECT_EQ(key, 3);
    Score().GetTrkBar(0, 3)->GetClefAndKeyAt(0, clef, key);
    EXPECT_EQ(key, 3);
    EXPECT_EQ(Score().GetBar(0)->GetEndBarline(), 1);
}

TEST_F(MidiFileRead, HugeDeltasRefuseTheFile)
{
    CMidiTrackBuilder conductor;
    // 0x0FFFFFFF is the largest delta four bytes can hold. At division 1 each file tick is 480
    // score ticks, so the time would be about 128.8 billion, far beyond a 32-bit int. The reader
    // must return an error rather than wrap or append bars up to that point.
    conductor.Add(0x0FFFFFFF, {0xFF, 0x06, 1, 'x'}).End();
    Open(MakeMidiFile(1, 1, {conductor}), 2);
    EXPECT_EQ(m_file.ReadConductorTrack(m_title, m_copyright), kErrBadFormat);
}

TEST_F(MidiFileRead, NotesVoicesAndPendingSlots)
{
    CMidiTrackBuilder track;
    // Eight channels in turn: the eighth and the ninth share voice 7.
    for (int c = 0; c < 9; ++c)
        track.Note(0, c, 60 + c, 100);
    track.Add(0, {0x90, 40, 80}).Add(100, {0x90, 40, 0}); // off by velocity 0: release 64
    track.Add(0, {0x90, 41, 80});                         // never closed
    track.End(10);
    Open(MakeMidiFile(0, 480, {track}));
    ASSERT_EQ(m_file.ReadTrack(0, 0, -1, -1), kErrNone);
    const std::vector<TMidiReadRawNote> notes = RawNotes();
    // Nine channel notes plus pitch 40 make ten; the unclosed pitch 41 yields no note.
    ASSERT_EQ(notes.size(), 10u);
    std::vector<int> voices;
    // Pitch 40 also sounds on channel 0 and would add an extra voice 0, so only the nine channel
    // notes are compared.
    for (const auto& n : notes)
        if (n.pitch >= 60)
            voices.push_back(n.voice);
    EXPECT_EQ(voices, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 7}));
    for (const auto& n : notes) {
        if (n.pitch == 40) {
            EXPECT_EQ(n.release, 64);
        }
    }
    for (const auto& n : notes)
        EXPECT_NE(n.pitch, 41);
}

TEST_F(MidiFileRead, ThirtyThirdOpenNoteIsDropped)
{
    CMidiTrackBuilder track;
    // All 33 notes are open at once, pitches 30 to 62, and 32 can be pending. The last one, 62,
    // finds no room, and its later note-off must not close or shorten another note.
    for (int k = 0; k < 33; ++k)
        track.Add(0, {0x90, 30 + k, 90});
    for (int k = 0; k < 33; ++k)
        track.Add(k == 0 ? 240 : 0, {0x80, 30 + k, 0});
    track.End();
    Open(MakeMidiFile(0, 480, {track}));
    ASSERT_EQ(m_file.ReadTrack(0, 0, -1, -1), kErrNone);
    const auto notes = RawNotes();
    EXPECT_EQ(notes.size(), 32u);
    for (const auto& n : notes) {
        EXPECT_NE(n.pitch, 62);
        EXPECT_EQ(n.duration, 240);
    }
}

TEST_F(MidiFileRead, NoteKeepsItsStartBarAndWholeDuration)
{
    CMidiTrackBuilder track;
    // The note starts at 2020, which is 100 ticks into bar 1, and ends at 4520, inside bar 2. It
    // is stored once with its full length, not cut at the barline.
    track.Note(1920 + 100, 0, 64, 2500).End();
    Open(MakeMidiFile(0, 480, {track}));
    ASSERT_EQ(m_file.ReadTrack(0, 0, 0, -1), kErrNone);
    const auto notes = RawNotes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].bar, 1);
    EXPECT_EQ(notes[0].time, 100);
    EXPECT_EQ(notes[0].duration, 2500);
}

TEST_F(MidiFileRead, LyricsMakeOneLineOfSyllables)
{
    struct Case
    {
        std::vector<std::string> events;
        std::string text;
        std::vector<std::string> syllables;
    };
    // In these cases a hyphen follows an event that has no space in it ("Hel", "world", "la") and
    // none follows "lo " or " end". The hyphen counts as a syllable of its own, and a space
    // belongs to the syllable after it.
    const Case kCases[] = {
        {{"Hel", "lo ", "world"}, "Hel-lo world-", {"Hel", "-", "lo", " world", "-"}},
        {{"la", " end"}, "la- end", {"la", "-", " end"}},
    };
    for (const Case& c : kCases) {
        CMidiTrackBuilder track;
        for (const std::string& e : c.events)
            track.Meta(0, 0x05, e);
        track.End();
        CMidiTrackBuilder conductor;
        conductor.End();
        Open(MakeMidiFile(1, 480, {conductor, track}));
        // Track 0 of the file is the conductor, so the lyrics are in file track 1 and go to staff
        // 0.
        ASSERT_EQ(m_file.ReadTrack(1, 0, -1, -1), kErrNone);
        ASSERT_EQ(Score().GetLyricLineCount(), 1);
        const CLyricLine& line = *Score().GetLyricLine(0);
        EXPECT_EQ(std::string(line.GetText().c_str()), c.text);
        std::vector<std::string> syllables;
        for (int i = 0; i < line.Rec().syllableCount; ++i)
            syllables.push_back(line.GetSyllableText(*line.GetSyllable(i)));
        EXPECT_EQ(syllables, c.syllables);
    }
}

TEST_F(MidiFileRead, TrackMetaNamesChannelsAndPatches)
{
    CMidiTrackBuilder conductor;
    conductor.End();
    CMidiTrackBuilder track;
    // The program and volume sent before the first note become the track's own settings. The last
    // two events come at 100 + 1920 = 2020 ticks, so they turn into items in bar 1 and leave
    // program 40 in place.
    track.Meta(0, 0x03, "Violin part with a very long name indeed")
        .Add(0, {0xFF, 0x20, 1, 16}) // channel prefix 17: ignored
        .Add(0, {0xFF, 0x20, 1, 4})
        .Add(0, {0xC4, 40})
        .Add(0, {0xB4, 7, 90})
        .Note(0, 4, 70, 100)
        .Add(1920, {0xC4, 41}) // a patch change later on: an expression
        .Add(0, {0xE4, 0, 64})
        .End();
    Open(MakeMidiFile(1, 480, {conductor, track}));
    ASSERT_EQ(m_file.ReadTrack(1, 0, -1, -1), kErrNone);
    const CTrack& t = *Score().GetTrack(0);
    char name[64] = {};
    t.GetName(name, true);
    // The name is cut to 31 characters.
    EXPECT_EQ(std::string(name), "Violin part with a very long na");
    EXPECT_EQ(t.GetChannel(0), 4);
    EXPECT_EQ(t.GetProgram(0), 40);
    EXPECT_EQ(t.GetVolume(0), 90);
    std::vector<int> kinds;
    for (CBarItem* item = Score().GetTrkBar(0, 1)->GetItems(); item->Rec().item.kind != 255;
         item = item->GetNext())
        kinds.push_back(item->Rec().item.kind);
    EXPECT_EQ(kinds, (std::vector<int>{37, 174}));
}

TEST_F(MidiFileRead, TextsAtOneTimeStandAboveTheStaffOneAboveTheOther)
{
    CMidiTrackBuilder conductor;
    conductor.End();
    CMidiTrackBuilder track;
    track.Meta(0, 0x01, "Allegro").Meta(0, 0x01, "dolce").Meta(0, 0x01, "con moto").End();
    Open(MakeMidiFile(1, 480, {conductor, track}));
    ASSERT_EQ(m_file.ReadTrack(1, 0, -1, -1), kErrNone);
    std::vector<const TTextRec*> texts;
    for (CBarItem* item = Score().GetTrkBar(0, 0)->GetItems(); item->Rec().item.kind != 255;
         item = item->GetNext())
        if (item->IsText() && !item->IsDeleted())
            texts.push_back(&item->As<CText>().Rec());
    ASSERT_EQ(texts.size(), 3u);
    // Y grows downwards, so higher texts have smaller values, and y + height is a text's lower
    // edge.
    constexpr int32_t kTopLine = -240; // item units above the staff's middle
    for (std::size_t n = 0; n < texts.size(); ++n) {
        EXPECT_LE(texts[n]->y, -480) << n;
        EXPECT_LT(texts[n]->y + texts[n]->height, kTopLine) << n << " reaches the top line";
        // Each pair is compared once, and either text may be the upper one: the test asks for no
        // overlap, not for a stacking order.
        for (std::size_t m = 0; m < n; ++m)
            EXPECT_TRUE(texts[n]->y + texts[n]->height <= texts[m]->y ||
                        texts[m]->y + texts[m]->height <= texts[n]->y)
                << "texts " << m << " and " << n << " overlap";
    }
}

TEST_F(MidiFileRead, DamagedFilesEndEarlyWithoutReadingPastTheEnd)
{
    CMidiTrackBuilder conductor;
    conductor.Add(0, {0xFF, 0x51, 3, 0x07, 0xA1, 0x20}).Meta(0, 0x03, "Title").End();
    CMidiTrackBuilder track;
    for (int i = 0; i < 20; ++i)
        track.Note(10, 0, 50 + i, 100);
    track.Meta(0, 0x05, "la").End();
    const TMidiBytes whole = MakeMidiFile(1, 96, {conductor, track});
    // Tries each shorter length, from an empty file to one missing its last byte. The track is
    // read even when the conductor was refused, since both calls must cope with the damage on
    // their own.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        TMidiBytes part(whole.begin(), whole.begin() + long(cut));
        Open(part, 2);
        const int16_t conductorCode = m_file.ReadConductorTrack(m_title, m_copyright);
        const int16_t trackCode = m_file.ReadTrack(1, 0, -1, -1);
        EXPECT_TRUE(conductorCode == kErrNone || conductorCode == kErrBadFormat) << cut;
        EXPECT_TRUE(trackCode == kErrNone || trackCode == kErrBadFormat) << cut;
    }
    // Every byte changed in turn to a zero, a data byte or a status byte. (A byte that turns
    // a delta into millions of ticks makes thousands of bars, which is slow to show here.)
    for (std::size_t at = 14; at < whole.size(); ++at) {
        for (int value : {0x00, 0x7F, 0x80}) {
            TMidiBytes damaged = whole;
            damaged[at] = uint8_t(value);
            Open(damaged, 2);
            m_file.ReadConductorTrack(m_title, m_copyright);
            m_file.ReadTrack(1, 0, -1, -1);
        }
    }
}

TEST_F(MidiFileRead, ATrackEndsWithItsChunkWhenItsEndEventIsMissing)
{
    CMidiTrackBuilder unended;
    // Reading on past the chunk would take "M" (0x4D) as a delta of 77 and "T" and "r" as the data
    // of another note-off, adding a third time at 177.
    unended.Add(0, {0x90, 60, 90}).Add(100, {0x80, 60, 0});
    CMidiTrackBuilder next;
    next.Note(0, 0, 64, 480).End();
    Open(MakeMidiFile(1, 480, {unended, next}));
    ASSERT_TRUE(m_file.FindTrack(0));
    TSmfEvent event;
    std::vector<int> times;
    while (m_file.ReadEvent(event))
        times.push_back(event.time);
    // The next chunk's "MTrk" is not read as events in running status.
    EXPECT_EQ(times, (std::vector<int>{0, 100}));
}

} // namespace
