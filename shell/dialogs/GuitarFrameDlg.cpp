/*
 * Edits guitar chord frames in two modes: the guitar library through Edit, or one frame of a score
 * through EditFrame, which sets m_scoreFrame. Both modes work on a private copy, m_record, seen
 * through m_frame. The chord boxes and fretboard clicks change that copy; InsertFrame writes it to
 * the library, and EditFrame writes it to the score after OK. m_matches lists the library indexes
 * of the frames with the working frame's chord and tuning, so FindMatches has to run again
 * whenever entries are added, moved or deleted. m_selected is a position in m_matches, not a
 * library index, and -1 means none.
 */
#include "shell/dialogs/GuitarFrameDlg.h"

#include "foundation/Input.h"
#include "libraries/GuitarLib.h"
#include "libraries/Libraries.h"
#include "model/KindRegistry.h"
#include "model/Score.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "platform/ui/MouseState.h"
#include "resources/CommandIds.h"
#include "shell/ChordWnd.h"

#include <QLabel>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int kGuitarFrets = 24;        // fret choices "1"-"24"
// Zoom and spacing belong together: DrawPanel draws with the zoom while FretboardCell finds clicks
// with the spacing, so changing one alone would make clicks miss the drawn strings.
constexpr int kGuitarBoardZoom = 400;   // percent
constexpr int kGuitarBoardSpacing = 20; // pixels between strings and frets at 400 %
constexpr int kGuitarBoardRows = 6;     // the marks row and frets 1-5
constexpr int kGuitarBoardAbove = 60;   // pixels from the first row's top to the centre
constexpr int kGuitarBrowserZoom = 120; // percent
constexpr int kGuitarBrowserColumns = 5;
constexpr int kGuitarBrowserDx = 60;
constexpr int kGuitarBrowserDy = 58;
constexpr int kGuitarBrowserLeft = 30;
constexpr int kGuitarBrowserTop = 50;
constexpr int kGuitarCellHalfWidth = 18;
constexpr int kGuitarCellHeight = 30;
constexpr int kGuitarNameMax = 14; // characters of the name field
constexpr int kGuitarMinFretsShown = 4;
constexpr int16_t kGuitarKeyCopy = 3;
constexpr int16_t kGuitarKeyPaste = 22;
constexpr int16_t kGuitarKeyLeft = 28;
constexpr int16_t kGuitarKeyRight = 29;
// The spelling boxes by quality: major, minor, diminished, augmented.
constexpr int16_t kGuitarSpellingBoxes[4] = {
    CGuitarFrameDlg::kMajorSpelling, CGuitarFrameDlg::kMinorSpelling, CGuitarFrameDlg::kDimSpelling,
    CGuitarFrameDlg::kAugSpelling};

alignas(8) unsigned char gGuitarClipboardRecord[CGuitarFrame::kLength] = {};

// Builds an empty frame inside the given bytes, which must outlive the returned reference. Zeroing
// and setting the length come first because the item is constructed on that record. InitControls
// and ChordChanged call this again on m_record and go on using m_frame, which refers to the same
// storage.
CGuitarFrame& GuitarMakeFrame(unsigned char* record)
{
    std::memset(record, 0, CGuitarFrame::kLength);
    reinterpret_cast<TScoreItemRec*>(record)->length = CGuitarFrame::kLength;
    CScoreItem* item = ConstructItemOfKind(CGuitarFrame::kKind, record);
    item->Clear();
    return item->As<CGuitarFrame>();
}

RECT GuitarRect(const QRect& rect)
{
    // QRect::right() is left + width - 1, while RECT's right edge is exclusive, so the edges are
    // computed: left 10 and width 50 give 60, not 59.
    return RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

} // namespace

// The frame is built on the first call and shared by all later dialogs of the run.
CGuitarFrame& CGuitarFrameDlg::GetClipboard()
{
    static CGuitarFrame& clipboard = GuitarMakeFrame(gGuitarClipboardRecord);
    return clipboard;
}

CGuitarFrameDlg::CGuitarFrameDlg() : m_frame(&GuitarMakeFrame(m_record)) {}

