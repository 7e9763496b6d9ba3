// What a track shows and plays: transposed display, instruments from the library, the track menu,
// and mute and solo.
#include "PassFixture.h"

#include "model/Devices.h"
#include "model/InstrumentEntry.h"
#include "model/InstrumentHost.h"
#include "model/PopupMenu.h"
#include "model/ScoreTaskHost.h"
#include "model/TrackHost.h"
#include "notation/KeySig.h"
#include "notation/PitchSpeller.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kKeyC = 0;
constexpr int kKeyF = 1;     // one flat
constexpr int kKeyBFlat = 2; // two flats
constexpr int kKeyEFlat = 3; // three flats

// A score of two treble tracks and four bars in two systems; track 0 is in B-flat major, changes
// to E-flat major in bar 1, and holds notes in bars 0 and 2 spelled in their keys.
class CTransposingScore : public CPassScore
{
public:
    CTransposingScore() : CPassScore(TScoreShape{2, 4, 4, 4, 2, 2})
    {
        Track(0).SetKey(kKeyBFlat);
        Staff(0, 0).Rec().key = kKeyBFlat;
        CKeySig& change = AddTrackItem(0, 1, CTestScore::kKindKeySig, 0, kKeyEFlat).As<CKeySig>();
        change.Rec().concertKey = kKeyEFlat;
        const int kPitches[] = {70, 65, 63, 74}; // B flat, F, E flat, D
        for (int b : {0, 2})
            for (int i = 0; i < 4; ++i) {
                TNoteFields fields;
                fields.time = 480 * i;
                fields.position = 256 * i;
                CRawNote& note = AddNote(0, b, fields);
                THeadRec head = note.GetHead(0);
                head.pitch = uint8_t(kPitches[i]);
                note.SetHead(0, head);
                note.SpellHead(0, 0, b == 0 ? kKeyBFlat : kKeyEFlat);
            }
        Refresh();
    }

    std::vector<THeadRec> Heads(int b)
    {
        std::vector<THeadRec> heads;
        for (CBarItem* item : Items(0, b, CNote::kKind))
            heads.push_back(item->As<CRawNote>().GetHead(0));
        return heads;
    }

    const CKeySig& KeyChange()
    {
        const std::vector<CBarItem*> found = Items(0, 1, CTestScore::kKindKeySig);
        EXPECT_EQ(found.size(), 1u);
        return found.at(0)->As<CKeySig>();
    }
};

TEST(TransposedDisplay, BFlatInstrumentShowsAWholeToneUpAndComesBackExactly)
{
    CTransposingScore score;
    score.Track(0).SetTransposition(2);
    const std::vector<THeadRec> concert[] = {score.Heads(0), score.Heads(2)};

    score.Score().ToggleTransposed();
    ASSERT_TRUE(score.Score().Switches().transposedDisplay);
    EXPECT_TRUE(score.Track(0).IsTransposedDisplay());
    EXPECT_TRUE(score.Track(1).IsTransposedDisplay());
    EXPECT_EQ(score.Staff(0, 0).GetKey(), kKeyC);
    EXPECT_EQ(score.KeyChange().GetKey(), kKeyF);
    EXPECT_EQ(score.KeyChange().Rec().concertKey, kKeyEFlat);
    EXPECT_EQ(score.Staff(1, 0).GetKey(), kKeyF);
    for (int bar : {0, 2}) {
        const std::vector<THeadRec> shown = score.Heads(bar);
        const std::vector<THeadRec>& before = concert[bar / 2];
        ASSERT_EQ(shown.size(), before.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].pitch, before[i].pitch + 2) << "bar " << bar << " note " << i;
            EXPECT_EQ(shown[i].line, before[i].line + 1) << "bar " << bar << " note " << i;
        }
    }
    // Track 1 has no transposition: nothing of it moves.
    EXPECT_EQ(score.Staff(0, 1).GetKey(), kKeyC);

    score.Score().ToggleTransposed();
    EXPECT_FALSE(score.Track(0).IsTransposedDisplay());
    EXPECT_EQ(score.Staff(0, 0).GetKey(), kKeyBFlat);
    EXPECT_EQ(score.KeyChange().GetKey(), kKeyEFlat);
    std::vector<THeadRec> back[2];
    for (int bar : {0, 2}) {
        back[bar / 2] = score.Heads(bar);
        const std::vector<THeadRec>& before = concert[bar / 2];
        ASSERT_EQ(back[bar / 2].size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            const THeadRec& head = back[bar / 2][i];
            EXPECT_EQ(head.pitch, before[i].pitch) << "bar " << bar << " note " << i;
            EXPECT_EQ(head.line, before[i].line) << "bar " << bar << " note " << i;
            EXPECT_FALSE(CRawNote::IsAccidentalShown(head)) << "bar " << bar << " note " << i;
        }
    }
    // Going round again changes nothing at all.
    score.Score().ToggleTransposed();
    score.Score().ToggleTransposed();
    for (int bar : {0, 2}) {
        const std::vector<THeadRec> again = score.Heads(bar);
        ASSERT_EQ(again.size(), back[bar / 2].size());
        for (std::size_t i = 0; i < again.size(); ++i)
            EXPECT_EQ(std::memcmp(&again[i], &back[bar / 2][i], sizeof(THeadRec)), 0)
                << "bar " << bar << " note " << i;
    }
}

