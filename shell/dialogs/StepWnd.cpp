// The step-input window: creation, showing and hiding (with the engine's input), the readouts,
// the mode and options, commands and keys. Entering and the cursor's moves are in
// StepWndEntry.cpp.
#include "shell/dialogs/StepWnd.h"

#include "editing/CommandIds.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/ScorePos.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/PitchSpeller.h"
#include "sequencer/Midi.h"
#include "shell/BarBitmaps.h"
#include "shell/ChordWnd.h"
#include "shell/controls/Popup.h"
#include "shell/controls/PopupMenu.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>

#include <cctype>
#include <string>

namespace {

constexpr int16_t kModeCellSide = 23;    // pixels of a mode popup cell
constexpr int16_t kModePictureSide = 16; // pixels of a mode picture
constexpr int16_t kModeButtonId = 1005;  // the Mode button's control id

// Positions of menu 136's items whose state follows the window.
constexpr int kOptionStemsUp = 0;
constexpr int kOptionStemsDown = 1;
constexpr int kOptionSharps = 3;
constexpr int kOptionFlats = 4;
constexpr int kOptionTie = 6;
constexpr int kOptionDuplicate = 7;
constexpr int kOptionDuplicateToEnd = 8;

// The mode pictures: an eighth note, a quarter rest, a slash, a slash with a stem, "C7".
void PaintStepModePicture(QPainter& p, int mode)
{
    // The coordinates below are fixed for a picture 16 pixels square, so kModePictureSide cannot
    // change without redrawing them.
    p.setPen(QPen(Qt::black, 1));
    switch (mode) {
    case CStepWnd::kModeNotes:
        p.setBrush(Qt::black);
        p.drawEllipse(QRect(3, 10, 6, 4));
        p.drawLine(9, 2, 9, 12);
        p.drawLine(9, 2, 13, 7);
        break;
    case CStepWnd::kModeRests:
        p.drawLine(6, 2, 9, 6);
        p.drawLine(9, 6, 6, 9);
        p.drawLine(6, 9, 9, 12);
        p.drawLine(9, 12, 7, 14);
        break;
    case CStepWnd::kModeSlashes:
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(4, 12, 11, 5);
        break;
    case CStepWnd::kModeRhythm:
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(3, 13, 9, 7);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(10, 1, 10, 10);
        break;
    default: {
        QFont font = p.font();
        font.setPixelSize(10);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("C7"));
        break;
    }
    }
}

} // namespace

CStepWnd::CStepWnd(CWnd* owner) : CNoteSize(owner), m_owner(owner)
{
    m_isStepWindow = 1;
    m_queue.Reset();
}

CStepWnd::~CStepWnd()
{
    // Destroying a shown window must not leave the engine pointing at the queue that dies with it.
    // If another queue has become current meanwhile, it is left alone.
    if (m_shown && gCurrentInputQueue == &m_queue)
        gCurrentInputQueue = m_savedQueue ? m_savedQueue : &gInputQueue;
}

void CStepWnd::RegisterModePictures()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterStrip(kModeBitmap, kModeCount, kModePictureSide, kModePictureSide,
                  PaintStepModePicture);
}

// ---- the window --------------------------------------------------------------------------------

bool CStepWnd::Create()
{
    RegisterCellPictures();
    // Registered before the window is created, because Setup gives the Mode button its picture
    // from this strip.
    RegisterModePictures();
    if (!CreateHidden(UINT(kStepTemplateId), m_owner))
        return false;
    CenterWindow();
    if (QWidget* widget = GetWidget()) {
        const QSize size = widget->size();
        m_width = int16_t(size.width());
        m_fullHeight = int16_t(size.height());
        // SetMode shrinks the window to this height for chord symbols. A window 300 pixels high
        // with frames of 60 and 50 would get 190.
        m_compactHeight = int16_t(m_fullHeight - GetItemRect(kDurationFrame).height() -
                                  GetItemRect(kVelocityFrame).height());
    }
    return true;
}