CGuitarLib* CGuitarFrameDlg::Library() const
{
    CLibraries* libraries = CLibraries::Get();
    return libraries ? &libraries->Guitar() : nullptr;
}

bool CGuitarFrameDlg::Edit()
{
    CLibraries* libraries = CLibraries::Get();
    if (!libraries)
        return false;
    CGuitarFrameDlg dialog;
    if (!RunLibraryDialog(dialog, libraries->Guitar(), kTemplateId,
                          libraries->GetFile(CLibraries::kGuitar)))
        return false;
    // The library's frame font becomes the program's current one and that of new scores only after
    // OK; a cancelled dialog returns before this.
    gFrameTextFont = libraries->Guitar().GetFrameFont();
    gNewScoreTextStyles.guitarFrame = gFrameTextFont;
    // The chord palette shows the frames as they are now.
    if (CChordWnd* palette = CChordWnd::Get())
        palette->Update(kCmdScoreChanged);
    return true;
}

// The score's frame stays untouched until OK, when the whole record is copied over it. Fields
// without a control here, such as nameOnly, survive because InitControls filled m_record from the
// same frame.
bool CGuitarFrameDlg::EditFrame(CGuitarFrame& frame)
{
    CGuitarFrameDlg dialog;
    dialog.m_scoreFrame = &frame;
    if (!dialog.RunModal(kTemplateId))
        return false;
    dialog.UpdateFromControls();
    std::memcpy(&frame.Rec(), dialog.m_record, CGuitarFrame::kLength);
    return true;
}

// Copies the raw record and then sets its length, so m_record states kLength whatever length the
// source had. The source must have kLength readable bytes.
void CGuitarFrameDlg::CopyIntoFrame(const CGuitarFrame& source)
{
    std::memcpy(m_record, &source, CGuitarFrame::kLength);
    reinterpret_cast<TScoreItemRec*>(m_record)->length = CGuitarFrame::kLength;
}

void CGuitarFrameDlg::InitControls()
{
    CGuitarLib* library = Library();
    for (int16_t id : {kRoot, kBass})
        for (int n = 0; n < CGuitarFrame::kRootCodeCount; ++n)
            AddComboString(id, CGuitarLib::GetRootName(n));
    for (int n = 0; n < CGuitarLib::kSuffixTypes; ++n)
        AddComboString(kSuffix, CGuitarLib::GetSuffixTypeName(n));
    if (library)
        for (int n = 0; n < library->GetTuningCount(); ++n) {
            const TTuning* tuning = library->GetTuning(n);
            // strnlen stops at the end of the field, since a name that fills it may have no
            // terminating zero.
            AddComboString(
                kTuning,
                std::string(tuning->name, strnlen(tuning->name, sizeof tuning->name)).c_str());
        }
    for (int n = 1; n <= kGuitarFrets; ++n)
        AddComboString(kFret, std::to_string(n).c_str());
    for (int type = 0; type < 4; ++type) {
        for (const char* text : CGuitarLib::GetSpellingTexts(type))
            AddComboString(kGuitarSpellingBoxes[type], text);
        SetComboSel(kGuitarSpellingBoxes[type], int16_t(library ? library->GetSpelling(type) : 0));
    }
    // With a score's frame the items that manage the library are hidden, and its own chord is set
    // in the boxes. Otherwise the dialog starts from the library's first frame, or from an empty
    // one if there is none.
    if (m_scoreFrame) {
        CopyIntoFrame(*m_scoreFrame);
        for (int16_t id : {kInsert, kReplace, kFrameName, kFont, kBin, kSave, kSaveAs, kName})
            HideItem(id);
    } else {
        GuitarMakeFrame(m_record);
        if (library && library->GetCount() > 0)
            if (const CGuitarFrame* first = library->GetFrame(0))
                CopyIntoFrame(*first);
    }
    const TGuitarFrameRec& rec = m_frame->Rec();
    SetComboSel(kRoot, m_scoreFrame ? rec.root : 0);
    SetComboSel(kSuffix, m_scoreFrame ? rec.suffix : 0);
    SetComboSel(kBass, m_scoreFrame ? rec.bass : 0);
    SetComboSel(kTuning, m_scoreFrame ? rec.tuning : 0);
    // The clipboard starts as the frame shown on opening, so a paste before any copy brings that
    // frame back. A copy from an earlier dialog is replaced here.
    std::memcpy(static_cast<void*>(&GetClipboard()), m_record, CGuitarFrame::kLength);
    if (auto* help = qobject_cast<QLabel*>(GetDlgItem(kHelpText)))
        help->setWordWrap(true);
    AddPanel(kBrowser, 1);
    AddPanel(kFretboard, 1);
    AddPanel(kBin, 0);
    FindMatches();
    m_selected = -1;
    // A match is selected only if its whole record, name included, equals the working frame byte
    // for byte. The loop does not stop at a hit, so the last of several duplicates wins.
    for (std::size_t n = 0; n < m_matches.size(); ++n)
        if (library && library->GetFrame(m_matches[n]) &&
            std::memcmp(library->GetFrame(m_matches[n]), m_record, CGuitarFrame::kLength) == 0)
            m_selected = int(n);
    OnControl(kRefresh);
    ShowFrame();
}

