#pragma once
// What flowing bars into systems and systems onto pages asks of the program around the score:
// the document's page panes, current page and bar, zoom, paper and print scale, the progress
// display of long passes and the "Auto &Wrap Systems" preference. The shell installs its own host
// for the active document (SetScoreFlowHost); without one the built-in default stands in: it
// keeps the current page and bar, steps the open progress dialog (ProgressStep.h), has no panes
// to arrange, zoom 100, print scale 100, the printer's printable area is the score's own
// (IScoreHost::GetPaper), and with no preferences to ask it never re-wraps systems.
#include "platform/gdi/GdiTypes.h"

class CScore;

class IScoreFlowHost
{
public:
    virtual ~IScoreFlowHost() = default;

    // One step of the open progress display; false when the user cancelled.
    virtual bool StepProgress();
    // The document's page panes follow the page count (CZinDoc::UpdatePages).
    virtual void UpdatePages(bool redraw);
    // Places the page panes again; false when that fails (CZinDoc::ArrangePanes).
    virtual bool ArrangePanes();
    virtual void RedrawPages();
    // The document's insertion cursor: current page and bar.
    virtual int GetCurrentPage() const;
    virtual void SetCurrentPage(int page);
    virtual int GetCurrentBar() const;
    virtual void SetCurrentBar(int bar, bool update);
    // Points at the current zoom back to points at zoom 100 (CZinDoc::Unzoom).
    virtual int Unzoom(int value) const;
    // The paper size of the score changed (CZinDoc::ApplyPaperSize).
    virtual void ApplyPaperSize(CScore& score);
    // The printer paper's printable rectangle (points) and the document's print scale (percent).
    virtual void GetPrinterPrintable(CScore& score, RECT& printable) const;
    virtual int GetPrintScale() const;
    virtual void SetPrintScale(int percent);
    // The General preference "Auto &Wrap Systems" (every host answers it).
    virtual bool AutoWrapSystems() const = 0;
    // Shows the message of the string id ("Note" caption).
    virtual void ShowMessageId(int id);

protected:
    int m_currentPage = 0;
    int m_currentBar = 0;
    int m_printScale = 100;
};

// The host of the active document, or the default one.
IScoreFlowHost& GetScoreFlowHost();
// Installs the host (null: the default again).
void SetScoreFlowHost(IScoreFlowHost* host);