void CStepWnd::Setup()
{
    CNoteSize::Setup();
    if (!GetWidget())
        return;
    ReplaceWithButton(m_modeButton, kModePlaceholder, kCmdMode, kModeBitmap);
    m_modeButton.SetImage(m_mode);
    // The Options text opens its menu when clicked.
    AddPanel(kOptionsText, 0);
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(kOptionsText)))
        label->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The pitch is named as the speller names it, whatever the template holds.
    char name[32] = {};
    // Written directly, because ShowPitch returns early when pitch and key equal the shown ones,
    // as they do at the start.
    CPitchSpeller::GetNoteName(m_shownPitch, m_shownKey, 0, name);
    SetText(kPitchText, name);
}

void CStepWnd::Show()
{
    if (!GetWidget())
        return;
    CNoteSize::Show();
    // Only the first Show swaps the queues. A second one would save the window's own queue as the
    // one to restore, and Hide could then never give the input back.
    if (!m_shown) {
        m_shown = true;
        m_savedQueue = gCurrentInputQueue;
        // Both queues are emptied before the switch, so that notes played earlier are not entered
        // as steps.
        m_queue.Reset();
        if (m_savedQueue)
            m_savedQueue->Clear();
        gCurrentInputQueue = &m_queue;
    }
    // Sent even when the window was already shown, so clef and key are read afresh at the cursor's
    // bar.
    OnCommand(kCmdCursorMoved);
}

void CStepWnd::Hide()
{
    if (m_shown) {
        m_shown = false;
        m_queue.Reset();
        // With no queue saved, the input goes to the general gInputQueue, so some queue is current
        // after Hide. It is cleared so that old notes do not turn up there.
        gCurrentInputQueue = m_savedQueue ? m_savedQueue : &gInputQueue;
        gCurrentInputQueue->Clear();
        m_savedQueue = nullptr;
    }
    CNoteSize::Hide();
}

void CStepWnd::SetDocument(CZinDoc* document)
{
    // Score and cursor are plain pointers obtained from the document, so all three change
    // together. Call this with another document or null before the bound one is destroyed.
    m_document = document;
    m_score = document ? &document->GetScore() : nullptr;
    m_cursor = document ? &document->GetCursor() : nullptr;
}

// ---- readouts ----------------------------------------------------------------------------------

void CStepWnd::DrainInput()
{
    // While the transport runs, waiting chords stay in the queue and only the readouts are
    // refreshed. Otherwise the loop takes chords until TakeChord returns 0.
    if (gTransportState.load() == 0) {
        while (const int16_t count = m_queue.TakeChord(m_chord)) {
            m_lastKey = 0;
            m_chordCount = count;
            // A chord symbol needs at least two notes.
            if (m_mode != kModeChords || m_chordCount >= 2)
                EnterChord(true);
        }
    }
    if (m_document)
        ShowPosition();
    // HandleKey changes m_mode without touching the button; this brings the picture into line.
    if (m_modeButton.GetImage() != m_mode)
        m_modeButton.SetImage(m_mode);
    ShowPitch(m_pitch, m_key);
}

void CStepWnd::ShowPosition()
{
    if (!m_cursor || !m_cursor->bar)
        return;
    const int ticks = CursorTicks();
    const int denominator = std::max<int>(m_cursor->bar->GetMeter().denominator, 1);
    // A whole note is 1920 ticks, so in 6/8 a beat is 240: at 600 ticks, beat is 2 and tick 120,
    // shown as beat 3, tick 120. Both max calls keep the divisors above zero.
    const int beatTicks = std::max(1920 / denominator, 1);
    const auto beat = int16_t(ticks / beatTicks);
    const auto tick = int16_t(ticks % beatTicks);
    // This runs at idle time, so each field is written only when its number changes. The shown
    // values start at -1, which makes the first call write them all.
    if (m_shownBar != m_cursor->barIndex) {
        m_shownBar = m_cursor->barIndex;
        SetInt(kBarText, int16_t(m_shownBar + 1));
    }
    if (m_shownBeat != beat) {
        m_shownBeat = beat;
        SetInt(kBeatText, int16_t(beat + 1));
    }
    if (m_shownTick != tick) {
        m_shownTick = tick;
        SetInt(kTickText, tick);
    }
}

