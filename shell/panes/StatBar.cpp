/*
 * Shows the active document's cursor and zoom in a row of small controls and turns their menus
 * into document calls. Create must come first, because it makes the panes that CreatePanes then
 * sizes and fills with controls. SetDocument hands the document to the controls and resets the
 * cached values, and UpdatePanes compares the cursor with that cache and redraws what differs. The
 * menu buttons call back into RunMenu, which acts on the document and then updates the panes at
 * once. OnIdle runs apart from this and only drives the MIDI light.
 */
#include "shell/panes/StatBar.h"

#include "editing/CommandIds.h"
#include "foundation/Ticks.h"
#include "model/DeferredSpacing.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "notation/FontChoices.h"
#include "platform/ResourceStrings.h"
#include "platform/ui/CommandText.h"
#include "platform/ui/FrameWnd.h"
#include "sequencer/Midi.h"
#include "editing/Preferences.h"
#include "shell/controls/PopupMenu.h"
#include "shell/panes/MidiBtn.h"
#include "shell/panes/PageBtn.h"
#include "shell/panes/SBMenu.h"
#include "shell/panes/SBNumeric.h"

#include <QWidget>

#include <cstdio>

namespace {

CStatBar* gStatBar = nullptr;

constexpr UINT kIdle = 57344; // the program's name: the panes that hold controls
// Labels stand at the even places 0 to 8, and the control belonging to a label stands one place
// after it. Place 10 leaves room for the page and MIDI buttons, and place 11 is the stretching
// pane.
const UINT kIndicators[CStatBar::kPaneCount] = {57350, kIdle, 57349, kIdle, 57348, kIdle,
                                                57347, kIdle, 57346, kIdle, kIdle, 0};
constexpr int kViewMenuWidth = 34;
constexpr int kTrackMenuWidth = 100;
constexpr int kVoiceMenuWidth = 30;
constexpr int kNumberWidth = 30;
constexpr int kButtonPaneWidth = 70;
constexpr int kStretchWidth = 100;
constexpr int16_t kStrAll = 6621;
constexpr int kViewMenuId = 147;
constexpr int kVoiceMenuId = 135;

void SetTip(CWnd& control, UINT id)
{
    // A control without a widget gets no tip.
    if (QWidget* widget = control.GetWidget())
        widget->setToolTip(CommandText(id, 1));
}

} // namespace

CStatBar::CStatBar() = default;

CStatBar::~CStatBar()
{
    // Only the registered bar clears the pointer, so destroying another instance leaves Get()
    // working.
    if (gStatBar == this)
        gStatBar = nullptr;
}

CStatBar* CStatBar::Get()
{
    return gStatBar;
}

bool CStatBar::Create(CFrameWnd* frame)
{
    // The bar is registered only after both steps succeed; after a failure Get() returns what it
    // did before.
    if (!CStatusBar::Create(frame, CBRS_TOOLTIPS | CBRS_FLYBY, AFX_IDW_STATUS_BAR) ||
        !SetIndicators(kIndicators, kPaneCount))
        return false;
    SetWindowText("Status Bar");
    gStatBar = this;
    return true;
}

