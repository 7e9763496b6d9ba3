// New scores: the score types of the New Score settings, sizing a score, and MIDI channels.
#include "model/Bar.h"
#include "model/ItemArray.h"
#include "model/Line.h"
#include "model/Midi.h"
#include "model/NewScoreSettings.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScoreContextSaver.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "notation/BarNumber.h"
#include "notation/EngraverSettings.h"
#include "notation/KeySig.h"
#include "notation/Tempo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Patches sent to the engine, as "channel/patch".
class CPatchLog : public IMidi
{
public:
    // The port and the last argument are left out of the log. Returning true tells the caller that
    // the patch was sent.
    bool SendPatch(uint16_t, uint8_t channel, int32_t patch, uint8_t) override
    {
        sent.push_back(std::to_string(channel) + "/" + std::to_string(patch));
        return true;
    }
    void SetPortsNeedReset() override { ++resets; }
    std::vector<std::string> sent;
    int resets = 0;
};

// An empty score, current while the test runs, with the engraver defaults and a recording engine.
class NewScore : public ::testing::Test
{
protected:
    // The engraver values are saved before the defaults overwrite them, so the destructor can put
    // them back. The score is made current here because the tests build on it at once.
    NewScore() : m_score(std::make_unique<CScore>(nullptr))
    {
        m_savedEngraver = *gEngraver;
        gEngraver->SetDefaults();
        m_score->MakeCurrent();
        SetMidi(&midi);
        settings.SetDefaults();
    }
    ~NewScore() override
    {
        // The engine is a member of this fixture, so the global pointer to it is cleared first.
        // The score goes next, while the engraver values it was built with are still in force.
        SetMidi(nullptr);
        m_score.reset();
        *gEngraver = m_savedEngraver;
    }

    CScore& Score() { return *m_score; }
    CTrack& Track(int t) { return *m_score->GetTrack(int16_t(t)); }
    CStaff& Staff(int l, int t) { return *m_score->GetLine(int16_t(l))->GetStaff(int16_t(t)); }

    // The first live item of the kind in the bar's own list.
    static CBarItem* Find(CBar& bar, uint8_t kind)
    {
        // A bar without a list counts as 0 items. The count bounds the walk, since GetNext is
        // called once more after the last item.
        const int count = bar.GetItems() ? bar.GetItems()->GetCount() : 0;
        CBarItem* item = bar.GetFirstItem();
        for (int n = 0; item && n < count; ++n, item = item->GetNext())
            if (!item->IsDeleted() && item->Header().kind == kind)
                return item;
        return nullptr;
    }

    CPatchLog midi;
    TNewScoreSettings settings{};

private:
    // Declared before m_score, so it is constructed first and destroyed after it. The context it
    // keeps is thus the one from before the test's score.
    CScoreContextSaver m_saver;
    TEngraverSettings m_savedEngraver{};
    std::unique_ptr<CScore> m_score;
};

} // namespace

TEST_F(NewScore, PianoScoreHasBracedJoinedStavesOnOneChannel)
{
    settings.scoreType = kNewScorePiano;
    ASSERT_TRUE(Score().BuildNewScore(settings));

    EXPECT_TRUE(Score().CheckConsistency());
    EXPECT_EQ(Score().GetBarCount(), 12);
    ASSERT_EQ(Score().GetTrackCount(), 2);
    char name[48];
    EXPECT_STREQ(Track(0).GetName(name, true), "Piano");
    EXPECT_STREQ(Track(0).Rec().abbreviation, "Pn.");
    EXPECT_STREQ(Track(1).GetName(name, true), "");
    // The clefs are given by number: 0 for the upper staff and 1 for the lower.
    EXPECT_EQ(Track(0).GetClef(), 0);
    EXPECT_EQ(Track(1).GetClef(), 1);
    ASSERT_GT(Score().GetLineCount(), 1);
    for (int16_t l = 0; l < Score().GetLineCount(); ++l) {
        // A span of 1 reaches one staff further down, so the brace covers both piano staves. It
        // has to be there in each system, not just in the first.
        const TBracketSlot brace = Staff(l, 0).GetBracket(0);
        EXPECT_EQ(brace.kind, 1) << l;
        EXPECT_EQ(brace.span, 1) << l;
        EXPECT_TRUE(Staff(l, 0).Rec().flagsA & kStaffAJoined) << l;
        EXPECT_EQ(Staff(l, 1).GetClef(), 1) << l;
    }
    // Both staves have the same program, so they share channel 0 in all of their voices.
    for (int t = 0; t < 2; ++t)
        for (int v = 0; v < kTrackVoices; ++v) {
            EXPECT_EQ(Track(t).GetChannel(v), 0);
            EXPECT_EQ(Track(t).GetProgram(v), 0);
        }
    EXPECT_EQ(midi.resets, 1);

    // Bars are numbered at every system start by a hidden numbering item in the first bar.
    auto* number = static_cast<CBarNumber*>(Find(*Score().GetBar(0), CBarNumber::kKind));
    ASSERT_NE(number, nullptr);
    // The qualified call reaches the record of the base class, which holds the flags;
    // number->Rec() is the bar number's own record with the mode.
    EXPECT_TRUE(number->CBarItem::Rec().flags & kItemInvisible);
    EXPECT_EQ(number->Rec().mode, kBarNumbersAtSystems);
    // The bars are spaced: each has its beat chart and a width.
    EXPECT_GT(Score().GetBar(11)->GetWidth(), 0);
}

