/*
 * Fills, reads back and paints the pages of the preferences sheet, with one class that switches on
 * m_templateId. RunPreferences copies gPreferences, builds the pages and runs the sheet. The Init
 * methods load controls from the record and the Store methods write them back on OK, with tables
 * tying many control ids to record fields. The font buttons, the folder browser and some repairs
 * in the Init methods change the record earlier, so Cancel depends on the saved copy being put
 * back whole.
 */
#include "shell/dialogs/PrefPage.h"

#include "foundation/Strings.h"
#include "libraries/Library.h"
#include "model/NameMgr.h"
#include "notation/Artist.h"
#include "notation/Background.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/FontList.h"
#include "platform/gdi/PainterDC.h"
#include "platform/ui/FolderDialog.h"
#include "platform/ui/PropertySheet.h"
#include "sequencer/MidiOutPorts.h"
#include "editing/Preferences.h"
#include "shell/panes/StatBar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>
#include <qdrawutil.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

// The page shown last in this run; the sheet opens on it.
int gPrefPageIndex = 0;

constexpr int kStrPreferences = 6412;
constexpr int kStrFirstNoteNames = 6430;
constexpr int kStrLibraryExtension = 3502;
// The CopyName calls for these names pass kFolderChars + 1, which leaves room for the terminator.
constexpr int kFolderChars = 259; // of the document folder and of a library name

// The position here is the page's m_index, which is also what gPrefPageIndex remembers, so the
// order decides which page reopens.
constexpr UINT kPageTemplates[CPrefPage::kPageCount] = {
    CPrefPage::kGeneralPage,   CPrefPage::kEngraverPage, CPrefPage::kFontsPage,
    CPrefPage::kLibrariesPage, CPrefPage::kPlaybackPage, CPrefPage::kDynamicsPage};

// General page controls.
enum : int
{
    kDragChromatic = 3,
    kRemapSwitch = 4,
    kRemapPort = 5,
    kRemapChannel = 6,
    kAutoWrap = 7,
    kSkipTied = 8,
    kDoubleBar = 9,
    kMiddleC3 = 10,
    kMiddleC5 = 12,
    kNoteNames = 13,
    kBackground = 14,
    kBackgroundPreview = 15,
    kDocumentFolder = 16,
    kBrowse = 17,
    kRawAsHeads = 18,
};

constexpr int kChannels = 16;

// The backgrounds' names: three papers, then "Texture " 1 to 11.
std::string BackgroundName(int index)
{
    static const char* const kPapers[] = {"White Paper", "Off White Paper", "Gray Paper"};
    if (index < int(std::size(kPapers)))
        return kPapers[index];
    // Counting starts after the papers: index 3 gives "Texture 1" and index 13 gives "Texture 11".
    return "Texture " + std::to_string(index - int(std::size(kPapers)) + 1);
}

// An engraver setting as the page shows it: shown = value * divisor / perUnit, stored = shown *
// perUnit / divisor.
struct TPrefEngraverField
{
    // The field's spin has the next id, editId + 1.
    int editId;
    int16_t TEngraverSettings::*value;
    int perUnit, divisor;
    int spinLower, upper; // the spin's range; OK holds the value to 1..upper
};

// With 120 and 4, one step on the page is 30 stored units: 90 shows as 90 * 4 / 120 = 3, and 3
// goes back as 3 * 120 / 4 = 90. With 20 and 4, one step is 5 units. The division drops any
// remainder, so a stored 100 also shows as 3.
constexpr TPrefEngraverField kEngraverFields[] = {
    {3, &TEngraverSettings::m_staffSpace, 120, 1, 1, 99},
    {5, &TEngraverSettings::m_systemSpace, 120, 1, 1, 99},
    {7, &TEngraverSettings::m_groupSpace, 120, 1, 1, 99},
    {9, &TEngraverSettings::m_systemsPerPage, 1, 1, 1, 99},
    {11, &TEngraverSettings::m_measuresPerSystem, 1, 1, 1, 99},
    {13, &TEngraverSettings::m_barlineToClef, 120, 4, 0, 99},
    {15, &TEngraverSettings::m_barlineToChar, 120, 4, 0, 99},
    {17, &TEngraverSettings::m_clefToNote, 120, 4, 0, 99},
    {19, &TEngraverSettings::m_clefToOther, 120, 4, 0, 99},
    {21, &TEngraverSettings::m_keyToOther, 120, 4, 0, 99},
    {23, &TEngraverSettings::m_meterToOther, 120, 4, 0, 99},
    {25, &TEngraverSettings::m_barlineThickness, 20, 4, 0, 99},
    {27, &TEngraverSettings::m_beamThickness, 20, 4, 1, 32},
    {29, &TEngraverSettings::m_staffLineThickness, 20, 4, 1, 8},
    {31, &TEngraverSettings::m_stemThickness, 20, 4, 1, 8},
    {33, &TEngraverSettings::m_beamGap, 20, 4, 1, 16},
};

