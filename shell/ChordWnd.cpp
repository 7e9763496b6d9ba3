/*
 * Runs the chord palette: chooser panes, check boxes, grid cells and typed keys feed one stored
 * choice that the chord tool reads. A chooser or key calls SetPaneChoice, which wraps the value,
 * rewrites the label and calls Update; from there StoreChordChoice gathers pane values, boxes and
 * the current cell into m_choice, and PublishChoice copies that to gChordEntry. The guitar-frame
 * flag lives outside the window, so it outlasts the palette, and it decides which choosers show
 * and what the cells stand for. The grid must be laid out before SetTrackLimits, which reads its
 * cell sizes.
 */
#include "shell/ChordWnd.h"

#include "editing/ToolState.h"
#include "foundation/Input.h"
#include "libraries/ChordLib.h"
#include "libraries/GuitarLib.h"
#include "libraries/Libraries.h"
#include "libraries/Suffix.h"
#include "notation/GuitarFrame.h"
#include "notation/ChordLib.h"
#include "notation/PitchSpeller.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"
#include "resources/CommandIds.h"
#include "sequencer/Midi.h"
#include "shell/ChordHeader.h"
#include "shell/ChordView.h"
#include "shell/TonePane.h"
#include "shell/ViewHost.h"
#include "editing/Preferences.h"
#include "shell/controls/PopupMenu.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <cctype>

namespace {

constexpr int16_t kChordPitchMenu = 327;
constexpr int16_t kChordTuningMenu = 328;
constexpr int16_t kChordSuffixMenu = 329;
constexpr int kChordKeyLeft = 28;
constexpr int kChordKeyRight = 29;
constexpr int kChordKeyUp = 30;
constexpr int kChordKeyDown = 31;
constexpr int kChordStyleBIsH = 1; // the note-name style "B = H"
// The letters' choices of menu 327: A, B, C, D, E, F, G, H.
constexpr int16_t kChordLetterChoices[8] = {13, 16, 0, 3, 6, 7, 10, 16};
constexpr int16_t kChordBFlat = 15;
// Letter step and accidental of each choice of menu 327.
constexpr int kChordPaneLetters[CChordWnd::kPitchChoices] = {0, 0, 1, 1, 1, 2, 2, 3, 3,
                                                             4, 4, 4, 5, 5, 5, 6, 6};
// Both tables are read at the same index: choice 4 is step 1 with accidental 1, D sharp, and
// choice 5 is step 2 with accidental 2, E flat. The two spellings of a black key are neighbours,
// so one step from choice 1 to 2 turns C sharp into D flat.
constexpr int kChordPaneAccidentals[CChordWnd::kPitchChoices] = {0, 1, 2, 0, 1, 2, 0, 0, 1,
                                                                 2, 0, 1, 2, 0, 1, 2, 0};
// The notes of each suffix choice of menu 329 over the root, in semitones.
struct TChordSuffixNotes
{
    int count;
    uint8_t notes[5];
};
// The rows follow the order of ESuffix, because m_values[3] indexes this table: kNinth is 9, and
// row 9 holds 0, 4, 7, 10 and 14.
constexpr TChordSuffixNotes kChordSuffixNotes[CChordWnd::kSuffixChoices] = {
    {3, {0, 4, 7}},     {3, {0, 3, 7}},         {3, {0, 2, 7}},     {3, {0, 5, 7}},
    {4, {0, 4, 7, 9}},  {4, {0, 3, 7, 9}},      {4, {0, 4, 7, 10}}, {4, {0, 3, 7, 10}},
    {4, {0, 4, 7, 11}}, {5, {0, 4, 7, 10, 14}}, {4, {0, 4, 7, 14}}, {3, {0, 4, 8}},
    {3, {0, 3, 6}},
};
// Positions in the header (left, top, right, bottom).
constexpr QRect kChordPaneRects[4] = {
    QRect(QPoint(40, 0), QPoint(103, 20)), QRect(QPoint(40, 23), QPoint(103, 43)),
    QRect(QPoint(160, 23), QPoint(259, 43)), QRect(QPoint(160, 0), QPoint(223, 20))};
// Slots follow the pane ids (root, bass, tuning, suffix) in this table, in the rectangles above
// and in m_panes and m_values. On screen the suffix chooser stands above the tuning chooser
// although it comes last.
constexpr int16_t kChordPaneMenus[4] = {kChordPitchMenu, kChordPitchMenu, kChordTuningMenu,
                                        kChordSuffixMenu};
constexpr QRect kChordBoxRects[3] = {QRect(QPoint(4, 44), QPoint(93, 63)),
                                     QRect(QPoint(94, 44), QPoint(193, 63)),
                                     QRect(QPoint(194, 44), QPoint(273, 63))};
constexpr const char* kChordBoxTexts[3] = {"Guitar Frames", "Bass on Bottom", "Text Only"};
constexpr QRect kChordGuitarRect(QPoint(280, 0), QPoint(369, 57));
constexpr int kChordRectShift = 70; // the chord rectangle moves left without the guitar choosers

bool gChordGuitarFrames = false; // the mode the palette comes back in
CChordWnd* gChordWnd = nullptr;

// Works because the four pane ids are consecutive: 23002 gives slot 2. An id outside them gives
// -1, which callers test before indexing.
int ChordPaneSlot(int16_t pane)
{
    return pane >= CChordWnd::kRootPane && pane <= CChordWnd::kSuffixPane
               ? pane - CChordWnd::kRootPane
               : -1;
}

int ChordBoxSlot(int16_t id)
{
    return id == CChordWnd::kGuitarBox         ? 0
           : id == CChordWnd::kBassOnBottomBox ? 1
           : id == CChordWnd::kTextOnlyBox     ? 2
                                               : -1;
}

CGuitarLib* ChordGuitarLib()
{
    CLibraries* libraries = CLibraries::Get();
    return libraries ? &libraries->Guitar() : nullptr;
}

} // namespace

