// The tape deck in the program's wiring: a score document's transport commands, on the
// multimedia engine over recording devices and the virtual clock.
#include "model/DocTestSupport.h"
#include "sequencer/MidiFixture.h"

#include "model/LiveItems.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"
#include "platform/midi/MidiClock.h"
#include "resources/CommandIds.h"
#include "sequencer/MidiPreferences.h"
#include "sequencer/Performer.h"
#include "sequencer/TapeDeck.h"
#include "shell/Assembly.h"
#include "editing/Preferences.h"

#include <tuple>
#include <vector>

namespace {

// Drives the tape deck through a score document's play, record, stop and undo commands and checks
// what reaches the score. Commands enter by DoCommand and show in gTransportState, which is 0 when
// stopped, 1 when playing and 2 when recording. Keys enter through m_devices->Play at moments set
// by advancing the clock, and come back as raw notes or notated notes in the bars. At tempo 120 a
// bar of 1920 ticks lasts 2000 ms, so one millisecond is 0.96 tick. Preferences, punch state and
// the deck are globals, so each test starts by saving them or ends by resetting them.
class TapeDeckTest : public MidiFixture
{
protected:
    void SetUp() override
    {
        MidiFixture::SetUp();
        m_assembly = std::make_unique<CAssembly>();
        ASSERT_TRUE(m_assembly->Ready());
        InstallDevices({"Synth"}, {"Keys"});
        gMidiOutPorts.CDevices::RemoveAll();
        StartEngine(false);
        ASSERT_EQ(gMidiInPorts.GetCount(), 1);
        gMidi->ConfigurePorts(0);
        // Copied before a test changes any option; TearDown writes both copies back, or one test's
        // count-off and transcription settings would carry into the next.
        m_savedPreferences = gPreferences;
        m_savedMidiPreferences = gMidiPreferences;
        m_doc = MakeDocument({.tracks = 1, .bars = 4});
        // A fixed tempo in each of the four bars is what lets the tests turn milliseconds into
        // ticks: 500 ms is one beat of 480.
        for (int b = 0; b < 4; ++b)
            m_doc->GetScore().GetBar(int16_t(b))->Rec().tempo = 120;
    }
    void TearDown() override
    {
        // A test that failed halfway may leave the transport running, and the stop command goes
        // through the document, so it has to come before the document is destroyed.
        if (gTransportState != 0)
            m_doc->DoCommand(kCmdStop);
        // The deck is global and outlives the document, so it is detached before m_doc is
        // released.
        gTapeDeck.SetDocument(nullptr);
        m_doc.reset();
        gPreferences = m_savedPreferences;
        gMidiPreferences = m_savedMidiPreferences;
        gPunchEnabled = 0;
        gTapeDeck.SetPunchRange(TPunchRange{});
        MidiFixture::TearDown();
        m_assembly.reset();
    }

    void PlaceCursor(int bar, double time)
    {
        // The time is in ticks from the start of the bar, as the first test shows by reading 600
        // back as the start tick.
        m_doc->SetCurrentBar(bar, false);
        m_doc->GetCursor().time = time;
    }
    int RawNotesIn(int bar)
    {
        int count = 0;
        CLiveItems items(*m_doc->GetScore().GetTrkBar(0, int16_t(bar)));
        while (CBarItem* item = items.Next())
            count += item->Header().kind == CRawNote::kKind;
        return count;
    }

