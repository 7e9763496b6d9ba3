#pragma once
// The mark tool: an ornament, articulation, jazz or guitar mark, or a symbol, put on the note or
// rest under the press. The new mark is set up in the scratch buffer for the palette's code
// (the note's own rules of side and defaults applied), follows the pointer while the button is
// held (trill lines lengthen, jazz marks move, other marks move along their side of the note and
// change sides beyond it, an arpeggio takes the direction of the first vertical movement) and is
// added to the note at the release; a note already holding seven marks, or a rest given anything
// but a fermata or pause, keeps its marks. A trill section put on a note whose trill has no line
// yet gives that trill its line instead of adding a mark.
#include "editing/tools/EditTool.h"

struct TNoteMark;
class CRawHead;

class CMarkTool : public CEditTool
{
public:
    void CreateItem() override;
    void DragItem(TDragInfo& drag) override;
    void DrawItemFeedback(TDragInfo& drag) override;
    CBarItem* CommitItem() override;

    // The mark code a palette button puts on a note, and the button's place inside its group
    // (the guitar palette's sub index): the graphics palette's symbol button gives a symbol
    // (250); on the ornaments palette button 7 is the open string (48) and the buttons after it
    // stand one code lower; every other palette publishes the code itself.
    static int MarkCode(int toolId, int button, int entryMode, int& subIndex);

private:
    // The note or rest the mark goes on, or null.
    CRawHead* Note() const;

    TNoteMark* m_mark = nullptr; // the new mark (scratch buffer) or the edited trill (the note)
    int m_trillIndex = -1;       // the edited trill's index among the note's marks, or -1
    uint8_t m_editingTrill = 0;  // the tool gives a trill of the note its line
    // A copy of the note with the new mark after its own, drawn as the feedback.
    alignas(8) unsigned char m_shown[kScratchSize] = {};
};
