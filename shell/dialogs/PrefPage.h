#pragma once
// The pages of the Preferences sheet. One page class serves all six and dispatches on its
// template: General (230), Engraver (228), Fonts (229), Libraries (231), Playback (232) and
// Dynamics (271). The pages edit the program's preferences record (gPreferences) directly: the
// Fonts page at once, the others when the sheet closes with OK; RunPreferences keeps a copy of
// the whole record and puts it back when the sheet is cancelled.
#include "platform/ui/PropertyPage.h"

#include <cstdint>
#include <vector>

class CPrefPage : public CPropertyPage
{
public:
    static constexpr int kPageCount = 6;
    static constexpr UINT kGeneralPage = 230;
    static constexpr UINT kEngraverPage = 228;
    static constexpr UINT kFontsPage = 229;
    static constexpr UINT kLibrariesPage = 231;
    static constexpr UINT kPlaybackPage = 232;
    static constexpr UINT kDynamicsPage = 271;

    // index: the page's place in the sheet (0-5, the order above).
    CPrefPage(int32_t index, UINT templateId);

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnSetActive() override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    using CPropertyPage::OnCommand;
    void OnDrawItem(int id, QPainter& painter) override;

    // The page the sheet opens on: the one shown last in this run (0 at first).
    static int GetRememberedPage();

private:
    void InitGeneral();
    void InitEngraver();
    void InitLibraries();
    void InitPlayback();
    void InitDynamics();
    void StoreGeneral();
    void StoreEngraver();
    void StoreLibraries();
    void StorePlayback();
    void StoreDynamics();
    void EnableRemap();
    // Fills the port list for the channel shown, keeping the port selected before.
    void FillPorts(int channel, int selectPortId);
    void BrowseFolder();
    void ChooseFont(int buttonId);
    void DrawBackgroundPreview(QPainter& painter);
    void DrawDynamicMarks(QPainter& painter);

    int32_t m_index;
    UINT m_templateId;
    std::vector<uint16_t> m_portIds; // the port id of each item of the port list
};

// Runs the Preferences sheet; true when it was closed with OK.
bool RunPreferences();