// Pane widths are settled first and controls placed afterwards, because the controls take their
// rectangles from the panes. The document is cleared last, when the controls that UpdatePanes uses
// exist.
void CStatBar::CreatePanes()
{
    CNumericPane::SetPaneFont(gUIFont);
    SetPaneInfo(kStretchPane, 0, SBPS_STRETCH, kStretchWidth);
    SetPaneInfo(10, kIdle, SBPS_NOBORDERS | SBPS_DISABLED, kButtonPaneWidth);
    struct TControlPane
    {
        int index;
        int width;
    };
    const TControlPane kControls[] = {{1, kViewMenuWidth},
                                      {3, kTrackMenuWidth},
                                      {5, kVoiceMenuWidth},
                                      {7, kNumberWidth},
                                      {9, kNumberWidth}};
    for (const TControlPane& pane : kControls) {
        UINT labelId, style;
        int labelWidth;
        // The label's id and width are read back so that SetPaneInfo changes nothing but its
        // style.
        GetPaneInfo(pane.index - 1, labelId, style, labelWidth);
        SetPaneInfo(pane.index - 1, labelId, SBPS_NOBORDERS, labelWidth);
        SetPaneInfo(pane.index, kIdle, SBPS_NOBORDERS | SBPS_DISABLED, pane.width);
    }
    auto controlRect = [this](int index) {
        const RECT r = GetItemRect(index);
        // Controls are one pixel taller than their pane.
        return QRect(r.left, r.top, r.right - r.left, r.bottom + 1 - r.top);
    };
    m_viewMenu = std::make_unique<CSBMenu>();
    m_viewMenu->Create(this, controlRect(1), kViewMenu, false);
    m_trackMenu = std::make_unique<CSBMenu>();
    m_trackMenu->Create(this, controlRect(3), kTrackMenu, false);
    m_voiceMenu = std::make_unique<CSBMenu>();
    m_voiceMenu->Create(this, controlRect(5), kVoiceMenu, false);
    m_barPane = std::make_unique<CSBNumeric>();
    m_barPane->Create(this, controlRect(7), 1, 1, 99, nullptr);
    m_barPane->SetControlId(CSBNumeric::kBarPane);
    m_pagePane = std::make_unique<CSBNumeric>();
    m_pagePane->Create(this, controlRect(9), 1, 1, 99, nullptr);
    m_pagePane->SetControlId(CSBNumeric::kPagePane);
    SetTip(*m_viewMenu, kViewMenu);
    SetTip(*m_trackMenu, kTrackMenu);
    SetTip(*m_voiceMenu, kVoiceMenu);
    SetTip(*m_barPane, CSBNumeric::kBarPane);
    SetTip(*m_pagePane, CSBNumeric::kPagePane);

    const RECT pagePane = GetItemRect(9);
    // The buttons follow the page number from left to right. If its pane ends at 300, they start
    // at 304, 326 and 352; the last step is 26 instead of 22 and leaves a gap of 4 before the MIDI
    // button.
    QRect button(pagePane.right + 4, 1, 22, 18);
    m_prevPage = std::make_unique<CPageBtn>();
    m_prevPage->Create(this, button, kCmdPrevPage, 113, 16, 16);
    m_prevPage->SetStep(-1);
    button.translate(22, 0);
    m_nextPage = std::make_unique<CPageBtn>();
    m_nextPage->Create(this, button, kCmdNextPage, 114, 16, 16);
    m_nextPage->SetStep(1);
    button.translate(26, 0);
    m_midiButton = std::make_unique<CMidiBtn>();
    m_midiButton->Create(this, button, kMidiLight, 122, 16, 16);
    SetTip(*m_prevPage, kCmdPrevPage);
    SetTip(*m_nextPage, kCmdNextPage);
    SetTip(*m_midiButton, kMidiLight);
    ShowMidiButton(gPreferences.showMidiActivity != 0);
    SetDocument(nullptr);
}

void CStatBar::ShowMidiButton(bool show)
{
    if (m_midiButton)
        m_midiButton->ShowWindow(show);
}

// The bar and its controls keep plain pointers to the document and do not own it, so this must be
// called with another document or null before the document is destroyed. It may be called before
// CreatePanes: missing controls are skipped.
void CStatBar::SetDocument(CZinDoc* document)
{
    m_document = document;
    for (CSBMenu* menu : {m_viewMenu.get(), m_trackMenu.get(), m_voiceMenu.get()})
        if (menu)
            menu->SetDocument(document);
    for (CSBNumeric* pane : {m_barPane.get(), m_pagePane.get()})
        if (pane)
            pane->SetDocument(document);
    for (CPageBtn* button : {m_prevPage.get(), m_nextPage.get()})
        if (button)
            button->SetDocument(document);
    // Without this reset, going from one document to another with the same track index would leave
    // the first document's track name on the button.
    m_shownTrack = m_shownVoice = m_shownBar = m_shownPage = m_shownZoom = -1;
    UpdatePanes();
}

