#pragma once
// CMainToolBar: the main tool bar, one picture button per tool (selection, eraser, scale, one per
// palette) and the quantize button. It owns the program's current tool: SetCurrentTool shows the
// tool's button pressed, publishes the id in gToolId and tells the application (4320). The C and
// E keys switch to the selection tool and the eraser and back again (OnToolKey).
//
// What holds: at most one tool button is pressed, the one of gToolId (none for a tool without a
// button, such as the chords tool 920); the previous tool is -1 until the first C or E key.
//
// It also creates the fifteen palettes of the tool box and the text style bar (hidden and
// floating) and keeps them; keys other than C and E go to the Notes palette. (The transport bar
// comes with its own part of the program.)
#include "resources/CommandIds.h"
#include "shell/panes/ZinToolBar.h"

#include <map>
#include <memory>

class CNoteTools;
class CStyleBar;
class CToolBox;
class CToolBtn;
class CZinDoc;

class CMainToolBar : public CZinToolBar
{
public:
    static constexpr UINT kResourceId = 128;
    static constexpr UINT kQuantizeId = 917;

    CMainToolBar();
    ~CMainToolBar() override;
    // The program's main tool bar, or null while there is none.
    static CMainToolBar* Get();

    bool Create(CFrameWnd* frame, UINT resourceId, const char* title) override;
    using CZinToolBar::Create;
    void CreateButtons();

    void SetCurrentTool(int16_t toolId);
    // The button of the tool (900-909, 911-920), or null.
    CToolBtn* GetToolButton(int16_t toolId) const;
    void SelectPaletteButton(int16_t toolId, int16_t index);
    // The tool keys: C (selection tool and back), E (eraser and back); others go to the Notes
    // palette. True when the key was taken.
    bool OnToolKey(UINT key);
    void SetDoc(CZinDoc* document) { m_document = document; }
    CZinDoc* GetDoc() const { return m_document; }
    // 4318: the quantize button shows the preferences' recording quantize grid again.
    void OnAppNotify(unsigned notice);
    int16_t GetPreviousTool() const { return m_previousTool; }
    CStyleBar* GetStyleBar() const { return m_styleBar.get(); }
    // The palette of a tool, or null.
    CToolBox* GetPalette(int16_t toolId) const;
    CNoteTools* GetNoteTools() const;
    // The palette whose hundred commands hold the id (1000-1099 the Notes palette ...), or null.
    CToolBox* GetPaletteOfCommand(UINT command) const;

private:
    // The palettes' objects, before the buttons that stand for them.
    void MakePalettes();
    // Their windows, hidden and floating side by side.
    void CreatePalettes();

    int16_t m_previousTool = -1;
    std::map<int16_t, std::unique_ptr<CToolBox>> m_palettes;
    CZinDoc* m_document = nullptr;
    std::map<int16_t, std::unique_ptr<CToolBtn>> m_buttons;
    std::unique_ptr<CStyleBar> m_styleBar;
};