// Shows the working frame's name, first fret and drawings. The root, suffix, bass and tuning boxes
// are left alone, which pasting relies on.
void CGuitarFrameDlg::ShowFrame()
{
    SetText(kFrameName, m_frame->GetSuffix().c_str());
    // The first fret is stored as the box's index: 0 shows "1" and 4 shows "5". The limit of 23 is
    // the index of the last choice, "24".
    SetComboSel(kFret, int16_t(std::min<int>(m_frame->GetFirstFret(), kGuitarFrets - 1)));
    RedrawPanel(kFretboard);
    RedrawPanel(kBrowser);
}

// The indexes come out in ascending library order. m_selected is not adjusted, so a caller that
// changed the library must set it to fit the new list.
void CGuitarFrameDlg::FindMatches()
{
    m_matches.clear();
    CGuitarLib* library = Library();
    if (!library)
        return;
    const TGuitarFrameRec& rec = m_frame->Rec();
    for (int n = 0; n < library->GetCount(); ++n)
        if (const CGuitarFrame* frame = library->GetFrame(n)) {
            const TGuitarFrameRec& other = frame->Rec();
            if (other.root == rec.root && other.suffix == rec.suffix && other.bass == rec.bass &&
                other.tuning == rec.tuning)
                m_matches.push_back(n);
        }
}

// The working frame is replaced either way, by the first match or by an empty frame for the new
// chord, so marks that were not inserted or replaced into the library are lost.
void CGuitarFrameDlg::ChordChanged()
{
    TGuitarFrameRec& rec = m_frame->Rec();
    // A box without a selection may return -1, which would become 255 in a uint8_t; max turns it
    // into 0.
    rec.root = uint8_t(std::max<int>(0, GetComboSel(kRoot)));
    rec.suffix = uint8_t(std::max<int>(0, GetComboSel(kSuffix)));
    rec.bass = uint8_t(std::max<int>(0, GetComboSel(kBass)));
    rec.tuning = uint8_t(std::max<int>(0, GetComboSel(kTuning)));
    FindMatches();
    CGuitarLib* library = Library();
    if (m_matches.empty() || !library) {
        m_selected = -1;
        // This must be a copy and not a reference: rec refers to the bytes that GuitarMakeFrame
        // clears on the next line.
        const TGuitarFrameRec chord = rec;
        GuitarMakeFrame(m_record);
        TGuitarFrameRec& cleared = m_frame->Rec();
        cleared.root = chord.root;
        cleared.suffix = chord.suffix;
        cleared.bass = chord.bass;
        cleared.tuning = chord.tuning;
        cleared.firstFret = 0;
        if (library) {
            m_frame->SetSuffix(
                library->MakeFrameName(chord.root, chord.suffix, chord.bass).c_str());
            // A new chord has as many strings as its tuning (after a change of tuning, and also
            // after a change of chord, where the cleared frame would otherwise have six).
            if (const TTuning* tuning = library->GetTuning(chord.tuning))
                m_frame->SetStringCount(tuning->stringCount);
        }
    } else {
        SelectMatch(0);
        return;
    }
    ShowFrame();
}