// The Fonts page's buttons 100-111 and the text style each chooses the font of (the record's
// order: BarText, SystemText, RehearsalText, PageText, LyricText, BarNumber, TrackName,
// TrackAbbr, Tablature, Ending, Tempo, Meter, MultiRest, Metronome).
constexpr int kFirstFontButton = 100;
// Indexed by button id minus kFirstFontButton: button 102 reads entry 2, which is 10, the Tempo
// style. TrackAbbr (7) has no button and follows TrackName in ChooseFont.
constexpr int kFontButtonStyles[] = {5, 9, 10, 8, 6, 11, 0, 3, 2, 1, 4, 12};
constexpr int kTrackNameStyle = 6;
constexpr int kTrackAbbrStyle = 7;

// The Libraries page: combos 3-8 for the kinds in the record's order, and their files' tags.
constexpr int kFirstLibraryCombo = 3;
constexpr int kAutoSaveLibraries = 9;
// Each row holds four letters and a terminator; only the four letters are compared with the start
// of a file.
constexpr char kLibraryTags[TPreferences::kLibraries][5] = {"ZATL", "ZCSL", "ZDML",
                                                            "ZNEL", "ZNIL", "ZNGU"};

// The Playback page's switches 3-8.
constexpr uint8_t TPreferences::*kPlaybackFlags[] = {
    &TPreferences::thruFollowsTracks, &TPreferences::playDynamics,
    &TPreferences::playWhileEditing,  &TPreferences::playTrills,
    &TPreferences::spaceFromCursor,   &TPreferences::showMidiActivity};
// This is the id of the last switch in the table above, 3 + 5, which StorePlayback also reads for
// the status bar.
constexpr int kShowMidiActivity = 8;

// The Dynamics page: levels of marks 1-14 in edits 3, 5, ... 29 (spins 4, 6, ... 30), the marks
// drawn in frame 31 with these music-font glyphs (pppp ... fp).
constexpr int kDynamicMarks = 14;
constexpr int kDynamicsPreview = 31;
constexpr int kDynamicGlyphs[kDynamicMarks] = {147, 146, 145, 144, 148, 153, 149,
                                               150, 151, 152, 154, 155, 156, 157};
constexpr int kDynamicGlyphSize = 24; // points

// Skips leading spaces and reads the digits that follow, ignoring what comes after them: " 12 pt"
// gives 12. Empty text, text without a number and a number too large for int all give 0, because
// from_chars then leaves value alone. The callers clamp the result, so 0 becomes their lower limit
// of 1.
int ParseNumber(const std::string& text)
{
    int value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && *first == ' ')
        ++first;
    std::from_chars(first, last, value);
    return value;
}

// Cuts the text to size - 1 characters and always terminates it. The size must be at least 1,
// since size - 1 would otherwise wrap around to a huge length.
void CopyName(char* target, std::size_t size, const std::string& text)
{
    const std::size_t length = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

// The extension is passed without its dot, and letter case is ignored. At least one character must
// stand before the dot, so a name made of only the dot and the extension fails.
bool EndsWithExtension(const std::string& name, const std::string& extension)
{
    if (name.size() <= extension.size() + 1 || name[name.size() - extension.size() - 1] != '.')
        return false;
    // The casts matter because tolower is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    for (std::size_t i = 0; i < extension.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - extension.size() + i])) !=
            std::tolower(static_cast<unsigned char>(extension[i])))
            return false;
    return true;
}

} // namespace

