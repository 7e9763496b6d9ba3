/*
 * Turns clicks and keys on the Notes palette into the note-entry globals. HandleKey maps a key to
 * a button number and passes it to SelectButton, which changes the globals, settles combinations
 * that exclude each other, updates the tool bar picture and makes the Notes tool current.
 * ActivateTool works the other way: it sets the check marks and the entry mode from the state
 * already stored.
 */
#include "shell/panes/NoteTools.h"

#include "editing/ToolState.h"
#include "editing/TupletSpec.h"
#include "notation/Durations.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MouseState.h"
#include "shell/controls/StdDlg.h"
#include "shell/dialogs/TupletDlg.h"
#include "shell/panes/MainToolBar.h"
#include "shell/panes/ToolBtn.h"

#include <QWidget>

namespace {

bool NoteToolsIsNote(int index)
{
    return index >= 0 && index <= 8;
}

bool NoteToolsIsRest(int index)
{
    return index >= CNoteTools::kFirstRest && index <= CNoteTools::kLastRest;
}

bool NoteToolsIsAccidental(int index)
{
    return index >= CNoteTools::kFirstAccidental && index <= CNoteTools::kLastAccidental;
}

// The dots a dot button sets, 0 for another button.
int NoteToolsDotsOf(int index)
{
    switch (index) {
    case CNoteTools::kSingleDot:
        return 1;
    case CNoteTools::kDoubleDots:
        return 2;
    case CNoteTools::kTripleDots:
        return 3;
    default:
        return 0;
    }
}

} // namespace

void CNoteTools::SelectButton(int index)
{
    // A number outside the palette is dropped before it can change the state or the current tool.
    if (index < 0 || index >= m_buttonCount)
        return;
    const int dots = NoteToolsDotsOf(index);
    if (index == kTuplet) {
        gDotCount = 0;
        // A double click asks for the program's tuplet setting; once confirmed the tuplet is
        // cleared first, so the toggle below turns it on with the new numbers.
        if (gClickState == 2) {
            // The dialog is handed the global setting itself, so a copy is kept to put back when
            // the dialog is not confirmed.
            const TTupletSpec kept = gTupletSpec;
            if (CTupletDlg::Run(gTupletSpec))
                gTupletRatio = {0, 0};
            else
                gTupletSpec = kept;
        }
        if (gTupletRatio.numerator != 0)
            gTupletRatio = {0, 0};
        else
            gTupletRatio = {gTupletSpec.first, gTupletSpec.second};
    } else if (dots != 0) {
        // The same dot button pressed again clears the dots, another one replaces them: with one
        // dot set, Double Dots gives 2, and Double Dots once more gives 0.
        gDotCount = int16_t(gDotCount == dots ? 0 : dots);
        gGraceNote = 0;
    } else if (index == kGrace) {
        gGraceNote = gGraceNote ? 0 : 1;
        if (gEntryMode == kEntryModeRest && NoteToolsIsRest(gNoteValue)) {
            // Grace notes are notes: the note of the rest's value.
            CheckButton(gNoteValue, false);
            // The eighteenth-style offset is fixed: rest 14 becomes note 3.
            gNoteValue = int16_t(gNoteValue - kRestOffset);
            m_currentIndex = gNoteValue;
            gEntryMode = kEntryModeNote;
            CheckButton(gNoteValue, true);
        }
    } else {
        m_currentIndex = int16_t(index);
        gGraceNote = 0;
        gDotCount = 0;
        gTupletRatio = {0, 0};
        if (index != gNoteValue) {
            // The old button is unchecked while gNoteValue still names it; after the assignment
            // its number is lost.
            CheckButton(gNoteValue, false);
            gNoteValue = int16_t(index);
        }
        CheckButton(index, true);
        if (NoteToolsIsNote(index)) {
            gEntryMode = kEntryModeNote;
        } else if (NoteToolsIsRest(index)) {
            gEntryMode = kEntryModeRest;
        } else if (NoteToolsIsAccidental(index)) {
            gEntryMode = kEntryModeAccidental;
            gCautionary = index >= kFirstCautionary ? 1 : 0;
        }
    }
    // The dot branch leaves m_currentIndex alone, so it still names the accidental to uncheck
    // here.
    if (gEntryMode == kEntryModeAccidental && dots != 0) {
        // Accidentals take no dots: back to the quarter note.
        CheckButton(m_currentIndex, false);
        m_currentIndex = kQuarterNote;
        gNoteValue = kQuarterNote;
        CheckButton(kQuarterNote, true);
        gEntryMode = kEntryModeNote;
        gCautionary = 0;
    }
    // This runs after the tuplet branch too, but that branch has already cleared the dots, so a
    // tuplet just turned on survives and only a new dot removes one.
    if (gDotCount != 0)
        gTupletRatio = {0, 0};
    if (m_toolButton)
        m_toolButton->SetImage(m_currentIndex);
    if (CMainToolBar* bar = CMainToolBar::Get())
        bar->SetCurrentTool(kToolIdNotes);
    else
        ActivateTool();
}