void CStepWnd::ShowPitch(int16_t pitch, int16_t key)
{
    if (pitch == m_shownPitch && key == m_shownKey)
        return;
    m_shownPitch = pitch;
    m_shownKey = key;
    char name[32] = {};
    CPitchSpeller::GetNoteName(pitch, key, 0, name);
    SetText(kPitchText, name);
}

int CStepWnd::CursorTicks() const
{
    return m_cursor ? int(m_cursor->time) : 0;
}

void CStepWnd::ReadClefAndKey(bool atBarStart)
{
    // Without a bar at the cursor, the last clef and key stay in force.
    if (!m_cursor || !m_cursor->trkBar)
        return;
    int clef = 0;
    int key = 0;
    m_cursor->trkBar->MakeCurrent();
    // Position 0 asks for the bar's start; the cursor's own position also takes in changes made
    // earlier within the bar.
    m_cursor->trkBar->GetClefAndKeyAt(atBarStart ? int16_t(0) : m_cursor->position, clef, key);
    m_clef = int16_t(clef);
    m_key = int16_t(key);
}

// ---- mode and options --------------------------------------------------------------------------

void CStepWnd::SetMode(int16_t mode)
{
    if (mode == -1) {
        CPopup popup;
        if (!popup.Create(1, kModeCount, kModeCellSide, kModeCellSide, kModeBitmap,
                          kModePictureSide))
            return;
        const QRect button = m_modeButton.GetWidget() ? m_modeButton.GetWidget()->geometry()
                                                      : GetItemRect(kModePlaceholder);
        const QPoint at = ClientToScreen(QPoint(button.left(), button.bottom() + 1));
        int16_t chosen = m_mode;
        // Closing the popup without a valid choice leaves the mode as it was.
        if (!popup.Track(at.x(), at.y(), chosen) || chosen < 0 || chosen >= kModeCount)
            return;
        mode = chosen;
    }
    if (mode < 0 || mode >= kModeCount)
        return;
    m_mode = mode;
    m_modeButton.SetImage(m_mode);
    // m_layoutMode is the mode the window was last arranged for, kept apart from m_mode because
    // keys can change the latter directly.
    if (m_mode == m_layoutMode)
        return;
    // Chord symbols need neither duration nor velocity: the window leaves out their frames.
    if (QWidget* widget = GetWidget()) {
        const bool compact = m_mode == kModeChords;
        // The size changes only on entering or leaving chord mode: notes to rests leaves it alone,
        // chords to notes restores the full height.
        if (compact || m_layoutMode == kModeChords)
            widget->setFixedSize(m_width, compact ? m_compactHeight : m_fullHeight);
    }
    ShowDlgItem(kOptionsText, m_mode != kModeChords);
    m_layoutMode = m_mode;
}

void CStepWnd::RunOptionsMenu()
{
    CPopupMenu menu;
    if (!menu.LoadPopup(kOptionsMenu))
        return;
    menu.CheckItem(kOptionStemsUp, m_stemOption == 1);
    menu.CheckItem(kOptionStemsDown, m_stemOption == -1);
    menu.CheckItem(kOptionSharps, m_accidentalOption == 1);
    menu.CheckItem(kOptionFlats, m_accidentalOption == 2);
    // Duplicating is for slash bars.
    if (m_mode != kModeSlashes) {
        menu.DisableItem(kOptionDuplicate);
        menu.DisableItem(kOptionDuplicateToEnd);
    }
    const QPoint at = BelowControl(kOptionsText);
    const int position = menu.Track(at.x(), at.y());
    if (position < 0)
        return;
    // The command is found from the item's position, so menu order and command ids must keep step:
    // position 3 gives 24003, kCmdSharps. Positions 2 and 5 have no command, just as the ids skip
    // 24002 and 24005.
    OnCommand(UINT(kCmdStemsUp + position));
}