CPrefPage::CPrefPage(int32_t index, UINT templateId)
    : CPropertyPage(templateId), m_index(index), m_templateId(templateId)
{
}

int CPrefPage::GetRememberedPage()
{
    return gPrefPageIndex;
}

bool CPrefPage::OnSetActive()
{
    // This index lies outside gPreferences, so the sheet reopens on the last page shown even after
    // Cancel.
    gPrefPageIndex = m_index;
    return CPropertyPage::OnSetActive();
}

// The Fonts page has nothing to load, as its buttons show no setting, and falls to the default
// case.
bool CPrefPage::OnInitDialog()
{
    switch (m_templateId) {
    case kGeneralPage:
        InitGeneral();
        break;
    case kEngraverPage:
        InitEngraver();
        break;
    case kLibrariesPage:
        InitLibraries();
        break;
    case kPlaybackPage:
        InitPlayback();
        break;
    case kDynamicsPage:
        InitDynamics();
        break;
    default:
        break;
    }
    return true;
}

void CPrefPage::OnOK()
{
    switch (m_templateId) {
    case kGeneralPage:
        StoreGeneral();
        break;
    case kEngraverPage:
        StoreEngraver();
        break;
    case kLibrariesPage:
        StoreLibraries();
        break;
    case kPlaybackPage:
        StorePlayback();
        break;
    case kDynamicsPage:
        StoreDynamics();
        break;
    default:
        break; // the Fonts page stored each choice at once
    }
}

bool CPrefPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word carries the control id and the high word the notification code. Handled pairs
    // return true; the rest go on to the base class.
    const int id = int(LoWord(wParam));
    const unsigned code = HiWord(wParam);
    if (m_templateId == kGeneralPage) {
        if (id == kBrowse && code == BN_CLICKED) {
            BrowseFolder();
            return true;
        }
        if (id == kRemapSwitch && code == BN_CLICKED) {
            EnableRemap();
            return true;
        }
        if (id == kRemapChannel && code == CBN_SELCHANGE) {
            // The selected port's id is looked up before FillPorts empties both the list and
            // m_portIds. With no selection -1 is passed, which matches no unsigned port id, so the
            // first port gets selected.
            const int port = ListGetCurSel(kRemapPort);
            FillPorts(ListGetCurSel(kRemapChannel), port >= 0 && port < int(m_portIds.size())
                                                        ? m_portIds[std::size_t(port)]
                                                        : -1);
            return true;
        }
        if (id == kBackground && code == CBN_SELCHANGE) {
            // Repainting is enough, because DrawBackgroundPreview takes the background from the
            // combo and not from the record.
            if (QWidget* preview = GetDlgItem(kBackgroundPreview))
                preview->update();
            return true;
        }
    }
    // The range check keeps the index that ChooseFont computes inside kFontButtonStyles, ids 100
    // to 111.
    if (m_templateId == kFontsPage && code == BN_CLICKED && id >= kFirstFontButton &&
        id < kFirstFontButton + int(std::size(kFontButtonStyles))) {
        ChooseFont(id);
        return true;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

// The template is tested along with the id because pages reuse ids: 15 is the preview on the
// General page but an edit field on the Engraver page.
void CPrefPage::OnDrawItem(int id, QPainter& painter)
{
    if (m_templateId == kGeneralPage && id == kBackgroundPreview)
        DrawBackgroundPreview(painter);
    else if (m_templateId == kDynamicsPage && id == kDynamicsPreview)
        DrawDynamicMarks(painter);
}

// ---- General ------------------------------------------------------------------------------------

void CPrefPage::InitGeneral()
{
    TPreferences& prefs = gPreferences;
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kDocumentFolder)))
        edit->setMaxLength(kFolderChars);
    // Ends the array before it is read as a string, in case the record holds a full array without
    // a terminator.
    prefs.documentFolder[sizeof prefs.documentFolder - 1] = '\0';
    SetDlgItemText(kDocumentFolder, prefs.documentFolder);
    CheckDlgButton(kDragChromatic, prefs.dragChromatic);
    CheckDlgButton(kRemapSwitch, prefs.remapUnknown != 0);
    // The channel is stored from 0 but listed from 1, so stored channel 0 shows as "1". A value
    // out of range is corrected in the record itself: 20 becomes 15.
    prefs.remapChannel = int16_t(std::clamp<int>(prefs.remapChannel, 0, kChannels - 1));
    for (int channel = 1; channel <= kChannels; ++channel)
        ListAddString(kRemapChannel, std::to_string(channel).c_str());
    ListSetCurSel(kRemapChannel, prefs.remapChannel);
    // The port names depend on the channel, so the corrected channel is used here.
    FillPorts(prefs.remapChannel, prefs.remapPort);
    // Must follow the setting of the remap check box, which it reads.
    EnableRemap();
    CheckDlgButton(kAutoWrap, prefs.autoWrapSystems);
    CheckDlgButton(kSkipTied, prefs.skipTiedInLyrics);
    CheckDlgButton(kDoubleBar, prefs.doubleBarForKeys);
    CheckDlgButton(kRawAsHeads, prefs.rawDataAsHeads);
    // Values 0 to 2 check the radio buttons 10 to 12; a larger value checks the last one.
    CheckDlgButton(kMiddleC3 + std::min<int>(prefs.middleC, kMiddleC5 - kMiddleC3), 1);
    for (int i = 0; i < 3; ++i)
        ListAddString(kNoteNames, GetResString(kStrFirstNoteNames + i).c_str());
    ListSetCurSel(kNoteNames, prefs.noteNames);
    // Items go in by background number, so the list index can be stored as the setting without
    // conversion.
    for (int i = 0; i < CBackground::kCount; ++i)
        ListAddString(kBackground, BackgroundName(i).c_str());
    ListSetCurSel(kBackground, prefs.background);
}

