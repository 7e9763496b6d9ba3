// Ottava lines (35302, 4325, 4326, 4109) and glissandi (35304, 35305).
#include "editing/notes/NoteTaskFixture.h"

#include "notation/Glissando.h"
#include "notation/Ottava.h"

namespace {

// Sends the ottava and glissando commands to small scores built from text, then reads the new
// items and head flags back from the bars. The tests settle the score and set the cursor or
// selection before the command, because that state decides where the line goes. The dialog test
// must also queue its answer first.
class LinesTaskTest : public NoteTaskFixture
{
protected:
    // Walks the bar's item chain up to null or the end item and skips deleted items. The pointers
    // lead to the score's own items, so fetch them afresh after a command or an undo.
    std::vector<COttava*> Ottavas(int t, int b)
    {
        std::vector<COttava*> found;
        for (CBarItem* item = TrkBar(t, b).GetItems(); item && !item->IsEnd();
             item = item->GetNext())
            if (!item->IsDeleted() && item->IsOttava())
                found.push_back(&item->As<COttava>());
        return found;
    }
};

TEST_F(LinesTaskTest, AddOttavaWithoutNotesCoversTheCursorBar)
{
    for (int command : {4325, 4326}) {
        SCOPED_TRACE(command);
        Build({"tracks 1 bars 3", "0 1: n60 n62 n64 n65"});
        Settle();
        Selection().DeselectAll();
        // With nothing selected, the current bar alone places the line, which is why bars 0 and 2
        // must stay empty below.
        Doc().SetCurrentBar(1, false);
        const TBytes original = Saved();
        Command(command);
        ASSERT_EQ(Ottavas(0, 1).size(), 1u);
        const COttava& line = *Ottavas(0, 1)[0];
        EXPECT_EQ(line.Rec().item.time, 0);
        EXPECT_GE(line.Rec().endPosition, 1023);
        EXPECT_EQ(line.Rec().y, command == 4326 ? 600 : -600);
        EXPECT_EQ(line.Rec().flags >> kOttavaKindShift, command == 4326 ? 1 : 0);
        EXPECT_TRUE(Ottavas(0, 0).empty());
        EXPECT_TRUE(Ottavas(0, 2).empty());
        Command(kCmdUndo);
        EXPECT_EQ(Saved(), original);
    }
}

TEST_F(LinesTaskTest, InsertOttavaDialogSetsTheLinesLook)
{
    Build({"tracks 1 bars 3", "0 0: n60 n62 n64 n65", "0 1: n60 n62 n64 n65"});
    Settle();
    SelectBars(0, 0, 0, 1);
    // 15ma, dotted, then brackets off: the dotted choice stays.
    Answer(252, {{5, "1"}, {10, "1"}, {8, "0"}});
    Command(35302);
    ASSERT_EQ(Ottavas(0, 0).size(), 1u);
    ASSERT_EQ(Ottavas(0, 1).size(), 1u);
    const uint8_t flags = Ottavas(0, 0)[0]->Rec().flags;
    // The kind sits above the look bits in the same byte, so it is shifted down before comparing:
    // 2 is 15ma.
    EXPECT_EQ(flags >> kOttavaKindShift, 2);
    EXPECT_EQ(flags & 0x01, 0); // dotted
    EXPECT_EQ(flags & 0x04, 0); // no brackets
    EXPECT_EQ(Ottavas(0, 0)[0]->Rec().y, -600);
}

TEST_F(LinesTaskTest, GlissandoSpansAsManyBarsAsLieBetweenItsNotes)
{
    for (int lastBar : {0, 1, 3}) {
        SCOPED_TRACE(lastBar);
        Build({"tracks 1 bars 4", "0 0: n60 n62 r r", "0 1: r r r n67", "0 3: n72 r r r"});
        Settle();
        PickNote(0, 0, 0);
        // The end note's index depends on its bar: 1 in bar 0, 3 in bar 1 after three rests, 0 in
        // bar 3.
        PickNote(0, lastBar, lastBar == 0 ? 1 : lastBar == 1 ? 3 : 0, true);
        Command(lastBar == 3 ? 35305 : 35304);
        CGlissando* gliss = Find<CGlissando>(0, 0, CGlissando::kKind);
        ASSERT_NE(gliss, nullptr);
        // The glissando is stored in its start bar and counts bars from there, so a line ending in
        // bar 3 has offset 3.
        EXPECT_EQ(gliss->Rec().endBarOffset, lastBar);
        EXPECT_EQ(gliss->IsWavy(), lastBar == 3);
        EXPECT_EQ(gliss->Rec().startX, 180);
        EXPECT_EQ(gliss->Rec().endY, 60);
        const THeadRec start = HeadAt(0, 0, 0);
        EXPECT_TRUE(start.ties & kHeadGlissStart);
        EXPECT_FALSE(CRawNote::IsHeadSelected(start));
        const int lastIndex = lastBar == 0 ? 1 : lastBar == 1 ? 3 : 0;
        EXPECT_TRUE(HeadAt(0, lastBar, lastIndex).ties & kHeadGlissEnd);
    }
}

} // namespace