// The match is a position in m_matches. One outside the list is ignored, and otherwise the
// library's frame is copied, so later edits do not reach the library until it is inserted or
// replaced.
void CGuitarFrameDlg::SelectMatch(int match)
{
    CGuitarLib* library = Library();
    if (!library || match < 0 || match >= int(m_matches.size()))
        return;
    if (const CGuitarFrame* frame = library->GetFrame(m_matches[std::size_t(match)])) {
        CopyIntoFrame(*frame);
        m_selected = match;
    }
    ShowFrame();
}

// Shows at least four frets and more only if a string needs them: strings at 2, 5 and 3 give 5,
// strings at 1, 3 and 2 give 4.
void CGuitarFrameDlg::SetFretsShown()
{
    int highest = kGuitarMinFretsShown;
    for (int k = 0; k < m_frame->GetDrawnStrings(); ++k)
        highest = std::max(highest, m_frame->GetStringFret(k));
    m_frame->SetFretCount(highest);
}

// Brings the working frame up to date before it is stored or clicked. The name is cut to 14
// characters and is skipped for a score's frame, whose name field is hidden. The fret count and
// the mask come last because they follow from the frame's other contents.
void CGuitarFrameDlg::UpdateFromControls()
{
    char name[64] = "";
    GetText(kFrameName, name, sizeof name);
    name[kGuitarNameMax] = '\0';
    if (!m_scoreFrame)
        m_frame->SetSuffix(name);
    TGuitarFrameRec& rec = m_frame->Rec();
    rec.root = uint8_t(std::max<int>(0, GetComboSel(kRoot)));
    rec.suffix = uint8_t(std::max<int>(0, GetComboSel(kSuffix)));
    rec.bass = uint8_t(std::max<int>(0, GetComboSel(kBass)));
    rec.tuning = uint8_t(std::max<int>(0, GetComboSel(kTuning)));
    rec.firstFret = uint8_t(std::max<int>(0, GetComboSel(kFret)));
    SetFretsShown();
    if (CGuitarLib* library = Library())
        library->ComputeFrameMask(*m_frame);
}

void CGuitarFrameDlg::InsertFrame(bool replace)
{
    CGuitarLib* library = Library();
    if (!library || int(m_matches.size()) >= kMaxMatches)
        return;
    UpdateFromControls();
    if (replace) {
        if (m_selected < 0)
            return;
        library->SetEntry(m_matches[std::size_t(m_selected)], m_record);
    } else if (m_selected >= 0) {
        // The new frame goes right behind the selected one. With matches 3, 7, 12 and position 1
        // selected, it is inserted at library index 8; the list becomes 3, 7, 8, 13 and position 2
        // is the new frame.
        library->InsertEntry(m_matches[std::size_t(m_selected)] + 1, m_record);
        ++m_selected;
    } else {
        // An appended frame has the highest library index, so after the search it is the last
        // match.
        library->AppendEntry(m_record);
        library->SetModified(true);
        FindMatches();
        m_selected = int(m_matches.size()) - 1;
    }
    FindMatches();
    RedrawPanel(kBrowser);
}

// Row 0 is the marks row and frets start at row 1. With six strings the first lies 50 pixels left
// of the centre; row 0 is centred 50 pixels above the middle and row 1 30 pixels above it.
QPoint CGuitarFrameDlg::FretboardCellCentre(int string, int row) const
{
    const QRect board = GetItemRect(kFretboard);
    const QPoint centre = board.center();
    const int strings = m_frame->GetDrawnStrings();
    const int left = centre.x() - (std::max(strings - 1, 0) * kGuitarBoardSpacing) / 2;
    return QPoint(left + string * kGuitarBoardSpacing, centre.y() - kGuitarBoardAbove +
                                                           row * kGuitarBoardSpacing +
                                                           kGuitarBoardSpacing / 2);
}