void CNoteTools::ActivateTool()
{
    gToolId = kToolIdNotes;
    gToolButton = m_currentIndex;
    CheckButton(m_currentIndex, true);
    CheckButton(kSingleDot, gDotCount == 1);
    CheckButton(kDoubleDots, gDotCount == 2);
    CheckButton(kTripleDots, gDotCount == 3);
    CheckButton(kGrace, gGraceNote != 0);
    CheckButton(kTuplet, gTupletRatio.numerator != 0);
    if (NoteToolsIsNote(m_currentIndex)) {
        gEntryMode = kEntryModeNote;
    } else if (NoteToolsIsRest(m_currentIndex)) {
        gEntryMode = kEntryModeRest;
    } else if (NoteToolsIsAccidental(m_currentIndex)) {
        gEntryMode = kEntryModeAccidental;
        gCautionary = m_currentIndex >= kFirstCautionary ? 1 : 0;
        // 1 sharp, 2 flat, 3 natural, 4 double sharp, 5 double flat, plain or cautionary.
        gToolButton = int16_t((m_currentIndex - kFirstAccidental) % 5 + 1);
    }
}

int CNoteTools::ButtonOfKey(int key) const
{
    // Digits are looked up as note values first, so the '3' in the switch is reached only when
    // that lookup returns a negative number for it.
    const int16_t value = CDurations::ValueFromDigitKey(char(key));
    if (value >= 0)
        return value;
    switch (key) {
    case '.':
        return kSingleDot;
    case '3':
    case 'T':
        return kTuplet;
    case 'S':
        return kFirstAccidental;
    case 'F':
        return kFirstAccidental + 1;
    case 'N':
        return kFirstAccidental + 2;
    case 'G':
        return kGrace;
    case 'R':
        // Quarter note 3 gives rest 14, and rest 14 gives note 3 again.
        if (NoteToolsIsNote(gNoteValue))
            return gNoteValue + kRestOffset;
        if (NoteToolsIsRest(gNoteValue))
            return gNoteValue - kRestOffset;
        return -1;
    default:
        return -1;
    }
}

bool CNoteTools::HandleKey(UINT key)
{
    const int upper = int(key & 0xFF);
    if (upper == 'P') {
        // The palette, centred on the pointer.
        if (m_frame) {
            QPoint at = CMouseState::GetCursorPos();
            if (QWidget* holder = GetBarWidget())
                at -= QPoint(holder->width() / 2, holder->height() / 2);
            m_frame->FloatControlBar(this, at);
            m_frame->ShowControlBar(this, true, false);
        }
        // The key counts as taken even without a frame, when no palette can be shown.
        return true;
    }
    if (upper == 'R' && NoteToolsIsAccidental(gNoteValue))
        return true; // an accidental has no rest: the key is taken and nothing changes
    const int button = ButtonOfKey(upper);
    if (button < 0)
        return false;
    SelectButton(button);
    return true;
}