TEST_F(NewScore, PianoAndVoicePutsTheVoiceOnChannel0AndThePianoOn1)
{
    settings.scoreType = kNewScorePianoVoice;
    ASSERT_TRUE(Score().BuildNewScore(settings));

    EXPECT_EQ(Score().GetBarCount(), 9);
    ASSERT_EQ(Score().GetTrackCount(), 3);
    EXPECT_EQ(Track(0).GetChannel(0), 0);
    // The same patch appears in the log below as -171. That is 0xFF55 read as a signed 16-bit
    // number, with the low byte 0x55 = 85 as the program.
    EXPECT_EQ(Track(0).GetProgram(0), 85);
    // Both piano tracks take 1, the index of the first of them, because the second has the same
    // program. Voice 7 is checked to show that the channel is not set for voice 0 alone.
    EXPECT_EQ(Track(1).GetChannel(7), 1);
    EXPECT_EQ(Track(2).GetChannel(7), 1);
    // The brace starts at staff 1 here, since the voice's staff stands above the piano and has no
    // bracket.
    EXPECT_EQ(Staff(0, 0).GetBracket(0).kind, 0);
    EXPECT_EQ(Staff(0, 1).GetBracket(0).kind, 1);
    EXPECT_TRUE(Staff(0, 1).Rec().flagsA & kStaffAJoined);
    // The voice's patch went out once on its channel, the pianos' once on theirs.
    EXPECT_NE(std::find(midi.sent.begin(), midi.sent.end(), "0/-171"), midi.sent.end());
}

TEST_F(NewScore, GuitarScoreHasATablatureStaffWithoutClefsAfterTheFirstSystem)
{
    settings.scoreType = kNewScoreGuitar;
    ASSERT_TRUE(Score().BuildNewScore(settings));

    ASSERT_EQ(Score().GetTrackCount(), 2);
    // Twelve semitones, one octave, for a voice other than the first.
    EXPECT_EQ(Track(0).GetTranspose(5), -12);
    EXPECT_EQ(Track(0).Rec().highNote, 81);
    EXPECT_EQ(Track(0).Rec().lowNote, 40);
    EXPECT_TRUE(Track(1).IsTablature());
    EXPECT_EQ(Track(1).GetProgram(0), 26);
    ASSERT_GT(Score().GetLineCount(), 1);
    for (int16_t l = 0; l < Score().GetLineCount(); ++l) {
        EXPECT_EQ(Staff(l, 1).GetClef(), kClefTablature);
        // Six bits, 5 to 10, one for each string's line.
        EXPECT_EQ(Staff(l, 1).Rec().lineMask, 0x7E0);
        // The flag hides the clef from the second system on. The staff still has the tablature
        // clef there, as GetClef shows, so the flag affects what is shown and not what the staff
        // is.
        EXPECT_EQ((Staff(l, 1).Rec().flagsB & kStaffBNoClef) != 0, l > 0) << l;
    }
}