CChordWnd::CChordWnd()
{
    gChordWnd = this;
}

CChordWnd::~CChordWnd()
{
    // A palette constructed later has already taken over the pointer, and the end of the older one
    // must not clear it.
    if (gChordWnd == this)
        gChordWnd = nullptr;
}

CChordWnd* CChordWnd::Get()
{
    return gChordWnd;
}

bool CChordWnd::IsGuitarFrames()
{
    return gChordGuitarFrames;
}

void CChordWnd::GetPaneChoice(int choice, int& letter, int& accidental)
{
    // Clamps rather than wraps, so the tables are not read out of bounds: 20 becomes 16, B
    // natural.
    const int c = std::clamp(choice, 0, kPitchChoices - 1);
    letter = kChordPaneLetters[c];
    accidental = kChordPaneAccidentals[c];
}

bool CChordWnd::CreatePalette(CFrameWnd* frame)
{
    const QRect rect(30, 100, 400, 200);
    if (frame ? !Create(frame, kTitle, rect) : !Create(kTitle, rect))
        return false;
    m_header = std::make_unique<CChordHeader>();
    m_header->Create(this, QRect(0, 0, 412, kHeaderHeight));
    for (int slot = 0; slot < 4; ++slot) {
        m_panes[slot] = std::make_unique<CTonePane>();
        m_panes[slot]->Create(m_header.get(), kChordPaneRects[slot], uint32_t(kRootPane + slot),
                              kChordPaneMenus[slot], this);
        SetPaneLabel(int16_t(kRootPane + slot));
    }
    QFont small = QApplication::font();
    small.setPixelSize(10);
    for (int slot = 0; slot < 3; ++slot) {
        auto* box = new QCheckBox(QString::fromLatin1(kChordBoxTexts[slot]), m_header->GetWidget());
        box->setGeometry(kChordBoxRects[slot]);
        box->setFont(small);
        box->setFocusPolicy(Qt::NoFocus);
        const int16_t id = slot == 0 ? kGuitarBox : slot == 1 ? kBassOnBottomBox : kTextOnlyBox;
        // Qt sends clicked for the user's clicks but not for setChecked, so SetBoxChecked can tick
        // a box without calling OnCheckBox.
        QObject::connect(box, &QCheckBox::clicked, [this, id] { OnCheckBox(id); });
        box->show();
        m_boxes[slot] = box;
    }
    // Comes after the loops because it shows or hides two choosers and the text box and ticks the
    // guitar box, all of which must exist.
    SetGuitarMode(gChordGuitarFrames);
    if (m_list)
        m_list->Relayout();
    SetTrackLimits();
    return true;
}