void CPrefPage::StoreGeneral()
{
    TPreferences& prefs = gPreferences;
    CopyName(prefs.documentFolder, kFolderChars + 1, GetDlgItemText(kDocumentFolder));
    prefs.dragChromatic = uint8_t(IsDlgButtonChecked(kDragChromatic));
    prefs.remapUnknown = int16_t(IsDlgButtonChecked(kRemapSwitch));
    // The list index is turned back into a port id through m_portIds. With no ports listed, the
    // stored id stays.
    const int port = ListGetCurSel(kRemapPort);
    if (port >= 0 && port < int(m_portIds.size()))
        prefs.remapPort = int16_t(m_portIds[std::size_t(port)]);
    if (const int channel = ListGetCurSel(kRemapChannel); channel >= 0)
        prefs.remapChannel = int16_t(channel);
    prefs.autoWrapSystems = uint8_t(IsDlgButtonChecked(kAutoWrap));
    prefs.skipTiedInLyrics = uint8_t(IsDlgButtonChecked(kSkipTied));
    prefs.doubleBarForKeys = uint8_t(IsDlgButtonChecked(kDoubleBar));
    prefs.rawDataAsHeads = uint8_t(IsDlgButtonChecked(kRawAsHeads));
    // Stores the offset of the first checked button: button 11 gives 1. If none is checked, the
    // stored value stays.
    for (int radio = kMiddleC3; radio <= kMiddleC5; ++radio)
        if (IsDlgButtonChecked(radio)) {
            prefs.middleC = uint8_t(radio - kMiddleC3);
            break;
        }
    if (const int names = ListGetCurSel(kNoteNames); names >= 0)
        prefs.noteNames = uint8_t(names);
    if (const int background = ListGetCurSel(kBackground); background >= 0) {
        prefs.background = uint8_t(background);
        // The record alone does not change the background in use, so gBackground is told as well.
        gBackground.SetCurrent(background);
    }
}

// Reads the check box and not the record, so the two lists follow a click before anything is
// stored.
void CPrefPage::EnableRemap()
{
    const bool on = IsDlgButtonChecked(kRemapSwitch) != 0;
    EnableDlgItem(kRemapPort, on);
    EnableDlgItem(kRemapChannel, on);
}

