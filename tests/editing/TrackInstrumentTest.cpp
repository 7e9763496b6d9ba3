// A track takes an instrument from the library's chooser as one undoable change of its document:
// name, range, transposition, voices, program and a channel its port offers that no other patch
// uses; a drum kit makes a percussion staff with the entry's drum map. The instrument library is
// not part of the program yet: a stand-in of two entries answers its chooser.
#include "TaskFixture.h"

#include "model/Devices.h"
#include "model/InstrumentEntry.h"
#include "model/InstrumentHost.h"
#include "model/ScoreContextSaver.h"
#include "model/ScoreFixture.h"
#include "model/Staff.h"
#include "model/Track.h"

#include <cstring>

namespace {

// Entry 0 a B-flat clarinet on the port, entry 1 a drum kit; the chooser answers `choice`.
class CTwoInstruments : public IInstrumentHost
{
public:
    int FindInstrument(const char* name) override
    {
        return std::strcmp(name, "Clarinet") == 0 ? 0 : -1;
    }
    int ChooseInstrument(int, int, int pre) override
    {
        preselected = pre;
        return choice;
    }
    bool GetInstrument(int entry, TInstrumentEntry& instrument) override
    {
        instrument = TInstrumentEntry{};
        if (entry == 0) {
            std::strcpy(instrument.name, "Clarinet");
            std::strcpy(instrument.abbreviation, "Cl.");
            instrument.program = 71;
            instrument.transposition = 2;
            instrument.highNote = 94;
            instrument.lowNote = 50;
            instrument.voices = 2;
            instrument.port = port;
            instrument.channel = 0;
        } else if (entry == 1) {
            std::strcpy(instrument.name, "Drums");
            instrument.kind = kTrackPercussion;
            instrument.clef = 11;
            instrument.transposedClef = 11;
            instrument.channel = 9;
            instrument.drums[0] = TInstrumentDrumNote{-3, 4, 36, 1};
        } else {
            return false;
        }
        return true;
    }
    int choice = 0;
    int preselected = -2;
    int16_t port = 0;
};

class TrackInstrumentTest : public TaskFixture
{
protected:
    void SetUp() override
    {
        TaskFixture::SetUp();
        // The machine's first output port, which offers every channel.
        m_library.port = int16_t(GetOutputPorts().GetIdAt(0));
        SetInstrumentHost(&m_library);
    }
    void TearDown() override
    {
        SetInstrumentHost(nullptr);
        TaskFixture::TearDown();
    }
    CTrack& Track(int t) { return *Score().GetTrack(int16_t(t)); }