// The reverse of FretboardCellCentre: each cell reaches 10 pixels around its centre. When the
// result is false, string and row may be unset or beyond the board, so they must not be used.
bool CGuitarFrameDlg::FretboardCell(QPoint point, int& string, int& row) const
{
    const QPoint first = FretboardCellCentre(0, 0);
    const int dx = point.x() - first.x() + kGuitarBoardSpacing / 2;
    const int dy = point.y() - first.y() + kGuitarBoardSpacing / 2;
    // This has to be tested before dividing, since -5 / 20 is 0 in C++ and would count as the
    // first string or row.
    if (dx < 0 || dy < 0)
        return false;
    string = dx / kGuitarBoardSpacing;
    row = dy / kGuitarBoardSpacing;
    return string < m_frame->GetDrawnStrings() && row < kGuitarBoardRows;
}

void CGuitarFrameDlg::ClickFretboard(QPoint point, bool shift)
{
    int string = 0, row = 0;
    if (!FretboardCell(point, string, row)) {
        if (CGuitarLib* library = Library())
            library->ComputeFrameMask(*m_frame);
        return;
    }
    TGuitarFrameRec& rec = m_frame->Rec();
    if (row == 0) {
        // The top row turns the string's mark over: open, muted, none.
        const int fret = m_frame->GetStringFret(string);
        const int mark = fret == kMarkOpen    ? kMarkMuted
                         : fret == kMarkMuted ? kMarkNone
                                              : kMarkOpen;
        rec.frets[string] = uint8_t(mark + CGuitarFrame::kFretBias);
    } else {
        // The row is stored as it is, counted from the first fret shown: a click in row 3 stores 3
        // plus the bias, whatever firstFret is. Shift also records the row as the string's barre,
        // and a plain click removes it.
        rec.frets[string] = uint8_t(row + CGuitarFrame::kFretBias);
        rec.barres[string] = shift ? uint8_t(row) : uint8_t(0);
    }
    SetFretsShown();
    if (CGuitarLib* library = Library())
        library->ComputeFrameMask(*m_frame);
    RedrawPanel(kFretboard);
}

// Drawing, clicking and dropping share this cell, so they agree on where a match is. Match 7 is in
// column 2 of row 1: its x is left + 30 + 120, its bottom is top + 50 + 58, and the cell reaches
// 18 pixels to each side and 30 up.
QRect CGuitarFrameDlg::MatchCell(int match) const
{
    const QRect browser = GetItemRect(kBrowser);
    const int x =
        browser.left() + kGuitarBrowserLeft + (match % kGuitarBrowserColumns) * kGuitarBrowserDx;
    const int y =
        browser.top() + kGuitarBrowserTop + (match / kGuitarBrowserColumns) * kGuitarBrowserDy;
    return QRect(QPoint(x - kGuitarCellHalfWidth, y - kGuitarCellHeight),
                 QPoint(x + kGuitarCellHalfWidth, y));
}

void CGuitarFrameDlg::MoveMatch(int match, int target)
{
    CGuitarLib* library = Library();
    const int count = int(m_matches.size());
    if (!library || match < 0 || match >= count || target < 0 || target >= count)
        return;
    if (match == target) {
        SelectMatch(match);
        return;
    }
    const int from = m_matches[std::size_t(match)];
    const int to = m_matches[std::size_t(target)];
    // The frame is copied out before its entry is deleted, and m_record carries it to the new
    // place. This also makes it the working frame.
    if (const CGuitarFrame* frame = library->GetFrame(from))
        CopyIntoFrame(*frame);
    library->DeleteEntry(from);
    // The target index needs no correction for the deletion. Moving the first of 3, 7, 12 to the
    // second place deletes 3, so the old 7 becomes 6, and inserting at 7 gives 6, 7, 12 with the
    // moved frame second.
    library->InsertEntry(to, m_record);
    FindMatches();
    m_selected = target;
    ShowFrame();
}