CWnd* CChordWnd::CreateView()
{
    m_listOwned = std::make_unique<CChordView>();
    const QRect client = GetClientRect();
    if (!m_listOwned->Create(this, QRect(0, kListTop, std::max(1, client.width()),
                                         std::max(1, client.height() - kListTop)))) {
        m_listOwned.reset();
        return nullptr;
    }
    m_list = m_listOwned.get();
    return m_list;
}

void CChordWnd::Show()
{
    if (m_list)
        m_list->Relayout();
    SetTrackLimits();
    CFloatWnd::Show();
}

void CChordWnd::Hide()
{
    CFloatWnd::Hide();
}

void CChordWnd::SizeView(int cx, int cy)
{
    CFloatWnd::SizeView(cx, cy);
    if (m_list)
        m_list->Relayout();
    SetTrackLimits();
}

void CChordWnd::SetTrackLimits()
{
    CFloatWnd::SetTrackLimits();
    if (!m_list)
        return;
    const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Room for four columns and three rows plus two scroll bar widths. With a 15 pixel bar, cells
    // of 80 x 30 give 4 * 80 + 30 = 350 by 60 + 90 + 30 + 4 = 184; guitar cells of 50 x 50 give
    // 230 by 244.
    const int width = 4 * m_list->GetCellWidth() + 2 * bar;
    const int height = kHeaderHeight + 3 * m_list->GetCellHeight() + 2 * bar + 4;
    m_trackLimits.setLeft(width);
    m_trackLimits.setTop(height);
    if (QWidget* window = GetBarWidget() ? GetBarWidget()->window() : nullptr;
        window && window != GetBarWidget())
        window->setMinimumSize(width, height);
}

CTonePane* CChordWnd::GetPane(int16_t pane) const
{
    const int slot = ChordPaneSlot(pane);
    return slot >= 0 ? m_panes[slot].get() : nullptr;
}

QCheckBox* CChordWnd::Box(int16_t id) const
{
    const int slot = ChordBoxSlot(id);
    return slot >= 0 ? m_boxes[slot] : nullptr;
}

bool CChordWnd::IsBoxChecked(int16_t id) const
{
    const QCheckBox* box = Box(id);
    return box && box->isChecked();
}

void CChordWnd::SetBoxChecked(int16_t id, bool on)
{
    if (QCheckBox* box = Box(id))
        box->setChecked(on);
}

int16_t CChordWnd::GetPaneValue(int16_t pane) const
{
    const int slot = ChordPaneSlot(pane);
    return slot >= 0 ? m_values[slot] : int16_t(0);
}

std::string CChordWnd::PitchLabel(int choice) const
{
    int letter = 0, accidental = 0;
    GetPaneChoice(choice, letter, accidental);
    char text[CPitchSpeller::kNameMax] = "";
    CPitchSpeller::FormatName(int16_t(letter), int16_t(accidental), gPreferences.noteNames, text);
    return text;
}

void CChordWnd::SetPaneLabel(int16_t pane)
{
    CTonePane* chooser = GetPane(pane);
    if (!chooser)
        return;
    const int16_t value = GetPaneValue(pane);
    std::string label;
    if (pane == kRootPane || pane == kBassPane) {
        label = PitchLabel(value);
    } else if (pane == kTuningPane) {
        const CGuitarLib* guitar = ChordGuitarLib();
        const TTuning* tuning = guitar ? guitar->GetTuning(value) : nullptr;
        // The name may fill its array with no closing zero, so its length is bounded by the
        // array's size.
        if (tuning)
            label.assign(tuning->name, strnlen(tuning->name, sizeof tuning->name));
    } else {
        label = CGuitarLib::GetSuffixTypeName(value);
    }
    chooser->SetChoice(value, label.c_str());
}

