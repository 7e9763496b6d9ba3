// The performer's pool, ticks, mute switches and positions, and the play-order expansion of
// small scores, on the recording output.
#include "PerformerFixture.h"

#include "model/ScoreContext.h"
#include "notation/Jumper.h"
#include "notation/KeySig.h"
#include "notation/NoteMark.h"
#include "notation/PitchSpeller.h"
#include "notation/Ottava.h"
#include "notation/Symbol.h"
#include "platform/midi/MidiClock.h"

#include <set>

namespace {

TEST(PerfPool, EqualTimesKeepInsertionOrderAndABarEndPrecedesItsBar)
{
    static TPerfPool pool;
    pool.Init();
    // A bar's notes, then the bar end at the next bar's start, then the next bar's first note.
    const int32_t times[] = {0, 480, 480, 1920, 1920, 960};
    const uint8_t marks[] = {1, 2, 3, kPerfBarEnd, 5, 6};
    for (int i = 0; i < 6; ++i)
        pool.Insert(times[i])->data1 = marks[i];
    std::vector<int> order;
    for (TPerfEvent* e = pool.First(); e; e = e->next)
        order.push_back(e->data1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 6, kPerfBarEnd, 5}));
    // The pool refuses the 2048th event and frees what the cursor removes.
    pool.Init();
    int inserted = 0;
    while (pool.Insert(inserted))
        ++inserted;
    EXPECT_EQ(inserted, TPerfPool::kSize);
    EXPECT_FALSE(pool.HasRoom(0));
    pool.Rewind();
    pool.RemoveAtCursor();
    EXPECT_NE(pool.Insert(5), nullptr);
}

TEST(Envelope, QuartersMoveThroughTheirValues)
{
    TEnvelope env;
    EXPECT_EQ(env.First(), -1);
    env.SetStart(0, 0, 40);
    env.SetEnd(0, 1023, 120);
    env.SetMiddle(60, 100);
    struct Case
    {
        int position;
        int value;
    };
    const Case kCases[] = {{0, 40}, {128, 50}, {256, 60}, {512, 100}, {768, 120}, {2000, 120}};
    for (const Case& c : kCases)
        EXPECT_EQ(env.ValueAt(0, c.position), c.value) << c.position;
    EXPECT_TRUE(env.InRange(0, 1023));
    EXPECT_FALSE(env.InRange(1, 0));
}

class PerformerTest : public PerformerFixture
{
};

TEST_F(PerformerTest, SwingTiesAndOttavasPlaceTheNotes)
{
    auto score = MakeScore({.bars = 2});
    score->Score().Switches().playMode = kPlayInSwing;
    AddNote(*score, 0, 0, 240, 64, 240, kValueEighth);
    // A note tied into the next bar, whose tied-from half is not struck again.
    CRawNote& first = AddNote(*score, 0, 0, 1440, 67, 480);
    THeadRec head = first.GetHead(0);
    head.ties |= kHeadTieStart;
    first.SetHead(0, head);
    CRawNote& second = AddNote(*score, 0, 1, 0, 67, 480);
    head = second.GetHead(0);
    head.ties |= kHeadTieEnd;
    second.SetHead(0, head);

    StartAt(score->Score());
    const std::vector<TSentAt> sent = RunTicks(3840);
    struct Case
    {
        int32_t tick;
        std::vector<uint8_t> bytes;
    };
    const Case kCases[] = {
        {302, {0x90, 64, 100}}, // the swung off-beat eighth starts late ...
        {480, {0x80, 64, 0}},   // ... and ends where it was written
        {1440, {0x90, 67, 100}},
        {2400, {0x80, 67, 0}}, // the tie's whole length, struck once
    };
    std::vector<TSentAt> notes;
    for (const TSentAt& s : sent)
        if ((s.bytes[0] & 0xE0) == 0x80)
            notes.push_back(s);
    ASSERT_EQ(notes.size(), std::size(kCases));
    for (size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].tick, kCases[i].tick) << i;
        EXPECT_EQ(notes[i].bytes, kCases[i].bytes) << i;
    }

    // From bar 1 the tied-to note is the first thing heard: it is struck.
    StartAt(score->Score(), 1);
    const std::vector<TSentAt> fromBar1 = NoteOns(RunTicks(100));
    ASSERT_EQ(fromBar1.size(), 1u);
    EXPECT_EQ(fromBar1[0].bytes[1], 67);
}

