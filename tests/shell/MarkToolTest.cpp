// Marks put on notes and rests with the mark palettes: which codes the buttons give, what a note
// or rest refuses, a trill section that gives a trill its line, and Undo.
#include "NoteEntryFixture.h"

#include "model/ScoreContext.h"
#include "notation/NoteMark.h"

#include <string>

namespace {

class MarkTool : public NoteEntryFixture
{
protected:
    // The only note or rest of track 0's first bar.
    CRawHead& Only()
    {
        std::vector<CRawHead*> heads = Heads(0, 0);
        EXPECT_EQ(heads.size(), 1u);
        return *heads.front();
    }
    std::vector<int> Codes(const CRawHead& head)
    {
        std::vector<int> codes;
        for (int n = 0; n < head.GetMarkCount(); ++n)
            if (const TNoteMark* mark = head.GetMark(n))
                codes.push_back(mark->code);
        return codes;
    }
    // Marks of the codes added to the only note or rest as the program adds them.
    void Preload(std::initializer_list<int> codes)
    {
        for (int code : codes) {
            CRawHead* head = &Only();
            TrkBar(0, 0).MakeCurrent();
            TNoteMark mark{};
            head->InitMark(mark, code);
            ASSERT_TRUE(head->AddMark(mark)) << code;
        }
    }
    void PutMark(int tool, int button)
    {
        Tool(tool, button);
        Click(HeadOf(0, 0, Only()));
    }
};

} // namespace

TEST_F(MarkTool, ButtonsGiveTheirCodesAndUndoTakesThemOff)
{
    struct Case
    {
        int tool;
        int button;
        int code;
    };
    const Case kCases[] = {
        {906, 7, 48},  // "Open String"
        {906, 8, 7},   // "Finger 1"
        {906, 3, 3},   // "Inverted Short Mordent"
        {908, 24, 24}, // "Staccato" (the palette publishes button + 15)
        {911, 72, 72}, // "Rip or Wah Wah"
    };
    Enter(0, 0, 200, -2, 3);
    const std::vector<unsigned char> before = SavedBytes();
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.tool) + " button " + std::to_string(c.button));
        PutMark(c.tool, c.button);
        EXPECT_EQ(Codes(Only()), std::vector<int>{c.code});
        EXPECT_EQ(m_doc->GetUndoTask()->GetNameId(), 4007);
        EXPECT_EQ(m_doc->GetSelect().GetItemCount(), 0);
        m_doc->UndoLastTask();
        EXPECT_TRUE(Codes(Only()).empty());
    }
    EXPECT_EQ(SavedBytes(), before);
}

TEST_F(MarkTool, AnEighthMarkAndAStaccatoOnARestAreRefused)
{
    Enter(0, 0, 200, -2, 3);
    Preload({24, 25, 15, 16, 17, 18, 19});
    const std::vector<int> seven = Codes(Only());
    PutMark(908, 23); // staccatissimo
    EXPECT_EQ(Codes(Only()), seven);
    EXPECT_FALSE(m_doc->GetUndoTask() && m_doc->GetUndoTask()->GetNameId() == 4007);

    m_doc->UndoLastTask(); // the note
    Enter(0, 0, 200, 0, 14);
    ASSERT_TRUE(Only().IsRest());
    PutMark(908, 24); // staccato
    EXPECT_TRUE(Codes(Only()).empty());
    PutMark(908, 38); // fermata
    EXPECT_EQ(Codes(Only()), std::vector<int>{38});
}

TEST_F(MarkTool, TrillSectionGivesALinelessTrillItsLine)
{
    Enter(0, 0, 200, -2, 3);
    Preload({kMarkMajorTrill});
    PutMark(906, 2);
    CRawHead& note = Only();
    ASSERT_EQ(Codes(note), std::vector<int>{kMarkMajorTrill});
    const TNoteMark& trill = *note.GetMark(0);
    EXPECT_NE(trill.flags & kMarkLine, 0);
    EXPECT_EQ(trill.extra.trill.startX, 240);
    EXPECT_EQ(trill.extra.trill.endPos, note.GetPosition() + 128);

    // Every trill has its line now: the section is a mark of its own.
    PutMark(906, 2);
    EXPECT_EQ(Codes(Only()), (std::vector<int>{kMarkMajorTrill, kMarkTrillSection}));
    m_doc->UndoLastTask();
    m_doc->UndoLastTask();
    EXPECT_EQ(Only().GetMark(0)->flags & kMarkLine, 0);
}

TEST_F(MarkTool, MarksFollowTheDragOfThePlacement)
{
    Enter(0, 0, 200, -2, 3);
    CRawHead& note = Only();
    const QPoint head = HeadOf(0, 0, note);
    const int step = Staff(0)->GetLineSpacing() / 2;
    const int right = Bar(0)->PosToX(note.GetPosition() + 300) - Bar(0)->PosToX(note.GetPosition());

    // An arpeggio keeps the direction of its first movement, here downwards.
    Tool(908, 30);
    Drag({head, head + QPoint(0, 3 * step), head + QPoint(0, -3 * step)});
    ASSERT_EQ(Codes(Only()), std::vector<int>{kMarkArpeggio});
    EXPECT_EQ(Only().GetMark(0)->flags & 0x30, 0x10);
    m_doc->UndoLastTask();

    // A trill dragged to the right draws its line that far.
    Tool(906, 0);
    const int16_t end = Only().GetPosition();
    Drag({head, head + QPoint(right, 0)});
    ASSERT_EQ(Codes(Only()), std::vector<int>{kMarkMajorTrill});
    EXPECT_NE(Only().GetMark(0)->flags & kMarkLine, 0);
    EXPECT_GT(Only().GetMark(0)->extra.trill.endPos, end + 200);
    m_doc->UndoLastTask();

    // A staccato pulled well past the far side of the note goes there, at no offset.
    Tool(908, 24);
    Click(head);
    const uint8_t side = Only().GetMark(0)->flags & kMarkFlipped;
    m_doc->UndoLastTask();
    Drag({head, head + QPoint(0, -8 * step)});
    ASSERT_EQ(Codes(Only()), std::vector<int>{24});
    EXPECT_NE(Only().GetMark(0)->flags & kMarkFlipped, side);
    EXPECT_EQ(Only().GetMark(0)->y, 0);
}
