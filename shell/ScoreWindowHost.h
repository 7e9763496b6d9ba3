#pragma once
// What the document's commands, its task runner and its selection ask of the score window: it
// reaches the document's score view and its current page pane. A document that has no score
// window (the headless tool, tests that make no windows) gets what a hidden window would give:
// no device context, nothing drawn or scrolled, and no shown page but that of a pane of its own
// it is pressed in (the headless tool's). What needs no window (the zoom
// steps, the view mode) is the built-in host's.
#include "editing/ScoreViewHost.h"

#include <map>
#include <memory>

class CScoreWindowHost : public IScoreViewHost
{
public:
    CScoreWindowHost();
    ~CScoreWindowHost() override;

    CDC* GetPaneDC(CZinDoc& document) override;
    void ReleasePaneDC(CZinDoc& document, CDC* dc) override;
    void InvalidatePageRect(CZinDoc& document, int16_t page, const RECT& rect) override;
    bool IsPageShown(CZinDoc& document, int16_t page) override;
    void InvalidateView(CZinDoc& document) override;
    bool IsPrintPreview() override;

    // The in-place text editor: the document's open text entry (shell/TextEntryState.h).
    bool IsTextEditorOpen(CZinDoc& document) override;
    void TextEditorCommand(CZinDoc& document, int id) override;
    void UpdateTextEditorCommand(CZinDoc& document, CCmdUI* request) override;
    void EndTextEntry(CZinDoc& document) override;

    void ShowRulers(CZinDoc& document, bool show) override;
    void Print(CZinDoc& document) override;
    void FitWindowToPage(CZinDoc& document) override;
    void RefreshHover(CZinDoc& document) override;

    POINT PaneToView(CZinDoc& document, POINT point) override;
    void TrackRulerMarks(CZinDoc& document, POINT point) override;
    bool AutoScroll(CZinDoc& document, POINT viewPoint) override;

private:
    // The device contexts handed out, until they are released.
    std::map<CDC*, std::unique_ptr<CDC>> m_dcs;
};