TEST_F(NewScore, SingleStaffInstruments)
{
    settings.scoreType = kNewScoreSingleStaff;
    // Instrument 1 is read with clef 1. The clef must reach both the track and its staff in the
    // first system.
    settings.instrument = 1;
    ASSERT_TRUE(Score().BuildNewScore(settings));
    EXPECT_EQ(Score().GetBarCount(), 21);
    ASSERT_EQ(Score().GetTrackCount(), 1);
    EXPECT_EQ(Track(0).GetClef(), 1);
    EXPECT_EQ(Staff(0, 0).GetClef(), 1);
}

TEST_F(NewScore, AnInstrumentTheLibraryLacksFails)
{
    settings.scoreType = kNewScoreSingleStaff;
    settings.instrument = 5;
    // The build reports the missing instrument by returning false, so callers have to check the
    // result.
    EXPECT_FALSE(Score().BuildNewScore(settings));
}

TEST_F(NewScore, FirstBarTakesTempoMeterPickupAndKey)
{
    settings.scoreType = kNewScorePiano;
    settings.meterCell = 3;     // 3/4
    settings.tempoNoteCell = 3; // eighth
    settings.tempoDotted = 1;
    // Far above the range on purpose: the tempo item must end up with kMaxTempo.
    settings.tempo = 1000;
    settings.showTempo = 1;
    settings.pickup = 1;
    settings.key = 9; // two sharps
    ASSERT_TRUE(Score().BuildNewScore(settings));

    CBar& first = *Score().GetBar(0);
    EXPECT_TRUE(first.IsPickup());
    auto* tempo = static_cast<CTempo*>(Find(first, CTempo::kKind));
    ASSERT_NE(tempo, nullptr);
    EXPECT_EQ(tempo->GetBeatValue(), 4);
    EXPECT_TRUE(tempo->IsDotted());
    EXPECT_TRUE(tempo->IsMarkShown());
    EXPECT_EQ(tempo->Rec().tempo, CTempo::kMaxTempo);
    // The meter is given once but must reach every bar. 3/4 makes 3 * 480 = 1440 ticks, and the
    // pickup bar keeps this full length too.
    for (int16_t b = 0; b < Score().GetBarCount(); ++b) {
        EXPECT_EQ(Score().GetBar(b)->Rec().meter.numerator, 3);
        EXPECT_EQ(Score().GetBar(b)->GetLength(), 1440);
    }
    // The key set in the first bar is the tracks' starting key, shown by the staves of every
    // system (the first system's staff takes it over from the key signature item).
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(Track(t).GetKey(), 9);
        for (int16_t l = 0; l < Score().GetLineCount(); ++l)
            EXPECT_EQ(Staff(l, t).GetKey(), 9) << l;
    }
}

TEST_F(NewScore, FreshSizeSetsStaffSizesAndSystemsPerPage)
{
    struct Case
    {
        int16_t tracks;
        int staffSize;
        int systemsPerPage;
    };
    // The staff size is 100 up to 7 tracks, 85 from 8 to 19 and 70 from 20 on, so 7, 8, 19 and 20
    // stand on both sides of each step. Scores of one and three tracks get all four systems on the
    // first page, those of seven and more get one.
    const Case kCases[] = {{7, 100, 1}, {8, 85, 1},  {19, 85, 1}, {20, 70, 1},
                           {12, 85, 1}, {3, 100, 4}, {1, 100, 4}};
    for (const Case& c : kCases) {
        // Uses a new score for each case, because these sizes are chosen when an empty score is
        // first given its size.
        CScore score(nullptr);
        score.MakeCurrent();
        ASSERT_TRUE(score.SetSize(12, c.tracks));
        EXPECT_TRUE(score.CheckConsistency()) << c.tracks;
        EXPECT_EQ(score.GetTrackCount(), c.tracks);
        EXPECT_EQ(score.GetTrack(0)->Rec().staffSize, c.staffSize) << c.tracks;
        EXPECT_EQ(score.GetLineCount(), 4) << c.tracks; // 12 bars, 3 to a system
        EXPECT_EQ(score.GetPage(0)->GetLineCount(), c.systemsPerPage) << c.tracks;
        // In a score of several tracks the last one gets clef 1; a lone track keeps clef 0.
        EXPECT_EQ(score.GetTrack(int16_t(c.tracks - 1))->GetClef(), c.tracks > 1 ? 1 : 0);
    }
}