void CChordWnd::PrepareMenu(int16_t pane, CPopupMenu& menu) const
{
    if (pane == kRootPane || pane == kBassPane) {
        for (int choice = 0; choice < kPitchChoices; ++choice)
            menu.SetItemText(choice, PitchLabel(choice).c_str());
    } else if (pane == kTuningPane) {
        // The tuning menu is emptied and filled from the guitar library, so that an item's
        // position is the tuning's index, the value SetPaneChoice takes. Items move up as item 0
        // is deleted, hence the fixed position. With no library the menu stays empty.
        while (menu.GetItemCount() > 0)
            menu.DeleteItem(0);
        if (const CGuitarLib* guitar = ChordGuitarLib())
            for (int n = 0; n < guitar->GetTuningCount(); ++n) {
                const TTuning* tuning = guitar->GetTuning(n);
                const std::string name(tuning->name, strnlen(tuning->name, sizeof tuning->name));
                menu.InsertItem(n, name.c_str());
            }
    }
}

// Takes a value that may have run one step past either end and wraps it: for pitches -1 becomes 16
// and 17 becomes 0, for suffixes 13 becomes 0. The stepping keys therefore pass the current value
// plus or minus one unchecked. An unknown pane, or a tuning when there are none, returns early and
// publishes nothing.
void CChordWnd::SetPaneChoice(int16_t pane, int16_t choice)
{
    switch (pane) {
    case kRootPane: {
        // Choosing a root makes the bass the same.
        const int16_t c = int16_t((choice + kPitchChoices) % kPitchChoices);
        m_values[0] = m_values[1] = c;
        SetPaneLabel(kRootPane);
        SetPaneLabel(kBassPane);
        break;
    }
    case kBassPane:
        m_values[1] = int16_t((choice + kPitchChoices) % kPitchChoices);
        SetPaneLabel(kBassPane);
        break;
    case kTuningPane: {
        const CGuitarLib* guitar = ChordGuitarLib();
        const int n = guitar ? guitar->GetTuningCount() : 0;
        if (n <= 0)
            return; // no tuning to choose
        // The double remainder brings a negative choice into range however large: with 5 tunings,
        // -7 % 5 is -2, plus 5 is 3. The return above keeps n from being zero here.
        m_values[2] = int16_t(((choice % n) + n) % n);
        SetPaneLabel(kTuningPane);
        break;
    }
    case kSuffixPane:
        m_values[3] = int16_t((choice + kSuffixChoices) % kSuffixChoices);
        SetPaneLabel(kSuffixPane);
        // The cell has to change before Update runs below, because StoreChordChoice takes the
        // chord type from the current cell. In guitar mode the suffix decides which frames are
        // offered instead.
        if (!gChordGuitarFrames)
            SelectSuffixCell();
        break;
    default:
        return;
    }
    if (gChordGuitarFrames)
        StoreChordChoice();
    Update(kHintChoiceChanged);
    if (gChordGuitarFrames && m_list) {
        m_list->Relayout();
        m_list->InvalidateRect(nullptr, true);
    }
}

// Finds the cell by its notes, not by its name: the mask built over root 0 is compared with each
// cell's chord type, and the first match is selected and scrolled into view. With no match the
// current cell stays as it is.
void CChordWnd::SelectSuffixCell()
{
    CLibraries* libraries = CLibraries::Get();
    if (!libraries || !m_list)
        return;
    const TChordSuffixNotes& suffix = kChordSuffixNotes[m_values[3]];
    const uint16_t mask = CChordLib::MakeMask(0, suffix.notes, suffix.count);
    for (int cell = 0; cell < m_list->GetCount(); ++cell) {
        const CSuffix* chord = libraries->Chord().GetSuffix(m_list->GetLibraryIndex(cell));
        if (chord && chord->GetChordType() == mask) {
            m_list->Select(cell, true);
            return;
        }
    }
}