    CTwoInstruments m_library;
};

TEST_F(TrackInstrumentTest, TheTrackTakesTheEntryAsAnUndoableChange)
{
    Build({"tracks 2 bars 2"});
    // Track 1 plays another patch on channel 0 of the same port: the clarinet moves to 1.
    Track(1).SetPort(-1, m_library.port);
    Track(1).SetChannel(-1, 0);
    Track(1).SetProgram(-1, 40, false);
    Doc().MarkModified(false);
    const TTrackRec before = Track(0).Rec();

    ASSERT_TRUE(Score().ChooseTrackInstrument(5, 5, 0));
    EXPECT_EQ(Doc().GetUndoCount(), 1);
    EXPECT_TRUE(Doc().IsModified());
    char name[48];
    EXPECT_STREQ(Track(0).GetName(name, true), "Clarinet");
    EXPECT_STREQ(Track(0).Rec().abbreviation, "Cl.");
    EXPECT_EQ(Track(0).GetTransposition(), 2);
    EXPECT_EQ(Track(0).Rec().highNote, 94);
    EXPECT_EQ(Track(0).Rec().lowNote, 50);
    EXPECT_EQ(Track(0).GetVoiceCount(), 2);
    EXPECT_EQ(Track(0).Rec().programByte, 71);
    for (int v = 0; v < kTrackVoices; ++v) {
        EXPECT_EQ(Track(0).GetProgram(v), 71);
        EXPECT_EQ(Track(0).GetPort(v), m_library.port);
        EXPECT_EQ(Track(0).GetChannel(v), 1);
    }

    Command(kCmdUndo);
    EXPECT_EQ(std::memcmp(&before, &Track(0).Rec(), sizeof(TTrackRec)), 0);
    Command(kCmdRedo);
    EXPECT_STREQ(Track(0).GetName(name, true), "Clarinet");

    // The next choice preselects the entry of the track's name; a named track keeps its name.
    Track(0).SetName("Solo");
    ASSERT_TRUE(Score().ChooseTrackInstrument(5, 5, 0));
    EXPECT_EQ(m_library.preselected, -1);
    EXPECT_STREQ(Track(0).GetName(name, true), "Solo");
}

TEST_F(TrackInstrumentTest, NothingChangesWhenCancelledOrWhenTheChangeCannotBeKept)
{
    Build({"tracks 1 bars 2"});
    const TTrackRec before = Track(0).Rec();
    m_library.choice = -1;
    EXPECT_FALSE(Score().ChooseTrackInstrument(5, 5, 0));
    EXPECT_EQ(std::memcmp(&before, &Track(0).Rec(), sizeof(TTrackRec)), 0);
    EXPECT_EQ(Doc().GetUndoCount(), 0);

    // A score without a document has no undo list to keep the change on.
    m_library.choice = 0;
    CScoreContextSaver saver;
    CTestScore alone(TScoreShape{1, 2});
    const TTrackRec aloneBefore = alone.Track(0).Rec();
    EXPECT_FALSE(alone.Score().ChooseTrackInstrument(5, 5, 0));
    EXPECT_EQ(std::memcmp(&aloneBefore, &alone.Track(0).Rec(), sizeof(TTrackRec)), 0);
}

TEST_F(TrackInstrumentTest, DrumKitMakesAPercussionStaffWithTheEntrysDrumMap)
{
    Build({"tracks 1 bars 2"});
    m_library.choice = 1;
    ASSERT_TRUE(Score().ChooseTrackInstrument(5, 5, 0));
    const CTrack& track = Track(0);
    EXPECT_TRUE(track.IsPercussion());
    EXPECT_EQ(track.GetClef(), 11);
    EXPECT_EQ(track.GetChannel(0), 9);
    EXPECT_EQ(track.GetDrumPitch(0), 36);
    EXPECT_EQ(track.GetDrumPosition(0), -3);
    EXPECT_TRUE(track.HasFlatBeams());
    EXPECT_FALSE(track.Rec().staffFlags & kStaffKeySignature);
    for (int16_t l = 0; l < Score().GetLineCount(); ++l)
        EXPECT_EQ(Score().GetLine(l)->GetStaff(0)->GetClef(), 11);
}

TEST_F(TrackInstrumentTest, NotesOfAPitchedTrackTakeTheirPlacesInTheNewDrumMap)
{
    Build({"tracks 1 bars 2", "0 1: n38"});
    auto& note = Items(0, 1).at(0)->As<CRawNote>();
    THeadRec head = note.GetHead(0);
    head.line = 5;
    CRawNote::SetAccidentalCode(head, kAccSharp);
    note.SetHead(0, head);

    m_library.choice = 1;
    ASSERT_TRUE(Score().ChooseTrackInstrument(5, 5, 0));
    const CTrack& track = Track(0);
    const int entry = track.FindDrumPitch(38);
    ASSERT_GE(entry, 0); // the map was built from the notes
    const THeadRec placed = Items(0, 1).at(0)->As<CRawNote>().GetHead(0);
    EXPECT_EQ(placed.line, track.GetDrumPosition(entry));
    EXPECT_EQ(CRawNote::GetHeadType(placed), track.GetDrumHead(entry));
    EXPECT_EQ(CRawNote::GetAccidental(placed), kAccNone);
    EXPECT_EQ(placed.pitch, 38);
}

} // namespace