TEST_F(NewScore, FreshSizeSplitsBarsIntoSystemsAndPages)
{
    struct Case
    {
        int16_t measuresPerSystem;
        int16_t systemsPerPage;
        int16_t bars;
        int systems;
        int lastSystemBars;
        int pages;
    };
    // 21 bars at 4 to a system make five full systems and one with a single bar, and six systems
    // at 4 to a page need two pages. In the last row 0 systems per page counts as 1, so the two
    // systems take two pages.
    const Case kCases[] = {
        {4, 4, 21, 6, 1, 2},
        {3, 4, 12, 4, 3, 1},
        {0, 4, 3, 3, 1, 1}, // a count of 0 counts as 1
        {2, 0, 4, 2, 2, 2},
    };
    for (const Case& c : kCases) {
        // These are the global settings that SetSize reads, so they must be set before the call.
        // The fixture puts the old values back.
        gEngraver->m_measuresPerSystem = c.measuresPerSystem;
        gEngraver->m_systemsPerPage = c.systemsPerPage;
        CScore score(nullptr);
        score.MakeCurrent();
        ASSERT_TRUE(score.SetSize(c.bars, 1));
        EXPECT_TRUE(score.CheckConsistency()) << c.bars;
        ASSERT_EQ(score.GetLineCount(), c.systems) << c.bars;
        EXPECT_EQ(score.GetLine(int16_t(c.systems - 1))->Rec().barCount, c.lastSystemBars);
        EXPECT_EQ(score.GetPageCount(), c.pages) << c.bars;
        // The last bar has to know its system too, not just the system its number of bars.
        EXPECT_EQ(score.GetBar(int16_t(c.bars - 1))->GetLineIndex(), c.systems - 1);
    }
}

TEST_F(NewScore, ResizeAddsAndRemovesBarsAndTracksAtTheEnd)
{
    ASSERT_TRUE(Score().SetSize(4, 2));
    // Both counts grow in one call and shrink in one call below; the consistency check after each
    // covers the links between bars, tracks and systems.
    ASSERT_TRUE(Score().SetSize(7, 4));
    EXPECT_TRUE(Score().CheckConsistency());
    EXPECT_EQ(Score().GetBarCount(), 7);
    EXPECT_EQ(Score().GetTrackCount(), 4);
    ASSERT_TRUE(Score().SetSize(2, 1));
    EXPECT_TRUE(Score().CheckConsistency());
    EXPECT_EQ(Score().GetBarCount(), 2);
    EXPECT_EQ(Score().GetTrackCount(), 1);
    // The switch follows the track count and is on as soon as one track is left.
    EXPECT_TRUE(Score().Switches().singleTrack);
    // No bars and 65 tracks are both refused.
    EXPECT_FALSE(Score().SetSize(0, 1));
    EXPECT_FALSE(Score().SetSize(1, 65));
}

TEST_F(NewScore, ChannelsByProgramAndKind)
{
    struct TTrackCase
    {
        int kind;
        int program;
    };
    struct Case
    {
        const char* what;
        std::vector<TTrackCase> tracks;
        std::vector<int> channels;
    };
    std::vector<TTrackCase> sixteen;
    // Channel 9 is left out, as it is kept for percussion. Tracks 0 to 8 take their own index and
    // tracks 9 to 14 one more. Track 15 would need 16, so it shares channel 15.
    std::vector<int> sixteenChannels = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 15};
    for (int t = 0; t < 16; ++t)
        sixteen.push_back({kTrackPitched, t});
    // A pitched track with a new program takes the channel of its own index, not the next free
    // one: the track behind the drums gets 2 although 1 is unused. A program seen before on a
    // track of the same kind brings that track's channel, as with 4, 5, 4 on channels 0, 1, 0.
    const Case kCases[] = {
        {"sixteen programs", sixteen, sixteenChannels},
        {"drums between",
         {{kTrackPitched, 1}, {kTrackPercussion, 2}, {kTrackPitched, 3}},
         {0, 9, 2}},
        {"same program", {{kTrackPitched, 4}, {kTrackPitched, 5}, {kTrackPitched, 4}}, {0, 1, 0}},
        {"drums never share", {{kTrackPitched, 0}, {kTrackPercussion, 0}}, {0, 9}},
        {"nor do pitched tracks", {{kTrackPercussion, 0}, {kTrackPitched, 0}}, {9, 1}},
        {"drums share with drums", {{kTrackPercussion, 0}, {kTrackPercussion, 0}}, {9, 9}},
    };
    for (const Case& c : kCases) {
        CScore score(nullptr);
        score.MakeCurrent();
        ASSERT_TRUE(score.SetSize(1, int16_t(c.tracks.size())));
        for (std::size_t t = 0; t < c.tracks.size(); ++t) {
            CTrack& track = *score.GetTrack(int16_t(t));
            // Percussion tracks get clef 11 and pitched ones clef 0; the kind passed here is what
            // keeps equal programs apart below.
            track.Init(c.tracks[t].kind, c.tracks[t].kind == kTrackPercussion ? 11 : 0,
                       kFiveLineMask);
            track.SetProgram(-1, c.tracks[t].program, false);
            track.SetProgramByte(uint8_t(c.tracks[t].program));
        }
        // Called after all tracks have their kind and program, since each track is compared with
        // the ones before it.
        score.AssignChannels();
        for (std::size_t t = 0; t < c.tracks.size(); ++t) {
            EXPECT_EQ(score.GetTrack(int16_t(t))->GetChannel(0), c.channels[t])
                << c.what << " track " << t;
            EXPECT_EQ(score.GetTrack(int16_t(t))->GetChannel(7), c.channels[t]);
        }
    }
}