void CChordWnd::SetGuitarMode(bool on)
{
    gChordGuitarFrames = on;
    for (int16_t pane : {kSuffixPane, kTuningPane})
        if (CTonePane* chooser = GetPane(pane))
            chooser->ShowWindow(on);
    if (QCheckBox* box = Box(kTextOnlyBox))
        box->setVisible(on);
    SetBoxChecked(kGuitarBox, on);
    m_chordRect = on ? kChordGuitarRect : kChordGuitarRect.translated(-kChordRectShift, 0);
    if (m_list) {
        // A cell number means another chord or frame in the other mode and could lie beyond the
        // new count, so the first cell is made current before the layout.
        m_list->SetCurrentCell(0);
        m_list->Relayout();
    }
    if (m_header)
        m_header->InvalidateRect(nullptr, true);
    SetTrackLimits();
}

void CChordWnd::OnCheckBox(int16_t id)
{
    // The keyboard goes back to the score.
    GetViewHost().RestoreFocus();
    const bool checked = IsBoxChecked(kGuitarBox);
    if (id == kGuitarBox && checked != gChordGuitarFrames)
        SetGuitarMode(checked);
    else
        Update(kHintChoiceChanged);
}

void CChordWnd::StoreChordChoice()
{
    TChordChoice choice;
    GetPaneChoice(m_values[0], choice.rootLetter, choice.rootAccidental);
    // Compares choices, not sounding pitches: root 1, C sharp, with bass 2, D flat, counts as a
    // chord with its own bass.
    if (m_values[1] != m_values[0]) {
        GetPaneChoice(m_values[1], choice.bassLetter, choice.bassAccidental);
        choice.hasBass = true;
    }
    choice.bassOnBottom = IsBoxChecked(kBassOnBottomBox);
    choice.textOnly = IsBoxChecked(kTextOnlyBox);
    if (m_list) {
        choice.chordType = m_list->GetCurrentChordType();
        if (gChordGuitarFrames)
            choice.frame = m_list->GetLibraryIndex(m_list->GetCurrent());
    }
    m_choice = choice;
    PublishChoice();
}

void CChordWnd::PublishChoice() const
{
    // The chord tool places what the palette shows: a symbol of the chosen chord, or in guitar
    // mode the chosen frame (found again in the guitar library by its bytes).
    TChordEntry entry{};
    entry.root = uint8_t(m_choice.rootLetter);
    entry.rootAccidental = uint8_t(m_choice.rootAccidental);
    entry.hasBass = m_choice.hasBass;
    // With no bass the root is repeated, so the -1 defaults of m_choice do not reach the unsigned
    // fields as 255.
    entry.bass = uint8_t(m_choice.hasBass ? m_choice.bassLetter : m_choice.rootLetter);
    entry.bassAccidental =
        uint8_t(m_choice.hasBass ? m_choice.bassAccidental : m_choice.rootAccidental);
    entry.bassOnBottom = m_choice.bassOnBottom;
    entry.textOnly = m_choice.textOnly;
    entry.mask = m_choice.chordType;
    entry.guitarFrames = gChordGuitarFrames;
    entry.chosen = 1;
    if (gChordGuitarFrames) {
        CLibraries* libraries = CLibraries::Get();
        const CGuitarFrame* frame = libraries && m_choice.frame >= 0
                                        ? libraries->Guitar().GetFrame(m_choice.frame)
                                        : nullptr;
        if (!frame) {
            entry.chosen = 0;
        } else {
            entry.frameIndex = int16_t(m_choice.frame);
            entry.frameRoot = frame->Rec().root;
            entry.frameSuffix = frame->Rec().suffix;
            entry.frameBass = frame->Rec().bass;
            entry.frameTuning = frame->Rec().tuning;
        }
    }
    gChordEntry = entry;
}

// SetPaneChoice calls back here with kHintChoiceChanged, a branch that stores and repaints but
// sets no pane, so the calls end after one level.
void CChordWnd::Update(int hint)
{
    if (hint == kCmdScoreChanged) {
        SetPaneChoice(kRootPane, m_values[0]);
        SetPaneChoice(kBassPane, m_values[1]);
        if (m_list) {
            m_list->Relayout();
            m_list->InvalidateRect(nullptr, true);
        }
        SetTrackLimits();
        if (m_header)
            m_header->InvalidateRect(nullptr, true);
    } else if (hint == kHintChoiceChanged) {
        StoreChordChoice();
        if (m_header)
            m_header->InvalidateRect(nullptr, true);
    }
}