TEST_F(PerformerTest, AnOttavaShiftsOnlyBetweenItsPositionsAndKeysStayOnTheKeyboard)
{
    auto score = MakeScore({.bars = 1});
    const int positions[] = {0, 512, 900};
    for (int i = 0; i < 3; ++i)
        AddNote(*score, 0, 0, int16_t(i * 480), 60, 240).Rec().head.item.position =
            int16_t(positions[i]);
    // Shifted two octaves, a key of 120 would be 144: it is left out.
    AddNote(*score, 0, 0, 480, 120, 240).Rec().head.item.position = 512;
    CBarItem& ottava = score->AddTrackItem(0, 0, COttava::kKind, 0, 0);
    TOttavaRec& rec = ottava.As<COttava>().Rec();
    rec.item.position = 256;
    rec.flags = kOttavaFirst | kOttavaLast;
    rec.endPosition = 768;
    rec.transposition = 24;
    StartAt(score->Score());
    std::vector<int> keys;
    for (const TSentAt& s : NoteOns(RunTicks(1920)))
        keys.push_back(s.bytes[1]);
    EXPECT_EQ(keys, (std::vector<int>{60, 84, 60}));
}

TEST_F(PerformerTest, ANotePassedWhileMutedSoundsAfterUnmuting)
{
    auto score = MakeScore({.bars = 1});
    AddNote(*score, 0, 0, 0, 60, 960);
    StartAt(score->Score());
    gPerformer.MuteTrack(0);
    EXPECT_TRUE(NoteOns(RunTicks(10)).empty());
    gPerformer.UnmuteTrack(0);
    const std::vector<TSentAt> ons = NoteOns(RunTicks(10));
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_EQ(ons[0].tick, 10);
    // Muting again silences the sounding note at the next tick.
    gPerformer.MuteTrack(0);
    const std::vector<TSentAt> off = RunTicks(1);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].bytes, (std::vector<uint8_t>{0x80, 60, 0}));
}

TEST_F(PerformerTest, AVoiceMutedInTheTrackListStaysSilentWhileTheOthersPlay)
{
    auto score = MakeScore({.bars = 1});
    AddNote(*score, 0, 0, 0, 60, 960);
    AddNote(*score, 0, 0, 0, 64, 960).SetVoice(1);
    score->Track(0).SetVoiceMuted(1, true);
    StartAt(score->Score());
    std::vector<TSentAt> ons = NoteOns(RunTicks(10));
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_EQ(ons[0].bytes[1], 60);
    // The track list unmutes the voice: the switches are read again when the track's play
    // state is applied.
    score->Track(0).SetVoiceMuted(1, false);
    gPerformer.UnmuteTrack(0);
    ons = NoteOns(RunTicks(10));
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_EQ(ons[0].bytes[1], 64);
}

TEST_F(PerformerTest, FastTremolosAndLongTrillsNeverStallThePool)
{
    auto score = MakeScore({.bars = 8});
    // Rate 12 would make a step of 0 ticks; a trill over five bars at rate 7 would need 3200.
    AddNote(*score, 0, 0, 0, 60, 480).SetRate(12);
    AddNote(*score, 0, 1, 0, 62, 5 * 1920).SetRate(7);
    AddNote(*score, 0, 7, 0, 64, 480);
    StartAt(score->Score());
    const std::vector<TSentAt> ons = NoteOns(RunTicks(8 * 1920));
    ASSERT_FALSE(ons.empty());
    EXPECT_EQ(ons.back().bytes[1], 64); // the last bar is reached
    EXPECT_EQ(ons.back().tick, 7 * 1920);
    int trill = 0;
    for (const TSentAt& s : ons)
        trill += s.tick >= 1920 && s.tick < 7 * 1920;
    EXPECT_LE(trill, CPerformer::kMaxNoteEvents);
    EXPECT_GT(trill, 100);
}