// Rebuilds the list and m_portIds together, so that an item's index is also the index of its port
// id. An item shows the port's position from 1 and the instrument name for the channel, or the
// port's own name when there is none. If selectPortId is not among the ports, the first item is
// selected.
void CPrefPage::FillPorts(int channel, int selectPortId)
{
    ListReset(kRemapPort);
    m_portIds.clear();
    // Without ports both lists stay empty and nothing is selected, which the readers of m_portIds
    // handle by their range checks.
    if (!gMidiOutPorts.GetCount())
        return;
    int selected = 0;
    for (int16_t position = 0; position < gMidiOutPorts.GetCount(); ++position) {
        const uint16_t id = gMidiOutPorts.GetIdAt(position);
        char name[256] = {};
        if (!GetNameMgr().GetInstrumentName(position, int16_t(channel), name, sizeof name) ||
            !name[0])
            gMidiOutPorts.GetName(id, name);
        char item[300];
        // The buffer is large enough for a full name: 255 characters plus at most 9 for the number
        // and the dash.
        std::snprintf(item, sizeof item, "%hd - %s", int16_t(position + 1), name);
        ListAddString(kRemapPort, item);
        if (int(id) == selectPortId)
            selected = position;
        // Needs exactly one push for each item added, or later items would map to the wrong port.
        m_portIds.push_back(id);
    }
    ListSetCurSel(kRemapPort, selected);
}

void CPrefPage::BrowseFolder()
{
    // The dialog starts from the stored folder and leaves its choice in this buffer.
    char folder[CFolderDialog::kBufferSize] = {};
    CopyName(folder, sizeof folder, gPreferences.documentFolder);
    CFolderDialog dialog(folder);
    if (dialog.DoModal() != IDOK)
        return;
    // The edit must be updated too, because StoreGeneral later copies its text over the record.
    // The record changes at once, and only Cancel of the whole sheet undoes that.
    SetDlgItemText(kDocumentFolder, folder);
    CopyName(gPreferences.documentFolder, kFolderChars + 1, folder);
}

void CPrefPage::DrawBackgroundPreview(QPainter& painter)
{
    QWidget* frame = GetDlgItem(kBackgroundPreview);
    if (!frame)
        return;
    const QRect bounds(QPoint(0, 0), frame->size());
    qDrawShadePanel(&painter, bounds, frame->palette(), true, 1);
    // Keeps the background inside the one-pixel shaded edge. A frame too small to have an inside
    // is left with the edge alone, as an empty image could not be drawn on.
    const QRect inside = bounds.adjusted(1, 1, -1, -1);
    if (inside.isEmpty())
        return;
    QImage surface(inside.size(), QImage::Format_RGB32);
    surface.fill(Qt::white);
    {
        // The block ends the DC's life before the finished image is copied to the painter.
        CPainterDC dc(&surface);
        RECT rect{0, 0, inside.width(), inside.height()};
        gBackground.Draw(&dc, rect, ListGetCurSel(kBackground));
    }
    painter.drawImage(inside.topLeft(), surface);
}

// ---- Engraver -----------------------------------------------------------------------------------

void CPrefPage::InitEngraver()
{
    const TEngraverSettings& settings = gPreferences.engraver;
    for (const TPrefEngraverField& field : kEngraverFields) {
        // Example: a stored staff space of 240 shows as 240 * 1 / 120 = 2.
        const int shown = int(settings.*field.value) * field.divisor / field.perUnit;
        SetSpinRange(field.editId + 1, field.spinLower, field.upper);
        SetDlgItemText(field.editId, std::to_string(shown).c_str());
    }
}

void CPrefPage::StoreEngraver()
{
    TEngraverSettings& settings = gPreferences.engraver;
    for (const TPrefEngraverField& field : kEngraverFields) {
        // Empty or unreadable text counts as 0 and is raised to 1; with an upper limit of 99, a
        // typed 150 becomes 99.
        const int shown = std::clamp(ParseNumber(GetDlgItemText(field.editId)), 1, field.upper);
        // The largest product is 99 * 120 = 11880, which fits the 16-bit field.
        settings.*field.value = int16_t(shown * field.perUnit / field.divisor);
    }
}

// ---- Fonts --------------------------------------------------------------------------------------

void CPrefPage::ChooseFont(int buttonId)
{
    // The style is handed over inside the live record, so a new font takes effect there at once
    // and is undone only when RunPreferences restores its copy.
    TFontSpec* styles = gPreferences.textStyles;
    const int style = kFontButtonStyles[buttonId - kFirstFontButton];
    if (gFontList)
        gFontList->ChooseFont(styles[style]);
    // Runs after any font button, so the abbreviations always end up with the font of the track
    // names.
    styles[kTrackAbbrStyle] = styles[kTrackNameStyle];
}

