// What each kind of library holds and answers: allotment spaces, chord masks and recognition,
// style rises, the drum map, the presets, the default expressions and the guitar frames.
#include "LibraryFixture.h"

#include "libraries/AllotLib.h"
#include "libraries/ChordLib.h"
#include "libraries/DrumLib.h"
#include "libraries/ExprLib.h"
#include "libraries/GuitarLib.h"
#include "libraries/InstLib.h"
#include "libraries/Suffix.h"
#include "model/AllotTable.h"
#include "model/DrumLib.h"
#include "model/Track.h"
#include "model/RecordTestSupport.h"
#include "model/InstrumentEntry.h"
#include "model/InstrumentHost.h"
#include "notation/ExpressionRecord.h"
#include "notation/FontChoices.h"
#include "notation/FontMapEntry.h"
#include "model/ChunkStream.h"
#include "platform/MemFile.h"
#include "notation/GuitarFrame.h"
#include "notation/GuitarLib.h"

#include <cstring>
#include <vector>

namespace {

using LibraryKindsTest = LibraryFixture;

// Indexes below 1 count as 1, and those from 8 up give no space. When both flags are set the dot
// wins: index 3 gives 480, not the triplet's 300.
TEST_F(LibraryKindsTest, AllotmentSpacesClampTheNoteValueIndex)
{
    struct Case
    {
        int index;
        bool dotted;
        bool triplet;
        int space;
    };
    const Case kCases[] = {
        {-3, false, false, 720}, {0, false, false, 720}, {1, false, false, 720},
        {3, false, false, 360},  {3, true, true, 480},   {3, false, true, 300},
        {7, false, false, 120},  {8, false, false, 0},   {12, true, false, 0},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(CAllotLib::GetDurationSpace(c.index, c.dotted, c.triplet), c.space) << c.index;
    // A space is 20 units, so hundredths are multiplied by 20 and divided by 100. 333 gives 66.6,
    // which is rounded to 67 rather than cut to 66.
    EXPECT_EQ(CAllotLib::ValueOfHundredths(333), 67);
    EXPECT_EQ(CAllotLib::ValueOfHundredths(300), 60);
    EXPECT_EQ(CAllotLib::ValueOfHundredths(25), 5);
}

// Bit n of a mask stands for a note n semitones over the given root. 60, 64 and 67 over 60 set
// bits 0, 4 and 7, which is 0x0091. Adding 72, an octave over the root, sets 0x1000 as well, and
// so does a note on its own. No notes give 0.
TEST_F(LibraryKindsTest, MasksTellDoublingsAndSingleNotes)
{
    const uint8_t triad[] = {60, 64, 67, 72};
    EXPECT_EQ(CChordLib::MakeMask(60, triad, 3), 0x0091);
    EXPECT_EQ(CChordLib::MakeMask(60, triad, 4), 0x1091);
    const uint8_t single[] = {62};
    EXPECT_EQ(CChordLib::MakeMask(62, single, 1), 0x1001);
    EXPECT_EQ(CChordLib::MakeMask(60, single, 0), 0);
}

// A fresh library holds one chord, the major triad, and an inversion must still lead to it. E G C
// read from E has the intervals 0, 3 and 8, which do not match; read from C it has 0, 4 and 7, so
// the root is C and the bass is E.
TEST_F(LibraryKindsTest, PlayedNotesAreRecognisedOverTheDefaultTriad)
{
    CChordLib& chords = Libs().Chord();
    ASSERT_EQ(chords.GetCount(), 1);
    struct Case
    {
        std::vector<uint8_t> notes;
        int index;
        int root;
        int bass;
    };
    const Case kCases[] = {
        {{60, 64, 67}, 0, 0, 0},     // root position
        {{64, 67, 72}, 0, 0, 4},     // E G C: step 2, root C over E
        {{67, 72, 76, 79}, 0, 0, 7}, // G C E G: step 3, root C over G
        {{60, 63, 67}, -1, 0, 0},    // minor: not in the library
    };
    for (const Case& c : kCases) {
        // Starting from -1, a value no case expects, shows that root and bass were really written.
        int root = -1;
        int bass = -1;
        uint16_t type = 0;
        EXPECT_EQ(chords.RecognizeChord(c.notes.data(), int(c.notes.size()), root, bass, type),
                  c.index);
        // Without a match the outputs carry no meaning here, so they are not compared.
        if (c.index < 0)
            continue;
        EXPECT_EQ(root, c.root);
        EXPECT_EQ(bass, c.bass);
        // The type leaves out the 0x1000 mark, even for the case that has G at both bottom and
        // top.
        EXPECT_EQ(type, 0x0091);
    }
}

// Changing an element's style also reworks the suffixes already stored. The minor chord is added
// with the text font and no rise, and choosing style 3 must change both in the existing part.
TEST_F(LibraryKindsTest, MinorStyleMinusTakesTheMusicFontAndRises)
{
    CChordLib& chords = Libs().Chord();
    ASSERT_TRUE(chords.AppendChord({0, 3, 7}, {CChordLib::kElementMinor}, gTextFont));
    // Copied by value, since the style change below alters the part in the library.
    const TSuffixPart before = *chords.GetSuffix(1)->GetPart(0);
    EXPECT_EQ(before.rise, 0);
    EXPECT_EQ(chords.GetSuffixElementText(CChordLib::kElementMinor), "min");
    chords.SetStyleChoice(CChordLib::kElementMinor, 3);
    const TSuffixPart after = *chords.GetSuffix(1)->GetPart(0);
    const int s = chords.GetRootFont().size;
    EXPECT_EQ(after.rise, -(20 * s / 2));
    EXPECT_EQ(after.font.font, gMusicFont.font);
    EXPECT_TRUE(chords.IsGlyphElement(CChordLib::kElementMinor));
    // The rise depends on the element and on the size of the root font. At size 12, the "4" gets
    // -(240 / 4) = -60, the flat gets -120, and the slash stays at 0.
    EXPECT_EQ(chords.GetElementRise(13), -(20 * s / 4)); // "4"
    EXPECT_EQ(chords.GetElementRise(30), -(20 * s / 2)); // flat
    EXPECT_EQ(chords.GetElementRise(24), 0);             // "/"
}

// The eight rows in use are the white keys from 60 to 72, both ends included. Names are held for
// unused rows too, such as 35, while 82 lies past the last General MIDI drum and has none. A note
// past 127 gives a null row.
TEST_F(LibraryKindsTest, FreshDrumMapHasTheWhiteKeysAndTheGeneralMidiNames)
{
    CDrumLib& drums = Libs().Drum();
    // The cast turns the library into the interface type first, because a base part of an object
    // may have another address than the object itself.
    EXPECT_EQ(&GetDrumLib(), static_cast<IDrumLib*>(&drums));
    EXPECT_EQ(drums.CountRowsInUse(), 8);
    EXPECT_TRUE(drums.GetRow(72)->inUse);
    EXPECT_EQ(drums.GetRow(72)->position, 0);
    EXPECT_EQ(drums.GetRow(60)->position, -6);
    EXPECT_STREQ(drums.GetRow(60)->name, "Hi Bongo");
    EXPECT_STREQ(drums.GetRow(35)->name, "Acoustic Bass Drum");
    EXPECT_STREQ(drums.GetRow(82)->name, "");
    EXPECT_EQ(drums.GetRow(5)->head, CDrumLib::kDefaultHead);
    EXPECT_EQ(GetDrumLib().GetNoteRow(128), nullptr);
}

// The shipped kit as a percussion track takes it: all sixteen drums are entries; what a click on
// each step enters (the drum with the normal head where several share the step, else the step's
// first), and the head each drum draws.
TEST_F(LibraryKindsTest, ShippedKitGivesEachDrumItsOwnStepOrHeadAndAClickTheNormalHead)
{
    TDrumMap kit;
    CDrumLib::MakeGeneralMidiKit(kit);
    // The kit must be in the library's own map before the track is initialised, as Init takes the
    // drums from there.
    TDrumMap& map = *Libs().Drum().GetMap();
    map = kit;
    TRecordBuffer record(3, 304);
    CTrack& track = reinterpret_cast<CTrack&>(record.Item());
    track.Init(kTrackPercussion, 11, 0x7C0);
    // Index 15 is the last of the sixteen entries, and pitch 0 marks an entry that is not filled.
    ASSERT_NE(track.GetDrumPitch(15), 0) << "every drum of the kit is an entry";
    constexpr int kNormal = 0, kCross = 4, kCircled = 5, kDiamond = 12;
    struct Click
    {
        int step;
        int pitch; // what a click on the step enters
    };
    const Click kClicks[] = {
        {-5, 44}, {-4, 35}, {-3, 36}, {-2, 41}, {-1, 43}, {0, 45},
        {1, 38}, // before it on the step: Side Stick (37), a cross
        {2, 47},  {3, 48},
        {4, 50},            // the ride (51) shares the line, crossed
        {5, 42},            // no normal head there: the first, the closed hi-hat
        {6, 49},
    };
    for (const Click& c : kClicks)
        EXPECT_EQ(track.StepToPitch(c.step, 0, 0), c.pitch) << c.step;
    struct Drum
    {
        int pitch;
        int step;
        int head;
    };
    // Three steps are shared and told apart by the head: 37, 38 and 40 on step 1, 42 and 46 on
    // step 5, 50 and 51 on step 4. Looking up a pitch must therefore give both the step and the
    // head.
    const Drum kDrums[] = {
        {35, -4, kNormal}, {36, -3, kNormal}, {37, 1, kCross},   {38, 1, kNormal},
        {40, 1, kDiamond}, {41, -2, kNormal}, {42, 5, kCross},   {43, -1, kNormal},
        {44, -5, kCross},  {45, 0, kNormal},  {46, 5, kCircled}, {47, 2, kNormal},
        {48, 3, kNormal},  {49, 6, kCross},   {50, 4, kNormal},  {51, 4, kCross},
    };
    for (const Drum& d : kDrums) {
        EXPECT_EQ(track.PitchToStep(d.pitch, 0, 0), d.step) << d.pitch;
        EXPECT_EQ(track.GetHeadForPitch(d.pitch, 0), d.head) << d.pitch;
    }
    // No two entries share both step and head.
    for (int i = 0; i < 16; ++i)
        for (int j = i + 1; j < 16; ++j)
            EXPECT_FALSE(track.GetDrumPosition(i) == track.GetDrumPosition(j) &&
                         track.GetDrumHead(i) == track.GetDrumHead(j))
                << track.GetDrumPitch(i) << " and " << track.GetDrumPitch(j);
}

// Checks one sung preset in full, then the four percussion presets, whose notes come from the drum
// map rather than from the preset strings. The fresh map has eight rows in use, so slots 0 to 7
// run from note 60 to 72 and slot 8 is empty.
TEST_F(LibraryKindsTest, PresetsAreTheSixtyFiveStringsWithDrumNotesFromTheMap)
{
    CInstLib& inst = Libs().Inst();
    ASSERT_EQ(inst.GetCount(), 65);
    const TInstrument& alto = *inst.GetInstrumentEntry(0);
    EXPECT_STREQ(alto.name, "Alto");
    EXPECT_EQ(alto.kind, 0);
    EXPECT_EQ(alto.high, 77);
    EXPECT_EQ(alto.low, 53);
    EXPECT_EQ(alto.voices, 1);
    EXPECT_EQ(alto.program, 52);
    // The patch data carries the program number as well, so the two must agree.
    EXPECT_EQ(alto.patch.data[3], 52);
    EXPECT_STREQ(inst.GetInstrumentEntry(20)->name, "Contrabass Clarinet in Bb");
    for (const char* name : {"Bass Drum", "Drums", "Percussion", "Snare Drum"}) {
        const TInstrument& drum = *inst.GetInstrumentEntry(inst.FindInstrument(name));
        EXPECT_EQ(drum.kind, 1) << name;
        EXPECT_EQ(drum.clef, 11) << name;
        // A percussion preset has no program of its own, shown by -1.
        EXPECT_EQ(drum.program, -1) << name;
        EXPECT_EQ(drum.drums[0].note, 60) << name;
        EXPECT_EQ(drum.drums[7].note, 72) << name;
        EXPECT_EQ(drum.drums[8].note, 0) << name;
    }
    EXPECT_EQ(inst.GetInstrumentEntry(inst.FindInstrument("Tablature"))->kind, 2);

    // The instrument host reads the entries.
    TInstrumentEntry entry;
    // The host hands out its own entry type, filled from the preset: the drum's note appears there
    // as pitch.
    ASSERT_TRUE(GetInstrumentHost().GetInstrument(inst.FindInstrument("Drums"), entry));
    EXPECT_EQ(entry.kind, 1);
    EXPECT_EQ(entry.drums[0].pitch, 60);
    EXPECT_EQ(GetInstrumentHost().GetInstrumentCount(), 65);
}

// An instrument has sixteen drum slots, and the map is given more rows than that. Filling goes up
// from the lowest note in use, so slots 0 to 15 get 20 to 35 and the other rows are left out. A
// slot that already has a note keeps it on a second fill.
TEST_F(LibraryKindsTest, FillDrumNotesKeepsFilledSlotsAndTakesSixteenAtMost)
{
    CInstLib& inst = Libs().Inst();
    TDrumMap& map = *Libs().Drum().GetMap();
    for (int note = 20; note < 40; ++note)
        map.rows[note].inUse = 1; // 28 rows in use
    TInstrument blank;
    inst.MakeEntry(blank, -1);
    ASSERT_TRUE(inst.InsertEntry(0, &blank));
    inst.FillDrumNotes(0);
    const TInstrument& filled = *inst.GetInstrumentEntry(0);
    EXPECT_EQ(filled.drums[0].note, 20);
    EXPECT_EQ(filled.drums[15].note, 35);
    TInstrument kept = filled;
    // 99 is not a row in use, so finding it after the second fill shows that the slot was left
    // alone.
    kept.drums[0].note = 99;
    ASSERT_TRUE(inst.SetEntry(0, &kept));
    inst.FillDrumNotes(0);
    EXPECT_EQ(inst.GetInstrumentEntry(0)->drums[0].note, 99);
    EXPECT_EQ(inst.GetInstrumentEntry(0)->drums[1].note, 21);
}

// The first and last texts with the count of 32 pin both ends of the list. The entries take their
// font from gTextFont, so the check compares with that rather than with a fixed number.
TEST_F(LibraryKindsTest, DefaultExpressionsAreTheThirtyTwoTexts)
{
    CExprLib& expr = Libs().Expr();
    ASSERT_EQ(expr.GetCount(), 32);
    const auto& first = *static_cast<const TExpression*>(expr.GetEntry(0));
    const auto& last = *static_cast<const TExpression*>(expr.GetEntry(31));
    EXPECT_STREQ(first.text, "a tempo");
    EXPECT_STREQ(last.text, "Vivo");
    EXPECT_EQ(first.size, 12);
    EXPECT_EQ(first.font, gTextFont.font);
    EXPECT_EQ(first.kind, 0);
}

// With -1 in all four places nothing is filtered out, so the count equals that of the whole
// library.
TEST_F(LibraryKindsTest, GuitarLibraryStartsWithOneFrameAndThirteenTunings)
{
    CGuitarLib& guitar = Libs().Guitar();
    EXPECT_EQ(guitar.GetCount(), 1);
    EXPECT_EQ(guitar.CountFrames(-1, -1, -1, -1), 1);
    ASSERT_EQ(guitar.GetTuningCount(), 13);
    const TTuning& bass6 = *guitar.GetTuning(6);
    EXPECT_EQ(bass6.stringCount, 6);
    // Tunings list the highest string first: 59 at index 0 and 35 at index 5. The frets of a frame
    // run the other way, from the lowest string.
    EXPECT_EQ(bass6.pitches[0], 59);
    EXPECT_EQ(bass6.pitches[5], 35);
    EXPECT_EQ(guitar.GetTuning(2)->pitches[5], 52);
}

// A stored fret is the fret number plus kFretBias, so a value below the bias means a string that
// is not played. The mask is taken over the frame's root, here C.
TEST_F(LibraryKindsTest, FrameMasksCountFromTheLowestStringAndTheFirstFret)
{
    CGuitarLib& guitar = Libs().Guitar();
    CGuitarFrame& frame = *guitar.GetFrame(0);
    TGuitarFrameRec& rec = frame.Rec();
    rec.root = 0; // C
    rec.tuning = 0;
    for (int s = 0; s < 6; ++s)
        rec.frets[s] = CGuitarFrame::kFretBias; // all open: E A D G B E
    guitar.ComputeFrameMask(frame);
    // E, B, G, D, A over C, and the lowest and highest both E.
    EXPECT_EQ(uint16_t(rec.carried), 0x1000 | 1 << 4 | 1 << 11 | 1 << 7 | 1 << 2 | 1 << 9);

    // An A-shape barre at the third fret over the fifth string: C major.
    const int frets[6] = {-1, 1, 3, 3, 3, 1}; // lowest-sounding string first
    for (int s = 0; s < 6; ++s)
        rec.frets[s] = uint8_t(frets[s] + CGuitarFrame::kFretBias);
    // Fretted notes lie firstFret higher than their number says: 1 becomes the third fret and 3
    // the fifth. The five strings then sound C G C E G, which sets bits 0, 4 and 7. The lowest is
    // C and the highest G, so the 0x1000 of the open strings is absent.
    rec.firstFret = 2;
    guitar.ComputeFrameMask(frame);
    EXPECT_EQ(uint16_t(rec.carried), 0x0091);
}

// Builds a frame for each of 17 root codes and 13 suffix types, 221 in all, and works out from the
// frets what each one sounds. There are more root codes than pitch classes because five classes
// have two spellings.
TEST_F(LibraryKindsTest, StandardFramesSoundEveryChordOverItsRoot)
{
    CGuitarLib& guitar = Libs().Guitar();
    ASSERT_TRUE(guitar.BuildStandardFrames());
    EXPECT_EQ(guitar.GetCount(), 17 * 13);
    const CGuitarFrame* cMajor = guitar.FindFrame(0, 0, 0, 0);
    ASSERT_TRUE(cMajor);
    EXPECT_EQ(cMajor->GetSuffix(), "C");
    // Root code 13 is pitch class 9, an A, and suffix 7 is the minor seventh, 0x489. The third
    // argument repeats the root code in these calls.
    EXPECT_EQ(guitar.FindFrame(13, 7, 13, 0)->GetSuffix(), "Amin7");
    EXPECT_EQ(guitar.FindFrame(15, 8, 15, 0)->GetSuffix(), "BbMAJ7");
    EXPECT_EQ(&GetGuitarLib(), static_cast<IGuitarLib*>(&guitar));
    // The pitch classes of the suffix types over the root, and the root codes' pitch classes.
    const uint16_t kChordMasks[13] = {0x091, 0x089, 0x085, 0x0A1, 0x291, 0x289, 0x491,
                                      0x489, 0x891, 0x495, 0x095, 0x111, 0x049};
    const int kRootClasses[17] = {0, 1, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 8, 9, 10, 10, 11};
    const TTuning& tuning = *guitar.GetTuning(0);
    for (int n = 0; n < guitar.GetCount(); ++n) {
        const CGuitarFrame& frame = *guitar.GetFrame(n);
        const TGuitarFrameRec& rec = frame.Rec();
        // Drops the 0x1000 mark, which says nothing about which pitch classes sound.
        const uint16_t mask = uint16_t(rec.carried) & 0x0FFF;
        // Nothing outside the chord sounds, the root and third are there, the root lowest.
        EXPECT_EQ(mask & ~kChordMasks[rec.suffix], 0) << frame.GetSuffix();
        // Setting bit 7 on both sides makes the fifth optional and leaves the other notes
        // required. A seventh chord, 0x491, may thus be fingered as 0x411, without its fifth. For
        // types that have no perfect fifth, the check above has already ruled the bit out.
        EXPECT_EQ(mask | 0x080, kChordMasks[rec.suffix] | 0x080) << frame.GetSuffix();
        // Finds the lowest string that is played. It must be among the first four, which leaves at
        // least three strings for the chord.
        int s = 0;
        while (s < 6 && rec.frets[s] < CGuitarFrame::kFretBias)
            ++s;
        ASSERT_LT(s, 4) << frame.GetSuffix();
        const int fret = rec.frets[s] - CGuitarFrame::kFretBias;
        // The index 5 - s turns the frame's string order into the tuning's. An open string sounds
        // its own pitch, so firstFret is added to fretted strings alone: fret 1 with firstFret 2
        // is three semitones up.
        const int lowest = tuning.pitches[5 - s] + (fret > 0 ? fret + rec.firstFret : 0);
        EXPECT_EQ(lowest % 12, kRootClasses[rec.root]) << frame.GetSuffix();
        EXPECT_LE(rec.fretCount, 5) << frame.GetSuffix();
    }
}

// The offsets of a mapping are stored in whole units of five, so what does not fill a unit is
// lost: 7 comes back as 5 and -12 as -10. The other fields return unchanged.
TEST_F(LibraryKindsTest, ScoreFontMapChunkKeepsOffsetsInFifths)
{
    TFontMap map;
    map.defaultFont = 3;
    map.defaultSize = 24;
    map.entries[65] = TFontMapEntry{1, 66, 3, 7, -12};
    CMemFile file;
    {
        CChunkStream stream;
        stream.SetFile(&file);
        // Writing has its own scope, so this stream is flushed and gone before another one reads
        // the same file.
        map.Write(stream, ChunkTag("FMAP"));
        stream.Flush();
    }
    // Tag and length, three 16-bit values, ten bytes per mapping.
    EXPECT_EQ(file.GetLength(), 8u + 6u + 256u * 10u);
    // Writing left the position at the end of the file, where a read would find nothing.
    file.SeekToBegin();
    CChunkStream stream;
    stream.SetFile(&file);
    TFontMap back;
    back.Read(stream, ChunkTag("FMAP"));
    EXPECT_EQ(back.defaultFont, 3);
    EXPECT_EQ(back.defaultSize, 24);
    EXPECT_EQ(back.entries[65].enabled, 1);
    EXPECT_EQ(back.entries[65].glyph, 66);
    EXPECT_EQ(back.entries[65].dx, 5);
    EXPECT_EQ(back.entries[65].dy, -10);
}

} // namespace