// The working frame is kept, and with nothing selected the next insertion appends it at the
// library's end.
void CGuitarFrameDlg::DeleteMatch(int match)
{
    CGuitarLib* library = Library();
    if (!library || match < 0 || match >= int(m_matches.size()))
        return;
    library->DeleteEntry(m_matches[std::size_t(match)]);
    FindMatches();
    m_selected = -1;
    RedrawPanel(kBrowser);
}

void CGuitarFrameDlg::TrackMatch(int match)
{
    // The match's outline follows the mouse while the button is held, the bin lit while the
    // pointer is over it; where it is released decides.
    const QPoint start = ScreenToClient(CMouseState::GetCursorPos());
    const QRect outline = MatchCell(match);
    QPoint p = start;
    while (CMouseState::IsMouseButtonDown()) {
        p = ScreenToClient(CMouseState::GetCursorPos());
        ShowDragFeedback(outline.translated(p - start), kBin, GetItemRect(kBin).contains(p));
        CMouseState::PumpFor(15);
    }
    EndDragFeedback(kBin);
    // The last position seen with the button down decides. The drag feedback has ended by now,
    // before the library or the list changes.
    if (GetItemRect(kBin).contains(p)) {
        DeleteMatch(match);
        return;
    }
    // A release on the match's own cell makes MoveMatch select it, so a plain click also comes
    // this way. A release outside the bin and the cells changes nothing.
    for (int target = 0; target < int(m_matches.size()); ++target)
        if (MatchCell(target).contains(p)) {
            MoveMatch(match, target);
            return;
        }
    RedrawPanel(kBrowser);
}

void CGuitarFrameDlg::OnControl(int16_t id)
{
    switch (id) {
    case kRoot:
        // A new root also becomes the bass. It must be set before ChordChanged, which reads both
        // boxes.
        SetComboSel(kBass, GetComboSel(kRoot));
        ChordChanged();
        break;
    case kSuffix:
    case kBass:
        ChordChanged();
        break;
    case kTuning:
        ChordChanged();
        break;
    case kFret:
        m_frame->Rec().firstFret = uint8_t(std::max<int>(0, GetComboSel(kFret)));
        RedrawPanel(kFretboard);
        break;
    case kMajorSpelling:
    case kMinorSpelling:
    case kAugSpelling:
    case kDimSpelling: {
        CGuitarLib* library = Library();
        // These numbers are the positions in kGuitarSpellingBoxes, which InitControls uses with
        // the same order for the spelling texts.
        const int type = id == kMajorSpelling   ? 0
                         : id == kMinorSpelling ? 1
                         : id == kDimSpelling   ? 2
                                                : 3;
        const int index = GetComboSel(id);
        if (!library || index < 0 || index == library->GetSpelling(type))
            break;
        library->Respell(type, index);
        // The working frame is a copy outside the library, so Respell does not reach it; its name
        // is respelled here if its suffix uses this spelling.
        if (CGuitarLib::UsesSpelling(m_frame->Rec().suffix, type))
            m_frame->SetSuffix(CGuitarLib::RespellName(m_frame->GetSuffix(), type, index).c_str());
        ShowFrame();
        break;
    }
    case kFont:
        if (CGuitarLib* library = Library()) {
            TFontSpec font = library->GetFrameFont();
            if (ChooseTextFont(font)) {
                library->SetFrameFont(font);
                library->SetModified(true);
                RedrawPanel(kFretboard);
            }
        }
        break;
    case kInsert:
    case kReplace:
        InsertFrame(id == kReplace);
        break;
    case kFretboard:
        // The boxes are read first, so the click changes a frame that already has the current
        // tuning and first fret.
        UpdateFromControls();
        ClickFretboard(ScreenToClient(CMouseState::GetCursorPos()), IsShiftDown());
        break;
    case kBrowser: {
        const QPoint p = ScreenToClient(CMouseState::GetCursorPos());
        for (int match = 0; match < int(m_matches.size()); ++match)
            if (MatchCell(match).contains(p)) {
                // For a score's frame a press just copies the match. Dragging is left out there,
                // as it can reorder or delete library entries.
                if (m_scoreFrame)
                    SelectMatch(match);
                else
                    TrackMatch(match);
                break;
            }
        break;
    }
    case kRefresh: {
        const std::string text = std::string("Name: ") + GetShownName();
        SetText(kName, text.c_str());
        FindMatches();
        RedrawPanel(kBrowser);
        break;
    }
    default:
        break;
    }
    CLibDlg::OnControl(id);
}