TEST(TransposedDisplay, SwitchingATrackTwiceTheSameWayMovesItOnce)
{
    CTransposingScore score;
    score.Track(0).SetTransposition(2);
    score.Score().SetTrackTransposed(0, true);
    const std::vector<THeadRec> once = score.Heads(0);
    score.Score().SetTrackTransposed(0, true);
    const std::vector<THeadRec> again = score.Heads(0);
    ASSERT_EQ(once.size(), again.size());
    for (std::size_t i = 0; i < once.size(); ++i)
        EXPECT_EQ(once[i].pitch, again[i].pitch);
}

TEST(TransposedDisplay, TransposedClefIsShownAndTheNotesKeepTheirPitches)
{
    CTransposingScore score;
    score.Track(0).SetTransposedClef(1); // an octave lower in the bass clef, say
    const std::vector<THeadRec> concert = score.Heads(0);
    score.Score().SetTrackTransposed(0, true);
    EXPECT_EQ(score.Staff(0, 0).GetClef(), 1);
    const std::vector<THeadRec> shown = score.Heads(0);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].pitch, concert[i].pitch);
        EXPECT_EQ(shown[i].line, concert[i].line + 12) << "note " << i;
    }
}

// ---- mute and solo ----

class CPerformerLog : public ITrackHost
{
public:
    bool IsPlaying() const override { return playing; }
    void MuteTrack(int16_t track) override { log.push_back("mute " + std::to_string(track)); }
    void UnmuteTrack(int16_t track) override { log.push_back("unmute " + std::to_string(track)); }
    bool playing = false;
    std::vector<std::string> log;
};

TEST(MuteSolo, SoloedTracksPlayAloneAndMutedOnesNever)
{
    struct Case
    {
        uint8_t flags[3];
        bool plays[3];
    };
    const Case kCases[] = {
        {{0, kTrackSolo, 0}, {false, true, false}},
        {{0, 0, kTrackMuted}, {true, true, false}},
        {{kTrackSolo, kTrackSolo | kTrackMuted, 0}, {true, false, false}},
        {{0, 0, 0}, {true, true, true}},
    };
    for (const Case& c : kCases) {
        CTestScore score(TScoreShape{3, 1});
        for (int t = 0; t < 3; ++t)
            score.Track(t).Rec().trackFlags = c.flags[t];
        score.Score().ApplyMuteSolo();
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ((score.Track(t).Rec().trackFlags & kTrackPlays) != 0, c.plays[t])
                << "track " << t;
    }
}

TEST(MuteSolo, WhilePlayingThePerformerIsTold)
{
    CPerformerLog performer;
    SetTrackHost(&performer);
    CTestScore score(TScoreShape{3, 1});
    score.Track(0).Rec().trackFlags = kTrackMuted;
    score.Track(2).Rec().trackFlags = kTrackKeepMuted;
    score.Score().ApplyMuteSolo();
    EXPECT_TRUE(performer.log.empty());
    performer.playing = true;
    score.Score().ApplyMuteSolo();
    SetTrackHost(nullptr);
    EXPECT_EQ(performer.log, (std::vector<std::string>{"mute 0", "unmute 1"}));
}