// ---- Libraries ----------------------------------------------------------------------------------

void CPrefPage::InitLibraries()
{
    namespace fs = std::filesystem;
    // Lists the files of the library folder, sorts each into the combo of its kind by the tag it
    // starts with, then selects the name the record holds for that kind.
    TPreferences& prefs = gPreferences;
    // Whatever the folder holds, the switch shows the record: left clear it would turn
    // auto-save off on OK.
    CheckDlgButton(kAutoSaveLibraries, prefs.autoSaveLibraries);
    for (int kind = 0; kind < TPreferences::kLibraries; ++kind)
        if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kFirstLibraryCombo + kind))) {
            // Keeps Enter from adding typed text as an item. StoreLibraries accepts any text that
            // matches an item, so such an entry would be stored as a library name.
            combo->setInsertPolicy(QComboBox::NoInsert);
            if (QLineEdit* edit = combo->lineEdit())
                edit->setMaxLength(kFolderChars);
        }
    const fs::path folder = CLibrary::GetLibraryFolder();
    // The error code overloads report failure here instead of throwing, so a folder that cannot be
    // read just ends the search.
    std::error_code error;
    // With empty lists StoreLibraries finds no match for any kind, and the stored names survive
    // OK.
    if (!fs::is_directory(folder, error))
        return; // the lists stay empty
    const std::string extension = GetResString(kStrLibraryExtension);
    std::vector<std::string> names;
    // increment is used in place of ++ because ++ would throw on an error; either an error or the
    // end of the folder stops the loop.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error) &&
            EndsWithExtension(it->path().filename().string(), extension))
            names.push_back(it->path().filename().string());
    // A directory is read in no fixed order. The sort compares bytes, so capitals come before
    // small letters.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        char tag[4] = {};
        std::ifstream file(folder / name, std::ios::binary);
        // A file that cannot be opened or holds fewer than four bytes has no tag and is skipped.
        if (!file.read(tag, sizeof tag))
            continue;
        for (int kind = 0; kind < TPreferences::kLibraries; ++kind)
            if (std::memcmp(tag, kLibraryTags[kind], sizeof tag) == 0) {
                // Takes off the extension and its dot, so the combos and the record hold bare
                // titles.
                const std::string title = name.substr(0, name.size() - extension.size() - 1);
                ListAddString(kFirstLibraryCombo + kind, title.c_str());
            }
    }
    for (int kind = 0; kind < TPreferences::kLibraries; ++kind) {
        const int combo = kFirstLibraryCombo + kind;
        char* current = prefs.libraryNames[kind];
        current[sizeof prefs.libraryNames[kind] - 1] = '\0';
        // A kind without files gets its stored name as the only item, which can then be selected
        // and stored again.
        if (ListGetCount(combo) == 0)
            ListAddString(combo, current);
        // Stays -1 when the stored name has no file while others of the kind exist. The name is
        // then shown as plain text, and as it matches no item, StoreLibraries leaves the record's
        // name alone.
        int selected = -1;
        for (int i = 0; i < ListGetCount(combo) && selected < 0; ++i)
            if (ListGetText(combo, i) == current)
                selected = i;
        ListSetCurSel(combo, selected);
        if (selected < 0)
            SetDlgItemText(combo, current);
    }
}

void CPrefPage::StoreLibraries()
{
    TPreferences& prefs = gPreferences;
    for (int kind = 0; kind < TPreferences::kLibraries; ++kind) {
        // The item the text names; a typed name that is no item's is not stored.
        const int combo = kFirstLibraryCombo + kind;
        const std::string text = GetDlgItemText(combo);
        for (int i = 0; i < ListGetCount(combo); ++i)
            if (ListGetText(combo, i) == text) {
                CopyName(prefs.libraryNames[kind], kFolderChars + 1, text);
                break;
            }
    }
    prefs.autoSaveLibraries = uint8_t(IsDlgButtonChecked(kAutoSaveLibraries));
}

// ---- Playback -----------------------------------------------------------------------------------

