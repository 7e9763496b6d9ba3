/*
 * Builds one mark from the palette button pressed and attaches it to the selected notes that the
 * walk hands to DoItem. The button number becomes a mark code, InitMark fills a record from it,
 * and AddMark puts that record on the note. Rests get as far as the filled record, but no mark is
 * attached to them.
 */
#include "editing/notes/AddMarkTask.h"

#include "editing/ToolState.h"
#include "foundation/Errors.h"
#include "notation/NoteMark.h"
#include "notation/RawNote.h"
#include "resources/CommandIds.h"

#include <cstring>

namespace {

constexpr int16_t kOrnamentsPalette = 906;
constexpr int16_t kArticulationsPalette = 908;
constexpr int kOpenStringButton = 7;
constexpr int kOpenStringCode = 48;
constexpr int kLastTieArticulation = 37; // codes below 38 stay off tied-into notes
constexpr int kStackedJazzFirst = 70;
constexpr int kStackedJazzLast = 75;
constexpr int kMarkLineUnits = 60; // 1/20 point per staff step

// On the ornaments palette button 7 stands outside the sequence, so later buttons move down one:
// button 3 gives 3, 7 gives 48 and 8 gives 7. Elsewhere the button number is the code.
int MarkCode()
{
    const int button = gToolButton;
    if (gToolId != kOrnamentsPalette)
        return button;
    if (button == kOpenStringButton)
        return kOpenStringCode;
    return button > kOpenStringButton ? button - 1 : button;
}

} // namespace

CAddMarkTask* CAddMarkTask::Create(CZinDoc& document)
{
    auto* task = new CAddMarkTask;
    task->Init(&document, kCmdAddMark, gToolButton);
    task->SetDeselectItems(0);
    return task;
}

void CAddMarkTask::Do()
{
    SetDeselectItems(1);
    Execute();
}

void CAddMarkTask::DoItem()
{
    auto& item = m_item->As<CBarItem>();
    if (!item.IsNoteOrRest())
        return;
    const int code = MarkCode();
    unsigned char buffer[256] = {};
    auto& mark = *reinterpret_cast<TNoteMark*>(buffer);
    item.As<CRawHead>().InitMark(mark, code, gEntryMode);
    if (!item.IsNote()) {
        item.Invalidate();
        return;
    }
    CRawNote* note = &item.As<CRawNote>();
    if (gToolId == kArticulationsPalette && code <= kLastTieArticulation) {
        for (int h = 0; h < note->GetHeadCount(); ++h)
            if (note->GetHead(h).ties & kHeadTieEnd)
                return;
    }
    const bool stacked = IsJazzMark(code) && code >= kStackedJazzFirst && code <= kStackedJazzLast;
    for (int h = 0; h < note->GetHeadCount(); ++h) {
        if (CRawNote::IsHeadSelected(note->GetHead(h))) {
            // AddMark returns the grown note, so both note and m_item must follow it before either
            // is used again.
            CRawHead* grown = note->AddMark(mark);
            if (!grown)
                RaiseError(kErrOutOfMemory);
            note = &grown->As<CRawNote>();
            m_item = note;
        }
        // Only a stacked jazz mark goes on past the first head, each lower head's mark shifted
        // by the distance to the next head.
        if (!stacked || h + 1 >= note->GetHeadCount())
            break;
        int steps = note->GetHead(h).line - note->GetHead(h + 1).line;
        if (note->IsStemUp())
            steps = -steps;
        mark.y = int16_t(mark.y - steps * kMarkLineUnits);
    }
    note->Invalidate();
}
