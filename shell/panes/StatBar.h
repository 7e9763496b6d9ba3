#pragma once
// CStatBar: the main frame's status bar: where the user is in the active score and a quick way to
// move: the zoom (view menu), the current track and voice (menus), the current bar and page
// (number panes), the page-step buttons and the MIDI activity light, then the message line.
//
// What holds: a control changes only when the value it shows changed (every shown value is
// cached; SetDocument forgets them so that the next update draws all); without a document the
// labels are empty, both numbers show 1 and the page buttons are disabled.
#include "platform/ui/StatusBar.h"
#include "resources/CommandIds.h"

#include <cstdint>
#include <memory>

class CMidiBtn;
class CPageBtn;
class CSBMenu;
class CSBNumeric;
class CZinDoc;

class CStatBar : public CStatusBar
{
public:
    static constexpr int kPaneCount = 12;
    static constexpr int kStretchPane = 11;
    static constexpr UINT kViewMenu = 4305;
    static constexpr UINT kTrackMenu = 4302;
    static constexpr UINT kVoiceMenu = 4306;
    static constexpr UINT kMidiLight = 10013;
    static constexpr int kMidiCheckTicks = 6;

    CStatBar();
    ~CStatBar() override;
    // The program's status bar, or null while there is none.
    static CStatBar* Get();

    // Makes the bar with its twelve panes at the bottom of the frame (id 59393).
    bool Create(CFrameWnd* frame);
    using CStatusBar::Create;
    void CreatePanes();
    void SetDocument(CZinDoc* document);
    CZinDoc* GetDocument() const { return m_document; }
    void UpdatePanes();
    // The MIDI light, at most every 6/60 s.
    void OnIdle();
    void ShowMidiButton(bool show);
    // The menu of a status-bar menu button (the button's command).
    void RunMenu(CSBMenu& button);
    // The menu button of kViewMenu, kTrackMenu or kVoiceMenu; null for another command.
    CSBMenu* GetMenuButton(UINT command) const;

    // What the panes show now, for reports and tests.
    std::string GetViewLabel() const;
    std::string GetTrackLabel() const;
    std::string GetVoiceLabel() const;
    int GetBarNumber() const;
    int GetPageNumber() const;
    bool IsPrevPageEnabled() const;
    bool IsNextPageEnabled() const;
    // The previous-page (step -1) or next-page (+1) button.
    CPageBtn* GetPageButton(int step) const
    {
        return step < 0 ? m_prevPage.get() : m_nextPage.get();
    }
    bool IsMidiButtonShown() const;
    int GetMidiState() const { return m_midiState; }

private:
    int16_t m_shownTrack = -1;
    int16_t m_shownVoice = -1;
    int16_t m_shownBar = -1;
    int16_t m_shownPage = -1;
    int16_t m_shownZoom = -1;
    int32_t m_nextMidiCheck = 0;
    int32_t m_midiState = 0;
    CZinDoc* m_document = nullptr;
    std::unique_ptr<CSBMenu> m_viewMenu;
    std::unique_ptr<CSBMenu> m_trackMenu;
    std::unique_ptr<CSBMenu> m_voiceMenu;
    std::unique_ptr<CSBNumeric> m_pagePane;
    std::unique_ptr<CSBNumeric> m_barPane;
    std::unique_ptr<CPageBtn> m_prevPage;
    std::unique_ptr<CPageBtn> m_nextPage;
    std::unique_ptr<CMidiBtn> m_midiButton;
};