// ---- commands and keys -------------------------------------------------------------------------

bool CStepWnd::OnCommand(UINT id)
{
    switch (id) {
    case kCmdCursorMoved:
        if (m_document) {
            m_document->DoCommand(kCmdThruFollowsTrack);
            ReadClefAndKey(true);
        }
        return true;
    case kCmdOptions:
        RunOptionsMenu();
        return true;
    case kCmdStemsUp:
        // Choosing the direction already in force frees the stems again. Up and down share one
        // field, so choosing one replaces the other.
        m_stemOption = m_stemOption == 1 ? 0 : 1;
        return true;
    case kCmdStemsDown:
        m_stemOption = m_stemOption == -1 ? 0 : -1;
        return true;
    case kCmdSharps:
        // Sharps and flats exclude each other in the same way, with 0 for free spelling.
        m_accidentalOption = m_accidentalOption == 1 ? 0 : 1;
        return true;
    case kCmdFlats:
        m_accidentalOption = m_accidentalOption == 2 ? 0 : 2;
        return true;
    case kCmdTiePrevious:
        TiePreviousTwo();
        return true;
    case kCmdDuplicate:
        DuplicatePrevious(false);
        return true;
    case kCmdDuplicateToEnd:
        DuplicatePrevious(true);
        return true;
    case kCmdMode:
        SetMode(-1);
        return true;
    default:
        return CNoteSize::OnCommand(id);
    }
}

bool CStepWnd::OnKey(int16_t code, int16_t flags)
{
    // Escape closes the window, as the panel's does.
    if (code == kKeyEscape)
        return false;
    // Digits typed into a number field are the field's.
    if (QWidget* widget = GetWidget(); widget && qobject_cast<QLineEdit*>(widget->focusWidget()))
        return false;
    // Chord symbols: the chord palette, when shown, takes the keys that are not the window's.
    if (m_mode == kModeChords) {
        CChordWnd* palette = CChordWnd::Get();
        // The mask keeps the argument within the range toupper is defined for; a negative code
        // could fall outside it.
        const int upper = std::toupper(code & 0xFF);
        // With the palette visible, 'c' goes to it, while '4' and 'r' stay here, the latter
        // because its capital is in the list. The arrow keys have codes 28-31, below the space,
        // and so stay here too.
        const bool own = code == kKeyKeypadEnter || code == kKeyEnter || code == ' ' ||
                         code == kKeyBackspace ||
                         std::string(".=OR+-#@").find(char(upper)) != std::string::npos ||
                         (upper >= '0' && upper <= '9');
        if (palette && palette->IsVisible() && !own && code >= ' ') {
            palette->OnKey(UINT(code), UINT(flags));
            return true;
        }
    }
    HandleKey(code);
    return true;
}

