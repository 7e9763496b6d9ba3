// Editing a chord's trill: the trill mark opens the Set Trill dialog with the chord's settings,
// and what is chosen goes into the chord and every chord its ties continue into.
#include "model/ScoreFixture.h"

#include "model/ScoreContext.h"
#include "notation/ItemDialogs.h"
#include "notation/Note.h"
#include "notation/NoteMark.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct TTrill
{
    int interval;
    int rate;
    bool auxiliaryFirst;
};

// Answers the trill dialog with a chosen trill (or Cancel) and remembers what it was shown.
class CTrillAnswer : public IItemDialogs
{
public:
    std::optional<TTrill> answer;
    std::optional<TTrill> shown;

    bool RunTrill(int& interval, int& rate, bool& auxiliaryFirst) override
    {
        shown = TTrill{interval, rate, auxiliaryFirst};
        if (!answer)
            return false;
        interval = answer->interval;
        rate = answer->rate;
        auxiliaryFirst = answer->auxiliaryFirst;
        return true;
    }
};

TTrill TrillOf(const CNote& note)
{
    return {note.GetHead(0).trill & 0x1F, note.GetRate(),
            (note.Rec().notation & kNotationAuxFirst) != 0};
}

class TrillEditTest : public testing::Test
{
protected:
    void SetUp() override { SetItemDialogs(&m_dialogs); }
    void TearDown() override
    {
        SetItemDialogs(nullptr);
        gHitItem = nullptr;
        gHitTrkBar = nullptr;
    }

    // A quarter note of track 0 in the bar at the time, its head tied on when asked.
    CNote& AddNote(int bar, int time, bool tiedOn)
    {
        CTrkBar& trkBar = m_score.TrkBar(0, bar);
        auto& note = trkBar.InsertNewItem(CNote::kKind, int16_t(time))->As<CNote>();
        note.Rec().head.item.position = int16_t(time * 1024 / 1920);
        note.SetValueCode(kValueQuarter);
        THeadRec head = note.GetHead(0);
        head.pitch = 72;
        head.ties = tiedOn ? kHeadTieStart : 0;
        note.SetHead(0, head);
        return note;
    }
    // The note with a mark of the code added; the record may have moved.
    CNote& AddMark(CNote& note, int bar, int code)
    {
        m_score.TrkBar(0, bar).MakeCurrent();
        TNoteMark mark;
        mark.Init(code);
        CRawHead* moved = note.AddMark(mark);
        EXPECT_NE(moved, nullptr);
        return moved->As<CNote>();
    }
    // Edits the note as a double click on its mark n does.
    void EditMark(CNote& note, int bar, int n)
    {
        gHitItem = &note;
        gHitTrkBar = &m_score.TrkBar(0, bar);
        gHitPart = int16_t(n);
        gHitPartCode = kPartMark;
        note.Edit(0, 0);
    }
    CNote& NoteAt(int bar, int n)
    {
        CBarItem* item = m_score.TrkBar(0, bar).GetItems();
        for (; !item->IsEnd(); item = item->GetNext())
            if (item->Header().kind == CNote::kKind && n-- == 0)
                return item->As<CNote>();
        ADD_FAILURE() << "no note " << n << " in bar " << bar;
        return item->As<CNote>();
    }

    CTestScore m_score{TScoreShape{1, 2, 4, 4, 4, 4}};
    CTrillAnswer m_dialogs;
};

TEST_F(TrillEditTest, TheChosenTrillFollowsTheTiesIntoTheNextBar)
{
    AddNote(0, 0, false);
    AddNote(0, 1440, true); // tied into bar 1
    AddNote(1, 0, true);
    AddNote(1, 480, false); // the tie ends here
    AddNote(1, 960, false);
    CNote& trilled = AddMark(NoteAt(0, 1), 0, kMarkMajorTrill);
    trilled.SetTrill(1, 2, false);
    m_dialogs.answer = TTrill{2, 4, true};
    EditMark(trilled, 0, 0);

    ASSERT_TRUE(m_dialogs.shown);
    EXPECT_EQ(m_dialogs.shown->interval, 1);
    EXPECT_EQ(m_dialogs.shown->rate, 2);
    EXPECT_FALSE(m_dialogs.shown->auxiliaryFirst);
    const struct
    {
        int bar, n;
        bool trilled;
    } kNotes[] = {{0, 0, false}, {0, 1, true}, {1, 0, true}, {1, 1, true}, {1, 2, false}};
    for (const auto& c : kNotes) {
        const TTrill trill = TrillOf(NoteAt(c.bar, c.n));
        EXPECT_EQ(trill.interval, c.trilled ? 2 : 0) << c.bar << "/" << c.n;
        EXPECT_EQ(trill.rate, c.trilled ? 4 : 0) << c.bar << "/" << c.n;
        EXPECT_EQ(trill.auxiliaryFirst, c.trilled) << c.bar << "/" << c.n;
    }
}

TEST_F(TrillEditTest, CancelOrAnotherMarkChangesNothing)
{
    AddNote(0, 0, false);
    CNote& note = AddMark(AddMark(NoteAt(0, 0), 0, kMarkMinorTrill), 0, kMarkFermata);
    note.SetTrill(1, 3, true);

    EditMark(note, 0, 0); // Cancel
    ASSERT_TRUE(m_dialogs.shown);
    m_dialogs.shown.reset();
    m_dialogs.answer = TTrill{0, 1, false};
    EditMark(note, 0, 1);     // the fermata
    gHitPartCode = kPartHead; // the last hit was a head, not a mark
    gHitPart = 0;
    note.Edit(0, 0);
    EXPECT_FALSE(m_dialogs.shown);
    const TTrill trill = TrillOf(note);
    EXPECT_EQ(trill.interval, 1);
    EXPECT_EQ(trill.rate, 3);
    EXPECT_TRUE(trill.auxiliaryFirst);
}

} // namespace
