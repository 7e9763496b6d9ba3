// What a track shows and plays: transposed display, the track menu, and mute and solo. (A track
// taking an instrument from the library is an undoable change of its document: the editing tests
// run it.)
#include "PassFixture.h"

#include "model/PopupMenu.h"
#include "model/TrackHost.h"
#include "notation/KeySig.h"
#include "notation/PitchSpeller.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The tests build small scores in memory, drive them through calls on the score, and read the
// result back from note heads, staves and track flags. Anything outside the score is replaced by a
// recorder: CPerformerLog notes the mute calls it gets, and CFakeMenu writes what is asked of it
// into gMenuLog. Both are installed through setters that outlive a single test, so a test that
// installs one has to put nullptr back before it ends.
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
        // Only system 0's staff gets its key by hand. System 1 starts after the change in bar 1,
        // so its staff is expected to follow that change.
        Staff(0, 0).Rec().key = kKeyBFlat;
        CKeySig& change = AddTrackItem(0, 1, CTestScore::kKindKeySig, 0, kKeyEFlat).As<CKeySig>();
        // The item keeps the key it shows apart from its concert key. They start equal, and
        // transposing may move only the shown one.
        change.Rec().concertKey = kKeyEFlat;
        // All four notes belong to both B-flat and E-flat major, so neither bar needs an
        // accidental in concert pitch.
        const int kPitches[] = {70, 65, 63, 74}; // B flat, F, E flat, D
        for (int b : {0, 2})
            for (int i = 0; i < 4; ++i) {
                TNoteFields fields;
                // A quarter is 480 ticks and 256 positions, so the fourth note stands at time
                // 1440, position 768.
                fields.time = 480 * i;
                fields.position = 256 * i;
                CRawNote& note = AddNote(0, b, fields);
                THeadRec head = note.GetHead(0);
                head.pitch = uint8_t(kPitches[i]);
                // The head is edited as a copy and must be stored before spelling, because
                // SpellHead is given a key but no pitch.
                note.SetHead(0, head);
                note.SpellHead(0, 0, b == 0 ? kKeyBFlat : kKeyEFlat);
            }
        Refresh();
    }

    // Returns copies of each note's first head, so a snapshot stays as it was when the score is
    // transposed afterwards.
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
        // A failed expectation does not stop the function; at() then throws on an empty list
        // instead of reading past its end.
        return found.at(0)->As<CKeySig>();
    }
};

TEST(TransposedDisplay, BFlatInstrumentShowsAWholeToneUpAndComesBackExactly)
{
    CTransposingScore score;
    score.Track(0).SetTransposition(2);
    // Bars 0 and 2 are kept at indices 0 and 1, hence bar / 2 below.
    const std::vector<THeadRec> concert[] = {score.Heads(0), score.Heads(2)};

    score.Score().ToggleTransposed();
    ASSERT_TRUE(score.Score().Switches().transposedDisplay);
    EXPECT_TRUE(score.Track(0).IsTransposedDisplay());
    EXPECT_TRUE(score.Track(1).IsTransposedDisplay());
    // Writing a whole tone higher takes two flats off the key: two flats become none, and the
    // three of the change become one.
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
            // A whole tone up is one staff step for these notes: B flat, 70, becomes C, 72, on the
            // next line or space.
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
        // The whole record is compared, byte for byte, with the heads after the first round trip,
        // so fields not checked above count too.
        for (std::size_t i = 0; i < again.size(); ++i)
            EXPECT_EQ(std::memcmp(&again[i], &back[bar / 2][i], sizeof(THeadRec)), 0)
                << "bar " << bar << " note " << i;
    }
}

// SetTrackTransposed sets a state and does not flip it: 70 becomes 72 on the first call and must
// not become 74 on the second.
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
        // Middle C lies at line -6 in the treble clef and at 6 in the bass clef, so an unchanged
        // pitch moves 12 steps.
        EXPECT_EQ(shown[i].line, concert[i].line + 12) << "note " << i;
    }
}

// ---- mute and solo ----

// The playback performer, told of mute and solo while it plays: it is not part of the program
// yet.
class CPerformerLog : public ITrackHost
{
public:
    bool IsPlaying() const override { return playing; }
    // Mute and unmute calls share one log, so a comparison also checks their order across tracks.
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
    // In the third case tracks 0 and 1 are both soloed, but track 1 is also muted and stays
    // silent: mute wins over solo. Track 2 is silent because another track is soloed.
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
    // A track with this flag is left out of the calls: the expected log has no entry for track 2,
    // neither mute nor unmute.
    score.Track(2).Rec().trackFlags = kTrackKeepMuted;
    score.Score().ApplyMuteSolo();
    EXPECT_TRUE(performer.log.empty());
    performer.playing = true;
    // The flags have not changed since the call before, yet the performer is told the state of
    // tracks 0 and 1 now that it plays.
    score.Score().ApplyMuteSolo();
    // The performer is a local object, so the host must be cleared before it goes out of scope.
    SetTrackHost(nullptr);
    EXPECT_EQ(performer.log, (std::vector<std::string>{"mute 0", "unmute 1"}));
}

// ---- the track menu ----

struct TMenuLog
{
    std::vector<std::string> items;
    int loaded = 0;
    // Here and in the fields below, -1 means no position; as an answer it means the menu was
    // dismissed.
    int deleted = -1;
    int checked = -1;
    int answer = -1;
};
// Global because the score obtains the menu from the factory itself, so the test never holds the
// object it wants to ask.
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
        // The position may be at most the number of names already present, so names have to arrive
        // in an order that leaves no gaps.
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
    // The answer is a position counted from 0 and equals the track index, so 1 picks "Flute".
    gMenuLog.answer = 1;
    SetPopupMenuFactory(
        []() -> std::unique_ptr<IPopupMenu> { return std::make_unique<CFakeMenu>(); });
    EXPECT_TRUE(score.Score().ChooseTrack(10, 10, chosen));
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(gMenuLog.loaded, 133);
    EXPECT_EQ(gMenuLog.deleted, 0);
    // A track without a name is listed by its number counted from 1, so track 0 appears as "Track
    // 1".
    EXPECT_EQ(gMenuLog.items, (std::vector<std::string>{"Track 1", "Flute", "Track 3"}));

    gMenuLog.answer = -1;
    // A value other than the earlier choice shows that dismissing the menu leaves the caller's
    // variable alone.
    chosen = 2;
    EXPECT_FALSE(score.Score().ChooseTrack(10, 10, chosen));
    EXPECT_EQ(chosen, 2);
    // Without a factory ChooseTrack reports a dismissal, which the first check of this test relies
    // on if it is run again.
    SetPopupMenuFactory(nullptr);
}

} // namespace