bool CStepWnd::HandleKey(int16_t key)
{
    if (!IsVisible() || gTransportState.load() != 0)
        return false;
    if (m_document)
        m_document->DoCommand(kCmdResetAfterPlayback);
    // Chords still waiting from the keyboard are dropped, so they cannot be entered after this key
    // has changed the pitch, mode or cursor.
    m_queue.Reset();
    switch (key) {
    case 'a':
    case 'b':
    case 'c':
    case 'd':
    case 'e':
    case 'f':
    case 'g': {
        // Semitones above C for the letters a to g.
        static constexpr int16_t kClasses[] = {9, 11, 0, 2, 4, 5, 7};
        const int16_t pitchClass = kClasses[key - 'a'];
        if (m_document) {
            // The letter keeps the present octave: from 60, 'a' gives 60 / 12 * 12 + 9 = 69. In
            // the top octave, 'b' would give 131 and is held at 127.
            m_pitch = int16_t(std::clamp(m_pitch / 12 * 12 + pitchClass, 0, 127));
            ReadClefAndKey(false);
        } else {
            m_pitch = pitchClass;
        }
        break;
    }
    case kKeyEnter:
    case kKeyKeypadEnter:
        m_chordCount = 0;
        // Outside chord mode the keyboard pitch is entered as if it were a chord of one note; in
        // chord mode EnterChord gets a count of 0.
        if (m_mode != kModeChords) {
            m_chord[0] = TChordNote{0, uint8_t(m_pitch), uint8_t(m_velocity), uint8_t(m_velocity)};
            m_chordCount = 1;
        }
        // Enter moves the cursor on; keypad Enter leaves it where it is.
        EnterChord(key == kKeyEnter);
        // Set after the entry, so that EnterChord still finds the previous key in m_lastKey.
        m_lastKey = key;
        break;
    case kKeyBackspace:
        m_lastKey = 0;
        StepBack(true);
        break;
    case kKeyLeft:
        m_lastKey = 0;
        StepBack(false);
        break;
    case kKeyRight:
        m_lastKey = 0;
        Skip();
        break;
    case kKeyUp:
    case '#':
    case '+':
        // Steps by a semitone and stops at 127, as the downward keys stop at 0. Either direction
        // switches to note mode, even at the limit.
        if (m_pitch < 127)
            ++m_pitch;
        m_mode = kModeNotes;
        break;
    case kKeyDown:
    case '-':
    case '@':
        if (m_pitch > 0)
            --m_pitch;
        m_mode = kModeNotes;
        break;
    case ' ':
        m_lastKey = 0;
        if (m_mode == kModeChords) {
            if (m_document && m_cursor) {
                // In chord mode a space moves on one step without entering anything. Relocate has
                // to follow, since the new time may lie beyond the bar's end.
                m_cursor->time += GetStepLength();
                Relocate(false);
                RedrawCursorBar(false);
                m_document->MarkModified(true);
            }
        } else {
            // Borrows rest mode for this one entry; the saved mode must be put back afterwards, or
            // the next chord would also become a rest.
            const int16_t mode = m_mode;
            m_mode = kModeRests;
            m_chordCount = 0;
            EnterChord(true);
            m_mode = mode;
        }
        break;
    case '.':
        // Toggles the dot: cell 2 becomes kDottedCell + 2, and the remainder brings it back to 2.
        SetSizeCell(int16_t(m_sizeCell < kDottedCell ? m_sizeCell + kDottedCell
                                                     : m_sizeCell % kDottedCell));
        break;
    case ';':
        TiePreviousTwo();
        break;
    case '=':
    case 'R':
    case 'r':
        // Only notes and rests alternate here: from slashes, the first press gives rests and the
        // second notes.
        m_mode = m_mode == kModeRests ? kModeNotes : kModeRests;
        break;
    case 'O':
        m_pitch = int16_t(m_pitch - 12);
        // An octave that would leave the range is taken back, so pitch 5 goes to -7 and returns to
        // 5.
        while (m_pitch < 0)
            m_pitch = int16_t(m_pitch + 12);
        m_mode = kModeNotes;
        break;
    case 'o':
        m_pitch = int16_t(m_pitch + 12);
        // Likewise upward: 120 goes to 132 and returns to 120.
        while (m_pitch > 127)
            m_pitch = int16_t(m_pitch - 12);
        m_mode = kModeNotes;
        break;
    default:
        // The panel gets the remaining keys. One it takes ends rest mode; one it refuses returns
        // before the cursor and the readout are touched.
        if (!CNoteSize::HandleKey(key))
            return false;
        if (m_mode == kModeRests)
            m_mode = kModeNotes;
        break;
    }
    // Each key that was taken ends here, so the cursor's pitch follows the window's.
    if (m_cursor)
        m_cursor->pitch = m_pitch;
    ShowPitch(m_pitch, m_key);
    return true;
}