void CPrefPage::InitPlayback()
{
    // The table index plus 3 is the control id: entry 4, spaceFromCursor, is switch 7.
    for (std::size_t i = 0; i < std::size(kPlaybackFlags); ++i)
        CheckDlgButton(int(3 + i), gPreferences.*kPlaybackFlags[i] != 0);
}

void CPrefPage::StorePlayback()
{
    for (std::size_t i = 0; i < std::size(kPlaybackFlags); ++i)
        gPreferences.*kPlaybackFlags[i] = uint8_t(IsDlgButtonChecked(int(3 + i)));
    // The status bar's button follows the switch right after OK; there may be no status bar, hence
    // the test.
    if (CStatBar* bar = CStatBar::Get())
        bar->ShowMidiButton(IsDlgButtonChecked(kShowMidiActivity) != 0);
}

// ---- Dynamics -----------------------------------------------------------------------------------

void CPrefPage::InitDynamics()
{
    for (int mark = 0; mark < kDynamicMarks; ++mark) {
        // Mark 0 uses spin 4 and edit 3, and mark 13 uses spin 30 and edit 29.
        SetSpinRange(4 + 2 * mark, 1, 127);
        SetDlgItemText(3 + 2 * mark, std::to_string(gPreferences.dynamicLevels[mark]).c_str());
    }
}

void CPrefPage::StoreDynamics()
{
    // An empty field counts as 0 and is stored as 1; 200 is stored as 127.
    for (int mark = 0; mark < kDynamicMarks; ++mark)
        gPreferences.dynamicLevels[mark] =
            int16_t(std::clamp(ParseNumber(GetDlgItemText(3 + 2 * mark)), 1, 127));
}

void CPrefPage::DrawDynamicMarks(QPainter& painter)
{
    QWidget* frame = GetDlgItem(kDynamicsPreview);
    // Without a current artist there is no music font to draw with, so the frame stays blank.
    if (!frame || !gCurrentArtist)
        return;
    // A transparent surface lets the page show through around the glyphs.
    QImage surface(frame->size(), QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::transparent);
    {
        // Drawn in the page's client coordinates, beside each spin.
        CPainterDC dc(&surface);
        // Moves the origin so that page coordinates land on the image: with the frame at (40, 20),
        // page point (100, 50) falls on pixel (60, 30).
        dc.SetWindowOrg(frame->x(), frame->y());
        BeginDrawing(&dc);
        CArtist& artist = *gCurrentArtist;
        // PushFont and PopFont must stay paired inside BeginDrawing and EndDrawing, so the
        // artist's own font is back in place after the marks.
        artist.PushFont();
        artist.SetMusicFont(kDynamicGlyphSize);
        for (int mark = 0; mark < kDynamicMarks; ++mark) {
            const QRect spin = GetItemRect(4 + 2 * mark);
            artist.DrawCharAt(spin.x() + spin.width() + 6, spin.y() + spin.height() - 8,
                              kDynamicGlyphs[mark]);
        }
        artist.PopFont();
        EndDrawing();
    }
    painter.drawImage(0, 0, surface);
}

// ---- The sheet ----------------------------------------------------------------------------------

bool RunPreferences()
{
    // The array owns the pages while the sheet holds plain pointers. Being declared first, it is
    // destroyed after the sheet.
    std::array<std::unique_ptr<CPrefPage>, CPrefPage::kPageCount> pages;
    CPropertySheet sheet(GetResString(kStrPreferences).c_str());
    for (int i = 0; i < CPrefPage::kPageCount; ++i) {
        pages[std::size_t(i)] = std::make_unique<CPrefPage>(i, kPageTemplates[i]);
        sheet.AddPage(pages[std::size_t(i)].get());
    }
    // Cancel puts the whole record back, the fonts chosen on the way included.
    static_assert(sizeof(TPreferences) == TPreferences::kSize);
    // Must be taken before DoModal, since the pages may change the record as soon as they open.
    auto saved = std::make_unique<TPreferences>(gPreferences);
    sheet.SetActivePage(gPrefPageIndex);
    if (sheet.DoModal() == IDOK) {
        gPreferences.CopyTextStylesToNewScores();
        return true;
    }
    // Overwrites the entire record, which also undoes the corrections made while the pages were
    // being filled.
    std::memcpy(&gPreferences, saved.get(), sizeof gPreferences);
    return false;
}