// ---- the track menu ----

struct TMenuLog
{
    std::vector<std::string> items;
    int loaded = 0;
    int deleted = -1;
    int checked = -1;
    int answer = -1;
};
TMenuLog gMenuLog;

class CFakeMenu : public IPopupMenu
{
public:
    bool LoadPopup(int menuId) override
    {
        gMenuLog.loaded = menuId;
        return true;
    }
    void DeleteItem(int position) override { gMenuLog.deleted = position; }
    void InsertItem(int position, const char* text) override
    {
        gMenuLog.items.insert(gMenuLog.items.begin() + position, text);
    }
    void CheckItem(int position, bool on) override { gMenuLog.checked = on ? position : -1; }
    int Track(int, int) override { return gMenuLog.answer; }
};

TEST(TrackMenu, ListsTheTracksByNameAndAnswersTheChoice)
{
    CTestScore score(TScoreShape{3, 1});
    score.Track(1).SetName("Flute");
    int16_t chosen = -1;
    EXPECT_FALSE(score.Score().ChooseTrack(10, 10, chosen)); // no menus: dismissed

    gMenuLog = TMenuLog{};
    gMenuLog.answer = 1;
    SetPopupMenuFactory(
        []() -> std::unique_ptr<IPopupMenu> { return std::make_unique<CFakeMenu>(); });
    EXPECT_TRUE(score.Score().ChooseTrack(10, 10, chosen));
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(gMenuLog.loaded, 133);
    EXPECT_EQ(gMenuLog.deleted, 0);
    EXPECT_EQ(gMenuLog.items, (std::vector<std::string>{"Track 1", "Flute", "Track 3"}));

    gMenuLog.answer = -1;
    chosen = 2;
    EXPECT_FALSE(score.Score().ChooseTrack(10, 10, chosen));
    EXPECT_EQ(chosen, 2);
    SetPopupMenuFactory(nullptr);
}

// ---- instruments from the library ----

// A library of two entries: 0 a B-flat clarinet, 1 a drum kit; its chooser answers `choice`.
class CFakeLibrary : public IInstrumentHost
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
            instrument.port = 3;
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
};

// Tasks that are made and kept (the model only passes them on).
class CFakeTasks : public IScoreTaskHost
{
public:
    CScoreTask* CreateTask(CZinDoc*, int) override { return Task(); }
    bool SaveAll(CScoreTask&) override
    {
        ++savedAll;
        return canSave;
    }
    void AddUndoTask(CZinDoc*, CScoreTask&) override { ++undoable; }
    void DeleteTask(CScoreTask*) override { ++deleted; }
    static CScoreTask* Task()
    {
        static char place;
        return reinterpret_cast<CScoreTask*>(&place);
    }
    bool canSave = true;
    int savedAll = 0;
    int undoable = 0;
    int deleted = 0;
};

// Port 3 offers every channel.
class CAllChannels : public IDevices
{
public:
    bool HasChannel(uint16_t id, int) const override { return id == 3; }
};

class TrackInstrument : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetInstrumentHost(&m_library);
        SetScoreTaskHost(&m_tasks);
        SetOutputPorts(&m_ports);
    }
    void TearDown() override
    {
        SetInstrumentHost(nullptr);
        SetScoreTaskHost(nullptr);
        SetOutputPorts(nullptr);
    }
    CFakeLibrary m_library;
    CFakeTasks m_tasks;
    CAllChannels m_ports;
};