void CStatBar::UpdatePanes()
{
    // This one test stands for the other controls too, since CreatePanes makes them together and
    // they are used below without a check.
    if (!m_viewMenu)
        return;
    CZinDoc* doc = m_document;
    // The cache needs no change here, as SetDocument has already reset it.
    if (!doc) {
        m_viewMenu->SetLabel("");
        m_trackMenu->SetLabel("");
        m_voiceMenu->SetLabel("");
        m_barPane->SetValue(1);
        m_pagePane->SetValue(1);
        m_prevPage->SetEnabled(false);
        m_nextPage->SetEnabled(false);
        return;
    }
    const TScorePos& cursor = doc->GetCursor();
    char text[32];
    if (doc->GetZoom() != m_shownZoom) {
        m_shownZoom = doc->GetZoom();
        std::snprintf(text, sizeof text, "%d%%", int(m_shownZoom));
        m_viewMenu->SetLabel(text);
    }
    if (cursor.trackIndex != m_shownTrack) {
        m_shownTrack = cursor.trackIndex;
        m_trackMenu->SetLabel(doc->GetTrackName(m_shownTrack).c_str());
    }
    // Shown voice 0 means all voices, and a single voice is its index plus one, so voice index 2
    // is shown as "3". Both cases share one cached number.
    const int16_t voice = int16_t(cursor.allVoices ? 0 : cursor.voice + 1);
    if (voice != m_shownVoice) {
        m_shownVoice = voice;
        if (voice == 0) {
            const char* all = FindResourceString(kStrAll);
            m_voiceMenu->SetLabel(all ? all : "");
        } else {
            std::snprintf(text, sizeof text, "%d", int(voice));
            m_voiceMenu->SetLabel(text);
        }
    }
    if (cursor.barIndex != m_shownBar) {
        m_shownBar = cursor.barIndex;
        m_barPane->SetValue(int16_t(m_shownBar + 1));
    }
    if (cursor.pageIndex != m_shownPage) {
        m_shownPage = cursor.pageIndex;
        m_pagePane->SetValue(int16_t(m_shownPage + 1));
    }
    // The page buttons are not cached; their state is set on each update with a document.
    m_prevPage->SetEnabled(cursor.pageIndex > 0);
    // The page count as the last edit leaves it.
    FinishDeferredSpacing(*doc);
    // With 3 pages, index 2 is the last and 2 < 2 disables the button. With no pages the right
    // side is -1, which disables it too.
    m_nextPage->SetEnabled(cursor.pageIndex < int(doc->GetScore().GetPageCount()) - 1);
}

void CStatBar::OnIdle()
{
    const int32_t now = GetTicks();
    // While the bar is hidden the activity flags are not read, so they stay set until it is shown
    // again.
    if (now < m_nextMidiCheck || !IsBarShown())
        return;
    int32_t state = 0;
    if (gMidi) {
        // exchange reads and clears in one step, so activity signalled between a read and a
        // separate clear cannot get lost. Output adds 1 and input adds 2, so both together give
        // image 3.
        if (gMidi->m_outputActivity.exchange(0))
            state |= 1;
        if (gMidi->m_inputActivity.exchange(0))
            state |= 2;
    }
    // The next check is counted from now, not from the missed time, so a long pause is not
    // followed by a burst of checks.
    m_nextMidiCheck = now + kMidiCheckTicks;
    if (state != m_midiState) {
        m_midiState = state;
        if (m_midiButton)
            m_midiButton->SetImage(int16_t(state));
    }
}