bool CGuitarFrameDlg::OnKey(int16_t code, int16_t flags)
{
    switch (code) {
    case kGuitarKeyCopy:
        std::memcpy(static_cast<void*>(&GetClipboard()), m_record, CGuitarFrame::kLength);
        return true;
    case kGuitarKeyPaste:
        // The pasted shape loses its name but the chord boxes stay, and UpdateFromControls later
        // writes their chord into it. A shape can so be carried to another chord; the library
        // changes only on an insertion or replacement.
        CopyIntoFrame(GetClipboard());
        m_frame->SetSuffix("");
        ShowFrame();
        return true;
    case kGuitarKeyLeft:
    case kGuitarKeyRight: {
        const int count = int(m_matches.size());
        if (count == 0)
            return true;
        const int step = code == kGuitarKeyLeft ? -1 : 1;
        // Adding count keeps the sum from going negative, as % would then give a negative result:
        // left from 0 of 5 is (0 - 1 + 5) % 5 = 4. No selection counts as position 0.
        SelectMatch(((m_selected < 0 ? 0 : m_selected) + step + count) % count);
        return true;
    }
    default:
        return CLibDlg::OnKey(code, flags);
    }
}

void CGuitarFrameDlg::DrawPanel(int16_t id)
{
    CArtist* artist = gCurrentArtist;
    CGuitarLib* library = Library();
    if (!artist)
        return;
    const QRect panel = GetItemRect(id);
    if (id == kFretboard) {
        artist->DrawRectOutline(GuitarRect(panel));
        // The flag is cleared while drawing so that the board shows its diagram even for a
        // name-only frame, and then restored so that drawing does not change the record.
        const uint8_t nameOnly = m_frame->Rec().nameOnly;
        m_frame->Rec().nameOnly = 0;
        // The y passed below comes to 40 pixels under the centre: -60 for the top of the marks
        // row, +20 for that row and +80 for four frets.
        const QPoint centre = panel.center();
        // The grid's top lies a row below the marks row.
        m_frame->DrawDiagram(centre.x(),
                             centre.y() - kGuitarBoardAbove + kGuitarBoardSpacing +
                                 4 * kGuitarBoardSpacing,
                             kGuitarBoardZoom, 0, false);
        m_frame->Rec().nameOnly = nameOnly;
    } else if (id == kBrowser) {
        artist->DrawRectOutline(GuitarRect(panel));
        for (int match = 0; library && match < int(m_matches.size()); ++match) {
            CGuitarFrame* frame = library->GetFrame(m_matches[std::size_t(match)]);
            if (!frame)
                continue;
            const QRect cell = MatchCell(match);
            // The highlight is drawn first so that it lies behind the diagram. It reaches 2 pixels
            // beyond the cell, and 8 below it.
            if (match == m_selected)
                artist->FillHighlight(GuitarRect(cell.adjusted(-2, -2, 2, 8)));
            frame->DrawDiagram(cell.center().x(), cell.bottom(), kGuitarBrowserZoom, 0, false);
        }
    } else if (id == kBin) {
        // The bin: a can with its lid.
        const int cx = panel.center().x(), top = panel.top() + 4;
        artist->DrawRect(RECT{cx - 8, top + 4, cx + 8, panel.bottom() - 2});
        artist->DrawLine(cx - 10, top + 2, cx + 10, top + 2);
        for (int x : {cx - 4, cx, cx + 4})
            artist->DrawLine(x, top + 7, x, panel.bottom() - 5);
    }
    // This comes after the panel's own drawing, so the drag feedback lies on top.
    DrawDragFeedback(id, kBin);
}
