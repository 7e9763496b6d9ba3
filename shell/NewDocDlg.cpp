/*
 * Fills the New Score dialog, turns clicks and scrolling into a settings block, and paints the
 * meter and tempo cells itself. OnControl and SetScrollPos write choices to m_settings at once,
 * while the texts, the tempo, the list selections and the start-up box stay in their controls
 * until StoreResult reads them at OK. The painted cells keep no state of their own: a pick changes
 * m_settings and asks for a redraw, and DrawPanel marks the cells stored there. InitControls has
 * to run first, since it gives scoreType the radio-id form that the other methods compare against.
 */
#include "shell/NewDocDlg.h"

#include "foundation/FileLocator.h"
#include "foundation/Strings.h"
#include "model/InstrumentHost.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/Tempo.h"
#include "platform/ui/MouseState.h"
#include "shell/controls/KeySigPreview.h"
#include "editing/Preferences.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

constexpr int16_t kStrTrebleStaff = 2200;
constexpr int16_t kStrBassStaff = 2201;
constexpr int16_t kStrExtension = 3401; // "zin"
constexpr int16_t kStrTemplates = 3504; // "Templates"
// Each width is the number of cells times kCellWidth: 11 x 22 = 242 and 7 x 22 = 154. When a cell
// count changes, its width has to change with it, or the cells no longer fill the panel.
constexpr int kMeterPanelWidth = 242;
constexpr int kTempoPanelWidth = 154;
constexpr int kPanelHeight = 22;
constexpr int kNoKeyPos = 7;

// The music font's characters of the panels.
constexpr int kGlyphCommonTime = 138;
constexpr int kGlyphCutTime = 139;
constexpr int kGlyphDigitZero = 48;
constexpr int kGlyphWholeNote = 65; // then half, quarter, eighth, sixteenth, thirty-second
constexpr int kGlyphDot = 199;

// The eleven standard meters of the meter row (the standard meter numbers 0-10).
struct TMeterCell
{
    int numerator;   // 0: a symbol
    int denominator; // the symbol's character when numerator is 0
};
// The row index is what m_settings.meterCell holds, so the order is part of the dialog's result:
// cell 4 is 4/4 and cell 10 is 12/8.
const TMeterCell kMeterRow[CNewDocDlg::kMeterCells] = {{0, kGlyphCommonTime},
                                                       {0, kGlyphCutTime},
                                                       {2, 4},
                                                       {3, 4},
                                                       {4, 4},
                                                       {5, 4},
                                                       {6, 4},
                                                       {3, 8},
                                                       {6, 8},
                                                       {9, 8},
                                                       {12, 8}};

// The field must have room for kNewScoreTextSize bytes, since all of them are cleared whatever the
// length of the text.
void CopyTitle(char* field, const char* text)
{
    // At most the dialog's field length; the rest of the record's field stays zero.
    std::memset(field, 0, kNewScoreTextSize);
    std::memcpy(field, text, strnlen(text, CNewDocDlg::kTitleChars));
}

} // namespace

CNewDocDlg::CNewDocDlg() = default;

int16_t CNewDocDlg::KeyOfScrollPos(int pos)
{
    pos = std::clamp(pos, 0, 14);
    if (pos == kNoKeyPos)
        return 0;
    // Flats count up to the right and sharps count down from 14 on the left: position 10 gives 3
    // (three flats), position 6 gives 8 (one sharp) and position 0 gives 14 (seven sharps).
    return int16_t(pos > kNoKeyPos ? pos - kNoKeyPos : 14 - pos);
}

