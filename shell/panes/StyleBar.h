#pragma once
// CStyleBar: the small floating tool bar "Text Style", shown only while a text is being typed into
// the score. Bold, italic and underline, three alignments and opaque are buttons whose commands go
// along the command route (the document passes them to the open editor); a typeface list and a
// point-size list set the face and size of the editor's selection at once. At idle time the bar
// keeps the lists and the buttons' check marks in step with the selection.
//
// What holds: without an editor its seven buttons are disabled and the lists change nothing;
// while either list has the keyboard focus, idle time leaves both lists alone; a selection that
// mixes faces (sizes) shows no typeface (size).
#include "shell/panes/ToolBox.h"

#include <memory>

class CComboBox;
class CTextEdit;

class CStyleBar : public CToolBox
{
public:
    static constexpr UINT kResourceId = 2600;
    static constexpr UINT kTypefaceList = 2610;
    static constexpr UINT kSizeList = 2611;
    static constexpr int16_t kStrTitle = 8100;
    // Buttons by item index (items 3, 7 and 9 are separators; 10 and 11 hold the lists).
    static constexpr int kItemBold = 0;
    static constexpr int kItemItalic = 1;
    static constexpr int kItemUnderline = 2;
    static constexpr int kItemAlignLeft = 4;
    static constexpr int kItemAlignCenter = 5;
    static constexpr int kItemAlignRight = 6;
    static constexpr int kItemOpaque = 8;
    static constexpr int kItemTypeface = 10;
    static constexpr int kItemSize = 11;

    CStyleBar();
    ~CStyleBar() override;
    // The program's style bar, or null while there is none.
    static CStyleBar* Get();

    // Makes the bar under the frame from tool-bar resource resourceId, with its lists, floating
    // hidden near the top left of the screen; rect is not used. False when the bar cannot be made.
    bool Create(CFrameWnd* frame, const RECT& rect, UINT resourceId);
    using CToolBox::Create;
    // Builds the lists' font and the two lists (a list that cannot be made leaves the bar without
    // it and the ones after it).
    void CreateControls();

    void SetEditor(CTextEdit* editor) { m_editor = editor; }
    CTextEdit* GetEditor() const { return m_editor; }
    CComboBox* GetTypefaceList() const { return m_typefaces.get(); }
    CComboBox* GetSizeList() const { return m_sizes.get(); }

    // The idle update: the buttons' states, then the lists from the editor's selection.
    void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) override;
    void OnTypefaceChosen();
    void OnSizeChosen();
    void OnListClosed();
    // The state of the buttons 2600-2608 from the editor.
    void OnUpdateStyleCommands(CCmdUI* cmdUI);

protected:
    bool ButtonStatesFromFrame() const override { return false; }

private:
    void OnListNotify(UINT id, unsigned code);
    void UpdateLists();

    CTextEdit* m_editor = nullptr;
    std::unique_ptr<CComboBox> m_typefaces;
    std::unique_ptr<CComboBox> m_sizes;
    std::string m_fontFace;
    int m_fontPoints = 0;
};