void CChordWnd::OnKey(UINT code, UINT)
{
    HandleKey(int(code), IsShiftDown());
}

bool CChordWnd::HandleKey(int code, bool shift)
{
    if (gTransportState.load() != 0 || !IsVisible())
        return false;
    // toupper is defined only for unsigned char values and EOF, so other codes pass unchanged.
    // Letters lose their case here, which is why Shift arrives separately.
    int key = code >= 0 && code < 256 ? std::toupper(code) : code;
    if (key == '[' || key == '{')
        key = kChordKeyLeft;
    else if (key == ']' || key == '}')
        key = kChordKeyRight;
    GetViewHost().SelectPaletteButton(kToolIdChords, 0);
    const int16_t pitchPane = m_pitchPane;
    switch (key) {
    case kChordKeyLeft:
    case kChordKeyRight:
    case kChordKeyUp:
    case kChordKeyDown: {
        if (!m_list)
            return false;
        // Up and down step by a whole row: with 4 columns, up from cell 6 gives 2. Left from the
        // first column goes to the end of the row above, since cells are numbered row after row. A
        // step past either end is refused, not wrapped.
        const int step = key == kChordKeyLeft    ? -1
                         : key == kChordKeyRight ? 1
                         : key == kChordKeyUp    ? -m_list->GetColumns()
                                                 : m_list->GetColumns();
        const int cell = m_list->GetCurrent() + step;
        if (cell < 0 || cell >= m_list->GetCount())
            return false;
        m_list->Select(cell, true);
        Update(kHintChoiceChanged);
        break;
    }
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'E':
    case 'F':
    case 'G':
    case 'H': {
        int16_t choice = kChordLetterChoices[key - 'A'];
        // Letters become menu choices through the table, so B and H both give 16, B natural. In
        // the "B = H" style B gives 15, B flat, and H keeps 16.
        if (key == 'B' && gPreferences.noteNames == kChordStyleBIsH)
            choice = kChordBFlat;
        // Set for the bass too: it tells + and - to step a pitch rather than the suffix, and 7 to
        // give the plain seventh.
        m_lastPane = kRootPane;
        if (shift) {
            m_pitchPane = kBassPane;
            SetPaneChoice(kBassPane, choice);
        } else {
            if (gChordGuitarFrames)
                SetPaneChoice(kSuffixPane, kMajor);
            m_pitchPane = kRootPane;
            SetPaneChoice(kRootPane, choice);
        }
        break;
    }
    case '#':
    case 'S':
    case 'W':
        if (gChordGuitarFrames)
            SetPaneChoice(kSuffixPane, kMajor);
        SetPaneChoice(pitchPane, int16_t(GetPaneValue(pitchPane) + (key == 'W' ? -1 : 1)));
        break;
    case '+':
    case '-': {
        const int step = key == '+' ? 1 : -1;
        if (m_lastPane == kRootPane)
            SetPaneChoice(pitchPane, int16_t(GetPaneValue(pitchPane) + step));
        else
            SetPaneChoice(kSuffixPane, int16_t(GetPaneValue(kSuffixPane) + step));
        break;
    }
    case 'M':
        m_lastPane = kSuffixPane;
        m_minor = !shift;
        SetPaneChoice(kSuffixPane, shift ? kMajor : kMinor);
        break;
    case '6':
        // Follows m_minor, which M sets, Shift+M clears and a letter leaves alone.
        SetPaneChoice(kSuffixPane, m_minor ? kMinorSixth : kSixth);
        break;
    case '7':
        // Depends on what came before: C then 7 gives the seventh, and a second 7 gives the major
        // seventh, or the minor seventh if m_minor is set. M then 7 gives the minor seventh at
        // once.
        SetPaneChoice(kSuffixPane, m_lastPane == kRootPane ? kSeventh
                                   : m_minor               ? kMinorSeventh
                                                           : kMajorSeventh);
        m_lastPane = kSuffixPane;
        break;
    case '9':
        SetPaneChoice(kSuffixPane, kNinth);
        m_lastPane = kSuffixPane;
        break;
    default:
        return false;
    }
    m_lastKey = key;
    return true;
}