TEST_F(TrackInstrument, TheTrackTakesTheEntryAsAnUndoableChange)
{
    CTestScore score(TScoreShape{2, 2});
    // Track 1 plays another patch on channel 0 of the same port: the clarinet moves to 1.
    score.Track(1).SetPort(-1, 3);
    score.Track(1).SetChannel(-1, 0);
    score.Track(1).SetProgram(-1, 40, false);

    ASSERT_TRUE(score.Score().ChooseTrackInstrument(5, 5, 0));
    EXPECT_EQ(m_tasks.savedAll, 1);
    EXPECT_EQ(m_tasks.undoable, 1);
    const CTrack& track = score.Track(0);
    char name[48];
    EXPECT_STREQ(track.GetName(name, true), "Clarinet");
    EXPECT_STREQ(track.Rec().abbreviation, "Cl.");
    EXPECT_EQ(track.GetTransposition(), 2);
    EXPECT_EQ(track.Rec().highNote, 94);
    EXPECT_EQ(track.Rec().lowNote, 50);
    EXPECT_EQ(track.GetVoiceCount(), 2);
    EXPECT_EQ(track.Rec().programByte, 71);
    for (int v = 0; v < kTrackVoices; ++v) {
        EXPECT_EQ(track.GetProgram(v), 71);
        EXPECT_EQ(track.GetPort(v), 3);
        EXPECT_EQ(track.GetChannel(v), 1);
    }
    // The next choice preselects the entry of the track's name; a named track keeps its name.
    score.Track(0).SetName("Solo");
    ASSERT_TRUE(score.Score().ChooseTrackInstrument(5, 5, 0));
    EXPECT_EQ(m_library.preselected, -1);
    EXPECT_STREQ(score.Track(0).GetName(name, true), "Solo");
}

TEST_F(TrackInstrument, NothingChangesWhenCancelledOrWhenTheChangeCannotBeKept)
{
    CTestScore score(TScoreShape{1, 2});
    const TTrackRec before = score.Track(0).Rec();
    m_library.choice = -1;
    EXPECT_FALSE(score.Score().ChooseTrackInstrument(5, 5, 0));
    m_library.choice = 0;
    m_tasks.canSave = false;
    EXPECT_FALSE(score.Score().ChooseTrackInstrument(5, 5, 0));
    EXPECT_EQ(m_tasks.deleted, 1);
    EXPECT_EQ(m_tasks.undoable, 0);
    EXPECT_EQ(std::memcmp(&before, &score.Track(0).Rec(), sizeof(TTrackRec)), 0);
}

TEST_F(TrackInstrument, DrumKitMakesAPercussionStaffWithTheEntrysDrumMap)
{
    CTestScore score(TScoreShape{1, 2});
    m_library.choice = 1;
    ASSERT_TRUE(score.Score().ChooseTrackInstrument(5, 5, 0));
    const CTrack& track = score.Track(0);
    EXPECT_TRUE(track.IsPercussion());
    EXPECT_EQ(track.GetClef(), 11);
    EXPECT_EQ(track.GetChannel(0), 9);
    EXPECT_EQ(track.GetDrumPitch(0), 36);
    EXPECT_EQ(track.GetDrumPosition(0), -3);
    EXPECT_TRUE(track.HasFlatBeams());
    EXPECT_FALSE(track.Rec().staffFlags & kStaffKeySignature);
    for (int l = 0; l < score.Score().GetLineCount(); ++l)
        EXPECT_EQ(score.Staff(l, 0).GetClef(), 11);
}

TEST_F(TrackInstrument, NotesOfAPitchedTrackTakeTheirPlacesInTheNewDrumMap)
{
    CPassScore score(TScoreShape{1, 2});
    TNoteFields fields;
    fields.line = 5;
    CRawNote& note = score.AddNote(0, 1, fields);
    THeadRec head = note.GetHead(0);
    head.pitch = 38;
    CRawNote::SetAccidentalCode(head, kAccSharp);
    note.SetHead(0, head);
    score.Refresh();

    m_library.choice = 1;
    ASSERT_TRUE(score.Score().ChooseTrackInstrument(5, 5, 0));
    const CTrack& track = score.Track(0);
    const int entry = track.FindDrumPitch(38);
    ASSERT_GE(entry, 0); // the map was built from the notes
    const THeadRec placed = score.Items(0, 1)[0]->As<CRawNote>().GetHead(0);
    EXPECT_EQ(placed.line, track.GetDrumPosition(entry));
    EXPECT_EQ(CRawNote::GetHeadType(placed), track.GetDrumHead(entry));
    EXPECT_EQ(CRawNote::GetAccidental(placed), kAccNone);
    EXPECT_EQ(placed.pitch, 38);
}

} // namespace
