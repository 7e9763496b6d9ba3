// Edit Expression (4105), Edit Symbol (4111) and Edit Harp (4106) on the item the cursor opened.
#include "editing/notes/NoteTaskFixture.h"

#include "editing/notes/EditExprTask.h"
#include "notation/Expression.h"
#include "notation/HarpPed.h"
#include "notation/Symbol.h"

namespace {

class ItemEditTaskTest : public NoteTaskFixture
{
protected:
    CBarItem& Insert(uint8_t kind)
    {
        // The item goes in at time 0 of the first bar, and InitAt then sets it up for that place
        // before a test changes its fields.
        CBarItem* item = TrkBar(0, 0).InsertNewItem(kind, 0);
        EXPECT_NE(item, nullptr);
        item->InitAt(0, 0, 0);
        return *item;
    }
    void Open(CBarItem& item)
    {
        PointAt(0, 0);
        // The edit commands take their item from the cursor, not from the selection, so this
        // stands in for opening the item.
        Doc().GetCursor().hitObject = &item;
    }
};

TEST_F(ItemEditTaskTest, ExpressionRecordGrowsToHoldItsText)
{
    struct TCase
    {
        int characters, length;
    };
    // The fixed part takes 40 bytes, followed by the text with its closing zero, rounded up to an
    // even length: 5 characters need 6 bytes and give 46, 6 need 7 and give 48. Empty text adds
    // nothing, not even the zero.
    const TCase cases[] = {{0, 40}, {1, 42}, {5, 46}, {6, 48}, {31, 72}};
    for (const TCase& c : cases)
        EXPECT_EQ(CEditExprTask::RecordLength(c.characters), c.length) << c.characters;

    Build({"tracks 1 bars 1"});
    Settle();
    Open(Insert(CExpression::kKind));
    const TBytes original = Saved();
    // The answer is queued before the command, since the dialog opens and closes while the command
    // runs.
    Answer(220, {{7, "dolce"}});
    Command(4105);
    // The item is looked up again because its record has grown, and the old reference may no
    // longer point to it.
    CExpression* edited = Find<CExpression>(0, 0, CExpression::kKind);
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->Header().length, 46);
    EXPECT_TRUE(edited->Rec().playback & kExprOwnText);
    // The text begins right after the fixed part, at byte 40, and is read up to its closing zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(edited->Bytes() + 40)), "dolce");
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), original);
}

TEST_F(ItemEditTaskTest, HarpPedalsSetFromThePanelAndChangedOnlyNeedsAMark)
{
    Build({"tracks 1 bars 1"});
    Settle();
    auto& harp = Insert(CHarpPed::kKind).As<CHarpPed>();
    Open(harp);
    // Graphic display, pedal E marked: the display becomes "changed pedals only".
    Answer(223, {{12, "1"}});
    Command(4106);
    const CHarpPed& edited = *Find<CHarpPed>(0, 0, CHarpPed::kKind);
    // Only the bit of pedal E is set; any other marked pedal would change the value.
    EXPECT_EQ(edited.Rec().marked, 0x08);
    EXPECT_EQ(edited.Rec().display, kHarpMarkedLetters);
}

TEST_F(ItemEditTaskTest, AHoldSymbolKeepsItsCharacter)
{
    Build({"tracks 1 bars 1"});
    Settle();
    auto& symbol = Insert(CSymbol::kKind).As<CSymbol>();
    symbol.Rec().code = 178;
    symbol.Rec().holdLength = 30;
    Open(symbol);
    // No field is changed, so this is a plain OK: the command writes back what the dialog showed,
    // and neither the character nor the hold length may get lost on the way.
    Answer(213, {});
    Command(4111);
    const CSymbol& kept = *Find<CSymbol>(0, 0, CSymbol::kKind);
    EXPECT_EQ(kept.Rec().code, 178);
    EXPECT_EQ(kept.Rec().holdLength, 30);
}

} // namespace