std::vector<std::string> CNewDocDlg::ListTemplates(const std::string& folder)
{
    namespace fs = std::filesystem;
    const std::string extension = "." + GetResString(kStrExtension);
    // The error-code overloads keep a missing or unreadable folder from throwing; it simply gives
    // an empty list.
    auto filesOf = [&](const fs::path& dir) {
        std::vector<std::string> names;
        std::error_code error;
        for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
            if (!it->is_regular_file(error))
                continue;
            const std::string name = it->path().filename().string();
            // The name must be longer than the extension, so a file called just ".zin" is not
            // listed with an empty name. The comparison is case-sensitive.
            if (name.size() > extension.size() &&
                name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
                names.push_back(name.substr(0, name.size() - extension.size()));
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    std::vector<std::string> result = filesOf(folder);
    std::vector<std::string> subfolders;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_directory(error))
            subfolders.push_back(it->path().filename().string());
    // Folder iteration has no defined order, so the sub-folders are sorted too. Only one level is
    // searched: folders inside a sub-folder are not entered.
    std::sort(subfolders.begin(), subfolders.end());
    for (const std::string& sub : subfolders)
        for (const std::string& name : filesOf(fs::path(folder) / sub))
            result.push_back(sub + "\\" + name);
    return result;
}

void CNewDocDlg::InitControls()
{
    m_settings.SetDefaults();
    // While the dialog runs, scoreType is a radio id, so this has to come after SetDefaults and
    // before the loop that checks the matching button.
    m_settings.scoreType = kPiano;

    AddPanel(kMeterPanel, 1);
    AddPanel(kTempoNotePanel, 1);
    AttachScrollBar(kKeyPanel, kKeyScroll, 0);
    SetScrollRange(kKeyScroll, 0, 14);
    // The base version is named on purpose: this class's override would go on to compare keys and
    // might refresh the key name and panel in the middle of the set-up.
    CStdDlg::SetScrollPos(kKeyScroll, kNoKeyPos);
    QRect meter = GetItemRect(kMeterPanel);
    SetItemRect(kMeterPanel, QRect(meter.topLeft(), QSize(kMeterPanelWidth, kPanelHeight)));
    QRect tempo = GetItemRect(kTempoNotePanel);
    SetItemRect(kTempoNotePanel, QRect(tempo.topLeft(), QSize(kTempoPanelWidth, kPanelHeight)));

    SetText(kTitle, m_settings.title);
    SetText(kComposer, m_settings.composer);
    SetText(kCopyright, m_settings.copyright);
    SetNumber(kTempo, 0, int16_t(m_settings.tempo), CTempo::kMinTempo, CTempo::kMaxTempo, 0);
    for (int16_t radio = kSingleStaff; radio <= kTemplate; ++radio)
        SetCheck(radio, radio == m_settings.scoreType);
    SetCheck(kShowTempo, m_settings.showTempo);
    SetCheck(kPickup, m_settings.pickup);
    SetCheck(kOpenAtStartup, gPreferences.newScoreAtStartup);
    SetText(kKeyName, GetKeyName(0).c_str());

    ClearCombo(kInstrumentList);
    // The two plain staves are added ahead of the library's instruments and are there even when
    // the library is empty.
    AddComboString(kInstrumentList, GetResString(kStrTrebleStaff).c_str());
    AddComboString(kInstrumentList, GetResString(kStrBassStaff).c_str());
    const IInstrumentHost& library = GetInstrumentHost();
    for (int entry = 0; entry < library.GetInstrumentCount(); ++entry) {
        char name[64] = {};
        if (library.GetInstrumentName(entry, name, int(sizeof name)))
            AddComboString(kInstrumentList, name);
    }
    SetComboSel(kInstrumentList, 0);

    ListReset(kTemplateList);
    std::string folder = gFileLocator.GetProgramFolder();
    folder += "/" + GetResString(kStrTemplates);
    for (const std::string& name : ListTemplates(folder))
        ListAddString(kTemplateList, name.c_str());
    if (ListGetCount(kTemplateList) > 0)
        ListSetCurSel(kTemplateList, 0);
    // Sets the OK button's state for the initial choices without waiting for the first poll.
    OnPoll();
}

void CNewDocDlg::SetScoreType(int16_t radio)
{
    if (radio < kSingleStaff || radio > kTemplate)
        return;
    // Only the previous button is cleared, which is enough because one radio at most is checked;
    // scoreType must therefore still be a radio id here.
    if (m_settings.scoreType != radio)
        SetCheck(int16_t(m_settings.scoreType), 0);
    SetCheck(radio, 1);
    m_settings.scoreType = radio;
}

void CNewDocDlg::OnControl(int16_t id)
{
    switch (id) {
    case kSingleStaff:
    case kPiano:
    case kPianoVoice:
    case kGuitar:
    case kTemplate:
        SetScoreType(id);
        break;
    case kInstrumentList:
        // Using a list also chooses the score type it belongs to, so the radio button need not be
        // clicked first.
        SetScoreType(kSingleStaff);
        break;
    case kTemplateList:
        SetScoreType(kTemplate);
        if (gClickState == 2 && CanAccept()) {
            // The nested call does the whole OK handling, base class included; returning
            // afterwards keeps the list's own id from reaching the base class once the result is
            // stored.
            OnControl(IDOK); // a double click chooses the template and closes
            return;
        }
        break;
    case kMeterPanel:
        PickMeter();
        break;
    case kShowTempo:
        m_settings.showTempo = !m_settings.showTempo;
        break;
    case kPickup:
        m_settings.pickup = !m_settings.pickup;
        break;
    case kTempoNotePanel:
        PickTempoNote();
        break;
    case IDOK:
        if (!CanAccept()) {
            // Nothing to build from: the list that needs a choice stays current.
            m_currentControl = m_settings.scoreType == kTemplate ? kTemplateList : kInstrumentList;
            // Returning here keeps the refused OK from the base class. The check is needed besides
            // the disabled button, because the selection may have changed since the last poll.
            return;
        }
        StoreResult();
        // This has to follow StoreResult, which compares scoreType with the radio ids. Done
        // earlier, guitar (6) would become 3 and be stored as a single staff.
        m_settings.scoreType -= kSingleStaff;
        break;
    default:
        break;
    }
    CStdDlg::OnControl(id);
}

bool CNewDocDlg::CanAccept() const
{
    // Both lists report a negative index when nothing is selected; the other score types need no
    // list choice.
    if (m_settings.scoreType == kSingleStaff)
        return GetComboSel(kInstrumentList) >= 0;
    if (m_settings.scoreType == kTemplate)
        return ListGetCurSel(kTemplateList) >= 0;
    return true;
}

void CNewDocDlg::OnPoll()
{
    EnableItem(IDOK, CanAccept());
}

int CNewDocDlg::CellAt(int16_t panelId, int x, int cells) const
{
    const QRect panel = GetItemRect(panelId);
    // Tested before the division, which rounds towards zero: a point 5 pixels left of the panel
    // would otherwise count as cell 0. Inside, a point 50 pixels from the edge gives 50 / 22 =
    // cell 2.
    if (x < panel.left())
        return -1;
    const int cell = (x - panel.left()) / kCellWidth;
    return cell < cells ? cell : -1;
}

void CNewDocDlg::PickMeter()
{
    const QPoint mouse = ScreenToClient(CMouseState::GetCursorPos());
    const int cell = CellAt(kMeterPanel, mouse.x(), kMeterCells);
    if (cell < 0 || cell == m_settings.meterCell)
        return;
    m_settings.meterCell = cell;
    RedrawPanel(kMeterPanel); // the highlight moves to the new cell
}

void CNewDocDlg::PickTempoNote()
{
    const QPoint mouse = ScreenToClient(CMouseState::GetCursorPos());
    const int cell = CellAt(kTempoNotePanel, mouse.x(), kTempoCells);
    if (cell < 0)
        return;
    // The dot switches on and off independently of the note value, while the six notes exclude
    // each other. Clicking the note already chosen changes nothing and skips the redraw.
    if (cell == kDotCell)
        m_settings.tempoDotted = !m_settings.tempoDotted;
    else if (cell != m_settings.tempoNoteCell)
        m_settings.tempoNoteCell = cell;
    else
        return;
    RedrawPanel(kTempoNotePanel);
}

void CNewDocDlg::SetScrollPos(int16_t id, int16_t pos)
{
    if (id == kKeyScroll) {
        const int16_t key = KeyOfScrollPos(pos);
        // The name and the preview are refreshed only when the key really changes, which spares
        // redraws when the same position is reported again.
        if (key != m_settings.key) {
            m_settings.key = key;
            SetText(kKeyName, GetKeyName(key).c_str());
            RedrawPanel(kKeyPanel);
        }
    }
    // The base class is called for every scroll bar, the key's included, so that the position
    // itself is passed on.
    CStdDlg::SetScrollPos(id, pos);
}

void CNewDocDlg::HighlightCell(int16_t panelId, int cell)
{
    if (cell < 0 || !gCurrentArtist)
        return;
    const QRect panel = GetItemRect(panelId);
    // With the panel's left edge at 100, cell 2 starts at 144 and its square runs from 146 to 165.
    const int left = panel.left() + kCellWidth * cell;
    // The cell's square of 23 pixels, 2 pixels in from each side.
    const RECT square{left + 2, panel.top() + 2, left + 23 - 2, panel.top() + 23 - 2};
    gCurrentArtist->InvertHighlight(square);
}

void CNewDocDlg::DrawPanel(int16_t id)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    const QRect panel = GetItemRect(id);
    if (id == kKeyPanel) {
        DrawKeySigPreview(*this, kKeyPanel, kKeyName, int16_t(m_settings.key));
        return;
    }
    if (id != kMeterPanel && id != kTempoNotePanel) {
        CStdDlg::DrawPanel(id);
        return;
    }
    // Paired with PopFont at the end. The key panel and unknown panels return before this point,
    // and a new early return below it would leave the font pushed.
    artist->PushFont();
    const int middle = panel.top() + panel.height() / 2;
    if (id == kMeterPanel) {
        // Digits of a staff 20 pixels high: numerator on the upper half, denominator below.
        artist->SetMusicFont(20);
        for (int cell = 0; cell < kMeterCells; ++cell) {
            const TMeterCell& meter = kMeterRow[cell];
            const int centre = panel.left() + kCellWidth * cell + kCellWidth / 2;
            // Symbol cells hold a single character, centred on the panel's middle line instead of
            // being split into two halves.
            if (meter.numerator == 0) {
                const int width = artist->GetCharWidth(meter.denominator);
                artist->DrawGlyph(centre - width / 2, middle, meter.denominator);
                continue;
            }
            for (int half = 0; half < 2; ++half) {
                const int value = half == 0 ? meter.numerator : meter.denominator;
                int width = 0;
                // The total width is needed before drawing so that a two-digit numerator is
                // centred as a whole. For 12 this adds the widths of 2 and then 1; the reversed
                // order does not affect the sum.
                for (int v = value; v > 0; v /= 10)
                    width += artist->GetCharWidth(kGlyphDigitZero + v % 10);
                int x = centre - width / 2;
                // Five pixels is a quarter of the 20-pixel staff, so the two numbers are centred
                // on its upper and lower halves.
                const int y = middle + (half == 0 ? -5 : 5);
                const std::string digits = std::to_string(value);
                for (char digit : digits) {
                    const int glyph = kGlyphDigitZero + (digit - '0');
                    artist->DrawGlyph(x, y, glyph);
                    x += artist->GetCharWidth(glyph);
                }
            }
        }
        HighlightCell(kMeterPanel, m_settings.meterCell);
    } else {
        // The six beat notes and the dot, standing on a line near the panel's bottom.
        artist->SetMusicFont(16);
        const int baseline = panel.top() + panel.height() - 5;
        for (int cell = 0; cell < kTempoCells; ++cell) {
            // The note characters follow one another in the font from the whole note on, so cell
            // 2, the quarter note, is 65 + 2 = 67.
            const int glyph = cell == kDotCell ? kGlyphDot : kGlyphWholeNote + cell;
            const int width = artist->GetCharWidth(glyph);
            const int x = panel.left() + kCellWidth * cell + (kCellWidth - width) / 2;
            artist->DrawGlyph(x, cell == kDotCell ? middle : baseline, glyph);
        }
        HighlightCell(kTempoNotePanel, m_settings.tempoNoteCell);
        // The dot is marked in addition to the note, so two cells can be highlighted at once.
        if (m_settings.tempoDotted)
            HighlightCell(kTempoNotePanel, kDotCell);
    }
    artist->PopFont();
}