    std::unique_ptr<CAssembly> m_assembly;
    std::unique_ptr<CZinDoc> m_doc;
    TPreferences m_savedPreferences;
    TMidiPreferences m_savedMidiPreferences;
};

TEST_F(TapeDeckTest, PlayWhilePlayingStopsAndRecordStartsAtTheBarStart)
{
    PlaceCursor(1, 600);
    m_doc->DoCommand(kCmdPlay);
    EXPECT_EQ(gTransportState, 1);
    EXPECT_EQ(gTapeDeck.m_startBar, 1);
    EXPECT_EQ(gTapeDeck.m_startTick, 600);
    // 200 ms is about 192 ticks, so the position moves from 600 to near 792 and stays well inside
    // bar 1.
    CMidiClock::Advance(200);
    int16_t bar = -1;
    int32_t tick = -1;
    gTapeDeck.GetPlayPosition(bar, tick);
    EXPECT_EQ(bar, 1);
    EXPECT_GT(tick, 600);
    m_doc->DoCommand(kCmdPlay); // Play while playing stops
    EXPECT_EQ(gTransportState, 0);
    EXPECT_FALSE(gMidiRunning);

    // The cursor again stands at tick 600, but recording takes just the bar from it and begins at
    // tick 0.
    PlaceCursor(2, 600);
    m_doc->DoCommand(kCmdRecord);
    EXPECT_EQ(gTransportState, 2);
    EXPECT_EQ(gTapeDeck.m_startBar, 2);
    EXPECT_EQ(gTapeDeck.m_startTick, 0);
    m_doc->DoCommand(kCmdRecord); // Record while recording stops too
    EXPECT_EQ(gTransportState, 0);
}

TEST_F(TapeDeckTest, PunchWithCountOffPlaysTheBarsBeforeIt)
{
    struct Case
    {
        int cursorBar;
        int startBar;
        int countOffBars;
    };
    // Two bars of lead-in are asked for. Punching in at bar 3 starts at 3 - 2 = bar 1 with nothing
    // to count; at bar 1 only bar 0 exists before it, so playback starts there and the missing bar
    // becomes one bar of count-off.
    const Case kCases[] = {{1, 0, 1}, {3, 1, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.cursorBar);
        gPreferences.countOffBars = 2;
        gPunchEnabled = 1;
        TPunchRange range;
        range.inBar = int16_t(c.cursorBar);
        gTapeDeck.SetPunchRange(range);
        PlaceCursor(c.cursorBar, 0);
        m_doc->DoCommand(kCmdRecord);
        EXPECT_EQ(gTapeDeck.m_startBar, c.startBar);
        EXPECT_EQ(gTapeDeck.m_countOffBars, c.countOffBars);
        // The engine holds the count-off in ticks: one bar is 1920, none is 0.
        EXPECT_EQ(gMidi->m_countOffLeft, c.countOffBars * 1920);
        m_doc->DoCommand(kCmdStop);
    }
}

TEST_F(TapeDeckTest, ATakeIsOneUndoableChange)
{
    gPreferences.autoTranscribe = 0; // the take stays as played
    gMidiPreferences.autoTranscribe = false;
    gPreferences.clickInRecord = 0; // no count-off
    gPreferences.clickCountOffOnly = 0;
    PlaceCursor(0, 0);
    m_doc->DoCommand(kCmdRecord);
    ASSERT_EQ(gTransportState, 2);
    // With no count-off the take starts at once, so this key is down from 250 to 500 ms, about
    // ticks 240 to 480 of bar 0.
    CMidiClock::Advance(250);
    ASSERT_TRUE(m_devices->Play(0, {0x90, 60, 100}));
    CMidiClock::Advance(250);
    ASSERT_TRUE(m_devices->Play(0, {0x80, 60, 0}));
    CMidiClock::Advance(2200); // into bar 1: the poll converts bar 0
    // The clock is now at 2700 ms, 700 ms into bar 1. The first note appears in the score while
    // the transport still runs.
    gTapeDeck.Poll();
    EXPECT_EQ(RawNotesIn(0), 1);
    ASSERT_TRUE(m_devices->Play(0, {0x90, 64, 100}));
    CMidiClock::Advance(100);
    ASSERT_TRUE(m_devices->Play(0, {0x80, 64, 0}));
    CMidiClock::Advance(100);
    // The second note lies in the bar still being recorded, so it is the stop that brings it into
    // the score.
    m_doc->DoCommand(kCmdStop);
    EXPECT_EQ(gTransportState, 0);
    EXPECT_EQ(RawNotesIn(1), 1);
    // Bar 0 was written by the poll and bar 1 by the stop, yet both belong to one undo step, and a
    // single undo empties both.
    EXPECT_EQ(m_doc->GetUndoCount(), 1);
    m_doc->DoCommand(kCmdUndo);
    EXPECT_EQ(RawNotesIn(0), 0);
    EXPECT_EQ(RawNotesIn(1), 0);
}

TEST_F(TapeDeckTest, KeysPlayedInTheCountOffAreNotRecordedUnlessTheyRoundToTheStart)
{
    gPreferences.autoTranscribe = 0;
    gMidiPreferences.autoTranscribe = false;
    gPreferences.clickInRecord = gMidiPreferences.clickInRecord = 1;
    gPreferences.countOffBars = gMidiPreferences.countOffBars = 1;
    gMidiPreferences.quantizeTicks = 120; // a note 59 ticks early still rounds to the start
    PlaceCursor(1, 0);
    m_doc->DoCommand(kCmdRecord);
    ASSERT_EQ(gTransportState, 2);
    ASSERT_EQ(gMidi->m_countOffLeft, 1920); // a bar of count-off: 2000 ms at 120
    // In the count-off, a beat and a half before the take: not recorded.
    CMidiClock::Advance(500);
    // Pressed 500 ms and released 800 ms into a count-off of 2000 ms, so the whole note is over
    // before the take begins.
    ASSERT_TRUE(m_devices->Play(0, {0x90, 60, 100}));
    CMidiClock::Advance(300);
    ASSERT_TRUE(m_devices->Play(0, {0x80, 60, 0}));
    // Ten milliseconds before the take, held into it: the take's first note.
    CMidiClock::Advance(1190);
    // The clock stands at 1990 ms. Ten milliseconds are about 10 ticks, less than half of the
    // 120-tick quantum, so the press rounds to tick 0 of the take.
    ASSERT_TRUE(m_devices->Play(0, {0x90, 64, 100}));
    CMidiClock::Advance(310);
    ASSERT_TRUE(m_devices->Play(0, {0x80, 64, 0}));
    // In the take, on its second beat.
    CMidiClock::Advance(200);
    // At 2500 ms, 500 ms after the take began: tick 480, the second beat.
    ASSERT_TRUE(m_devices->Play(0, {0x90, 67, 100}));
    CMidiClock::Advance(200);
    ASSERT_TRUE(m_devices->Play(0, {0x80, 67, 0}));
    CMidiClock::Advance(100);
    m_doc->DoCommand(kCmdStop);
    ASSERT_EQ(gTransportState, 0);

    // pitch, time in the bar, duration (ticks)
    std::vector<std::tuple<int, int, int>> played;
    CLiveItems items(*m_doc->GetScore().GetTrkBar(0, 1));
    while (CBarItem* item = items.Next())
        if (item->Header().kind == CRawNote::kKind) {
            const THeadRec head = item->As<CRawNote>().GetHead(0);
            played.emplace_back(head.pitch, item->GetTime(), head.duration);
        }
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(std::get<0>(played[0]), 64);
    EXPECT_EQ(std::get<1>(played[0]), 0);
    // The early press moves the start to 0 but does not shorten the note: 310 ms x 0.96 is 297.6
    // ticks, where counting from the bar start would give 288.
    EXPECT_NEAR(std::get<2>(played[0]), 298, 3); // from the press, 310 ms
    EXPECT_EQ(std::get<0>(played[1]), 67);
    EXPECT_NEAR(std::get<1>(played[1]), 480, 3);
    EXPECT_EQ(RawNotesIn(0), 0);
}

TEST_F(TapeDeckTest, WithAutoTranscribeATakeIsNotatedAtStop)
{
    gPreferences.autoTranscribe = 1;
    gMidiPreferences.autoTranscribe = true;
    gMidiPreferences.quantizeTicks = 120;
    gPreferences.clickInRecord = 0;
    gPreferences.clickCountOffOnly = 0;
    PlaceCursor(0, 0);
    m_doc->DoCommand(kCmdRecord);
    ASSERT_EQ(gTransportState, 2);
    // Down from tick 240 to 480, which is two to four steps of the 120-tick quantum.
    CMidiClock::Advance(250);
    ASSERT_TRUE(m_devices->Play(0, {0x90, 60, 100}));
    CMidiClock::Advance(250);
    ASSERT_TRUE(m_devices->Play(0, {0x80, 60, 0}));
    CMidiClock::Advance(100);
    m_doc->DoCommand(kCmdStop);
    // Transcription replaces the raw note, so none may remain beside the one notated note counted
    // below.
    EXPECT_EQ(RawNotesIn(0), 0);
    int notes = 0;
    CLiveItems items(*m_doc->GetScore().GetTrkBar(0, 0));
    while (CBarItem* item = items.Next())
        notes += item->IsNote() ? 1 : 0;
    EXPECT_EQ(notes, 1);
}

} // namespace