TEST_F(PerformerTest, ATrillGoesUpOneStepInTheClefAndKey)
{
    // E in the treble clef: C major trills to F, D major (a key signature in the bar) to F sharp,
    // and a written interval of 3 to G whatever the key.
    struct Case
    {
        int keyCode; // -1: no key signature
        int interval;
        int upper;
    };
    const Case kCases[] = {{-1, 0, 65}, {9, 0, 66}, {9, 3, 67}};
    for (const Case& c : kCases) {
        auto score = MakeScore({.bars = 1});
        if (c.keyCode >= 0) {
            CBarItem& key = score->AddTrackItem(0, 0, CKeySig::kKind, 0, 0);
            key.As<CKeySig>().Rec().key = uint8_t(c.keyCode);
        }
        CRawNote& plain = AddNote(*score, 0, 0, 0, 64, 480);
        TNoteMark trill{};
        trill.Init(0);
        gScoreContext.trkBar = &score->TrkBar(0, 0);
        CRawHead* marked = plain.AddMark(trill);
        gScoreContext.trkBar = nullptr;
        ASSERT_NE(marked, nullptr);
        CRawNote& note = marked->As<CRawNote>();
        THeadRec head = note.GetHead(0);
        head.line = int8_t(CPitchSpeller::GetStaffStep(64, 0, 0));
        head.trill = uint8_t(c.interval);
        note.SetHead(0, head);
        note.SetRate(3);
        StartAt(score->Score());
        std::set<int> keys;
        for (const TSentAt& s : NoteOns(RunTicks(480)))
            keys.insert(s.bytes[1]);
        EXPECT_EQ(keys, (std::set<int>{64, c.upper})) << c.keyCode << " " << c.interval;
    }
}