void CNewDocDlg::StoreResult()
{
    gPreferences.newScoreAtStartup = IsChecked(kOpenAtStartup) ? 1 : 0;
    // The list index is stored as it stands, counting the two plain staves ahead of the library's
    // instruments.
    if (m_settings.scoreType == kSingleStaff)
        m_settings.instrument = GetComboSel(kInstrumentList);
    if (m_settings.scoreType == kTemplate) {
        const int selected = ListGetCurSel(kTemplateList);
        std::string name = selected >= 0 ? ListGetText(kTemplateList, selected) : std::string();
        // The list shows "sub\name", but the path is built with forward slashes, so the entry
        // becomes "sub/name" before the folder and extension are added.
        std::replace(name.begin(), name.end(), '\\', '/');
        const std::string path = std::string(gFileLocator.GetProgramFolder()) + "/" +
                                 GetResString(kStrTemplates) + "/" + name + "." +
                                 GetResString(kStrExtension);
        // Clearing the record first guarantees terminated strings: strncpy copies at most one byte
        // less than each field, and the last byte stays zero.
        std::memset(&m_settings.templateFile, 0, sizeof m_settings.templateFile);
        std::strncpy(m_settings.templateFile.path, path.c_str(),
                     sizeof m_settings.templateFile.path - 1);
        // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
        // the title; "sub/name" gives "name".
        std::string title = name.substr(name.find_last_of('/') + 1);
        std::strncpy(m_settings.templateFile.title, title.c_str(),
                     sizeof m_settings.templateFile.title - 1);
    }
    // One buffer serves all three texts. CopyTitle stops at the first zero byte, so what a longer
    // earlier text left behind it is not copied.
    char text[kNewScoreTextSize] = {};
    GetText(kTitle, text, kTitleChars + 1);
    CopyTitle(m_settings.title, text);
    GetText(kComposer, text, kTitleChars + 1);
    CopyTitle(m_settings.composer, text);
    GetText(kCopyright, text, kTitleChars + 1);
    CopyTitle(m_settings.copyright, text);
    m_settings.tempo = GetNumber(kTempo);
}