void CStatBar::RunMenu(CSBMenu& button)
{
    CZinDoc* doc = m_document;
    if (!doc)
        return;
    const QRect area = button.GetClientRect();
    const QPoint at = button.ClientToScreen(area.topRight());
    button.SetTracking(false);
    const UINT command = button.GetCommandId();
    if (command == kViewMenu) {
        CPopupMenu menu;
        if (menu.LoadPopup(kViewMenuId)) {
            // By command: the menu may lack items (a pruned zoom), so positions would shift.
            CMenu& items = *menu.GetMenu();
            // A command for which ZoomOfCommand gives no positive zoom is left unchecked, whatever
            // the document's zoom.
            for (int id = kCmdZoomFirst; id <= kCmdZoomLast; ++id)
                if (ZoomOfCommand(id) > 0 && ZoomOfCommand(id) == doc->GetZoom())
                    items.CheckMenuItem(UINT(id), MF_BYCOMMAND | MF_CHECKED);
            // Modes 0 and 1 check the first and second view items, and other modes check the
            // third. The three command ids must therefore stay consecutive from kCmdSinglePage.
            const int mode = doc->GetViewMode();
            items.CheckMenuItem(UINT(kCmdSinglePage + (mode == 0   ? 0
                                                       : mode == 1 ? 1
                                                                   : 2)),
                                MF_BYCOMMAND | MF_CHECKED);
            // An id of 0 means no command was chosen.
            if (const UINT id = menu.TrackCommand(at.x(), at.y()))
                doc->DoCommand(int(id));
        }
    } else if (command == kTrackMenu) {
        // ChooseTrack gets a copy of the index, so the document changes only after it returns
        // true.
        int16_t track = doc->GetCursor().trackIndex;
        if (doc->GetScore().ChooseTrack(at.x(), at.y(), track)) {
            // The track is set before ShowBar, so the current bar is shown with the new track in
            // place.
            doc->SetCurrentTrack(track);
            doc->ShowBar(doc->GetCursor().barIndex, true);
        }
    } else if (command == kVoiceMenu) {
        CPopupMenu menu;
        if (menu.LoadPopup(kVoiceMenuId)) {
            const TScorePos& cursor = doc->GetCursor();
            // Menu position 0 is all voices and position n is voice index n - 1. Voice index 2
            // checks item 3, and choosing item 0 passes -1 to SetCurrentVoice. A negative position
            // changes nothing.
            menu.CheckItem(cursor.allVoices ? 0 : cursor.voice + 1, true);
            const int position = menu.Track(at.x(), at.y());
            if (position >= 0)
                doc->SetCurrentVoice(position - 1);
        }
    }
    // Done here so that the labels follow the choice at once; after a cancelled menu the cached
    // values prevent needless label changes.
    UpdatePanes();
}

CSBMenu* CStatBar::GetMenuButton(UINT command) const
{
    if (command == kViewMenu)
        return m_viewMenu.get();
    if (command == kTrackMenu)
        return m_trackMenu.get();
    return command == kVoiceMenu ? m_voiceMenu.get() : nullptr;
}

std::string CStatBar::GetViewLabel() const
{
    return m_viewMenu ? m_viewMenu->GetLabel() : std::string();
}

std::string CStatBar::GetTrackLabel() const
{
    return m_trackMenu ? m_trackMenu->GetLabel() : std::string();
}

std::string CStatBar::GetVoiceLabel() const
{
    return m_voiceMenu ? m_voiceMenu->GetLabel() : std::string();
}

// Before CreatePanes the answer is 1, the same number the pane shows without a document.
int CStatBar::GetBarNumber() const
{
    return m_barPane ? m_barPane->GetValue() : 1;
}

int CStatBar::GetPageNumber() const
{
    return m_pagePane ? m_pagePane->GetValue() : 1;
}

bool CStatBar::IsPrevPageEnabled() const
{
    return m_prevPage && m_prevPage->IsEnabled();
}

bool CStatBar::IsNextPageEnabled() const
{
    return m_nextPage && m_nextPage->IsEnabled();
}

bool CStatBar::IsMidiButtonShown() const
{
    // isHidden tells whether the button itself was hidden, so it stays false when only the bar
    // around it is not visible.
    return m_midiButton && m_midiButton->GetWidget() && !m_midiButton->GetWidget()->isHidden();
}