TEST_F(PerformerTest, TheBarsPlayInPlayOrder)
{
    struct Case
    {
        const char* what;
        bool repeats;
        int state; // 1 playing, 2 recording
        void (*build)(CTestScore&);
        std::vector<int> bars;
        int startBar = 0;
    };
    auto twoEndings = [](CTestScore& s) {
        CBarItem& repeat = s.AddBarItem(1, CJumper::kKind, kJumpRepeatCount, 0);
        repeat.As<CJumper>().Rec().count = 1;
        s.Bar(1).SetEndBarline(kBarlineEndRepeat);
        s.AddBarItem(1, 50, kJumpEnding, 1).As<CJumper>().Rec().count = 1;
        s.AddBarItem(2, 50, kJumpEnding, 1).As<CJumper>().Rec().count = 2;
    };
    auto repeatTwice = [](CTestScore& s) {
        CBarItem& repeat = s.AddBarItem(1, CJumper::kKind, kJumpRepeatCount, 1);
        repeat.As<CJumper>().Rec().count = 2;
        s.Bar(1).SetStartBarline(kBarlineStartRepeat);
        s.Bar(1).SetEndBarline(kBarlineEndRepeat);
    };
    auto daCapoAlFine = [](CTestScore& s) {
        s.AddBarItem(1, CJumper::kKind, kJumpFine, 0);
        s.AddBarItem(3, CJumper::kKind, kJumpDaCapoFine, 0);
    };
    const Case kCases[] = {
        {"two endings", true, 1, twoEndings, {0, 1, 0, 2, 3}},
        // Started in the first ending: that pass is the one being played.
        {"two endings from the first", true, 1, twoEndings, {1, 0, 2, 3}, 1},
        {"repeat count 2", true, 1, repeatTwice, {0, 1, 1, 1, 2, 3}},
        {"D.C. al Fine", true, 1, daCapoAlFine, {0, 1, 2, 3, 0, 1}},
        {"repeats off", false, 1, repeatTwice, {0, 1, 2, 3}},
        {"recording", true, 2, twoEndings, {0, 1, 2, 3}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        auto score = MakeScore({.bars = 4});
        c.build(*score);
        score->Score().Renumber();
        score->Score().Switches().playRepeats = c.repeats;
        StartAt(score->Score(), c.startBar, 0, c.state, true);
        // Every bar is a full 4/4 bar: a new one starts (its bar end acted on) every 1920 ticks.
        std::vector<int> bars{gPerformer.GetPlayBar()};
        for (int i = 0; i < 20 * 1920 && !gPerformer.IsFinished(); ++i) {
            RunTicks(1);
            if (!gPerformer.IsFinished() && gPerformer.GetElapsed() % 1920 == 1 &&
                gPerformer.GetElapsed() > 1)
                bars.push_back(gPerformer.GetPlayBar());
        }
        EXPECT_EQ(bars, c.bars);
        gPerformer.Stop();
    }
}

TEST_F(PerformerTest, PositionsFollowTheBarMarks)
{
    auto score = MakeScore({.bars = 2});
    StartAt(score->Score(), 0, 600);
    int16_t bar = -1;
    int32_t tick = -1;
    // The first mark: the start bar began 600 ticks before the start (30 ticks of look-ahead).
    gPerformer.GetPosition(0, bar, tick);
    EXPECT_EQ(bar, 0);
    EXPECT_EQ(tick, 630);
    RunTicks(2000);
    gPerformer.GetPosition(2000, bar, tick);
    EXPECT_EQ(bar, 1);
    EXPECT_EQ(tick, 2000 + 600 + 30 - 1920);
    // After the last bar the position keeps counting bars.
    RunTicks(3000);
    gPerformer.GetPosition(5000, bar, tick);
    EXPECT_GE(bar, 2);
}

TEST_F(PerformerTest, AFermataHoldsTenTicksAtOneBeatPerMinute)
{
    // When the note after the fermata starts, with and without the hold.
    auto noteOnAt = [this](bool fermata) {
        auto score = MakeScore({.bars = 1});
        AddNote(*score, 0, 0, 480, 60, 240);
        if (fermata) {
            CBarItem& symbol = score->AddTrackItem(0, 0, CSymbol::kKind, 0, 0);
            symbol.As<CSymbol>().Rec().code = CSymbol::kFermata;
            symbol.As<CSymbol>().Rec().holdLength = 10;
        }
        gTransportState = 1;
        gPerformer.Start(score->Score(), TPunchRange{}, 0, 0, false);
        gMidi->SetCountOff(0);
        gMidi->Start();
        m_devices->TakeSent();
        CMidiClock::Advance(3000);
        int noteOn = 0;
        for (const TRecordedMidi& m : m_devices->TakeSent())
            if (m.bytes.size() == 3 && m.bytes[0] == 0x90 && m.bytes[2] != 0)
                noteOn = int(m.millis);
        gMidi->Stop();
        EXPECT_EQ(gPerformer.GetTempo(), 120); // the tempo is back after the hold
        return noteOn;
    };
    const int start = int(CMidiClock::Millis());
    const int withHold = noteOnAt(true) - start;
    const int startPlain = int(CMidiClock::Millis());
    const int withoutHold = noteOnAt(false) - startPlain;
    // Ten ticks at 1 bpm (1250 ms) in place of ten at 120 bpm (about 10 ms); the first slow
    // tick comes early by what the clock had gathered towards it (less than a tick at 120 bpm).
    EXPECT_LE(withHold - withoutHold, 1240);
    EXPECT_GE(withHold - withoutHold, 1240 - 120);
}

TEST(Metronome, ClicksOnItsBeats)
{
    struct Case
    {
        int16_t barLength;
        int16_t beatLength;
        int32_t startTick;
        std::vector<int> clicks; // ticks from the start; accented ones negated
    };
    const Case kCases[] = {
        {1440, 720, 0, {0, 720, 1440, 2160}},
        {1920, 480, 600, {360, 840, 1320, 1800}}, // tick 960 of the bar, 1440, the next bar
    };
    for (const Case& c : kCases) {
        TMetronome metronome;
        metronome.Start(c.barLength, c.beatLength, c.startTick);
        std::vector<int> clicks;
        for (int t = 0; t < 2880 && clicks.size() < c.clicks.size(); ++t) {
            const bool due = metronome.m_beatPos == 0 || metronome.m_barPos == 0;
            if (due)
                clicks.push_back(t);
            metronome.Tick();
        }
        EXPECT_EQ(clicks, c.clicks) << c.barLength << " " << c.startTick;
    }
}

TEST_F(PerformerTest, EveryBeatClicksOnceWhileTheScorePlays)
{
    auto score = MakeScore({.bars = 3});
    gMidiPreferences.clickInPlay = true;
    gMidiPreferences.accentClick = {76, 127, 30, 0, 9};
    gMidiPreferences.normalClick = {77, 100, 30, 0, 9};
    gTransportState = 1;
    gPerformer.Start(score->Score(), TPunchRange{}, 0, 0, false);
    gMetronome.Start(1920, 480, 0);
    gMidi->SetCountOff(0);
    gMidi->Start();
    m_devices->TakeSent();
    CMidiClock::Advance(3 * 2000);
    gMidi->Stop();
    std::vector<int> accents;
    int clicks = 0;
    for (const TRecordedMidi& m : m_devices->TakeSent())
        if (m.bytes.size() == 3 && m.bytes[0] == 0x99 && m.bytes[2] != 0) {
            ++clicks;
            if (m.bytes[1] == 76)
                accents.push_back(int(m.millis));
        }
    EXPECT_EQ(clicks, 12);
    ASSERT_EQ(accents.size(), 3u);
    EXPECT_NEAR(accents[1] - accents[0], 2000, 2);
}

} // namespace