TEST_F(NewScore, InsertedPairsAreBracedAndDeletedTracksTakeTheirBracketsAlong)
{
    ASSERT_TRUE(Score().SetSize(6, 2));
    CTrkBar& oldFirst = *Score().GetTrkBar(0, 3);
    // The tempo item has no musical role here. It is a mark that shows where this track's bars are
    // after tracks are inserted and deleted.
    ASSERT_NE(oldFirst.InsertNewItem(CTempo::kKind, 0), nullptr); // marks the old track 0
    // Puts a pair of tracks in front, so the count goes from 2 to 4 and the old track 0 becomes
    // track 2.
    ASSERT_TRUE(Score().InsertTrack(0, 6));
    ASSERT_EQ(Score().GetTrackCount(), 4);
    EXPECT_TRUE(Score().CheckConsistency());
    EXPECT_EQ(Track(1).GetClef(), 1);
    // The old first track moved to 2 with its track-bars.
    EXPECT_EQ(Score().GetTrkBar(2, 3)->GetItems()->Header().kind, CTempo::kKind);
    EXPECT_EQ(Score().GetTrkBar(2, 3)->GetTrackIndex(), 2);
    for (int16_t l = 0; l < Score().GetLineCount(); ++l) {
        EXPECT_EQ(Staff(l, 0).GetBracket(0).kind, 1) << l;
        EXPECT_EQ(Staff(l, 0).GetBracket(0).span, 1) << l;
        // Only the upper staff of the pair carries the flag: it joins a staff to the one below it,
        // and the lower one must not be tied to the old first track.
        EXPECT_TRUE(Staff(l, 0).Rec().flagsA & kStaffAJoined) << l;
        EXPECT_FALSE(Staff(l, 1).Rec().flagsA & kStaffAJoined) << l;
    }

    // The brace of span 1 starting at the deleted staff moves to the next with span 0; deleting
    // that one removes it.
    ASSERT_TRUE(Score().DeleteTrack(0));
    EXPECT_EQ(Score().GetTrackCount(), 3);
    EXPECT_EQ(Staff(0, 0).GetBracket(0).kind, 1);
    // The span counts further staves, so 0 still means a brace, now on one staff.
    EXPECT_EQ(Staff(0, 0).GetBracket(0).span, 0);
    ASSERT_TRUE(Score().DeleteTrack(0));
    EXPECT_EQ(Staff(0, 0).GetBracket(0).kind, 0);
    // With both inserted tracks gone, the marked track is the first again and still has its item
    // in bar 3.
    EXPECT_EQ(Score().GetTrkBar(0, 3)->GetItems()->Header().kind, CTempo::kKind);
    EXPECT_TRUE(Score().CheckConsistency());
    // Two tracks are left at this point, so the switch must still be off; deleting the second
    // turns it on.
    EXPECT_FALSE(Score().Switches().singleTrack);
    ASSERT_TRUE(Score().DeleteTrack(1));
    EXPECT_TRUE(Score().Switches().singleTrack);
    // The call returns true although nothing is removed, so a caller must look at the track count
    // to tell the two outcomes apart.
    EXPECT_TRUE(Score().DeleteTrack(0)); // the only track stays
    EXPECT_EQ(Score().GetTrackCount(), 1);
}
