#pragma once
// ITextHost: what text items ask of the shell and the editing tasks - the main tool bar's text
// tool image, the page pane's text editor, and the score hit under a detached text's drop. The
// shell and the editing subsystem install their implementation with SetTextHost; without one
// every request is answered "nothing to do", so the score model and notation work on their own
// (headless tools, tests).
#include "platform/gdi/GdiTypes.h"

#include <cstdint>

class CBar;
class CStaff;
class CText;
class CTrkBar;
struct TScorePos;

// What the drop of a detached text needs to know of the score under the drop point.
struct TTextDropTarget
{
    int dropY = 0;                       // points: the drop y of the drag's entry record
    int16_t previousBar = 0;             // the position record's bar index before the hit test
    int16_t bar = 0;                     // its bar index after the hit test
    CBar* targetBar = nullptr;           // that bar
    int16_t position = 0;                // 1/1024 of the bar: the position found
    int16_t time = 0;                    // ticks: the position's time rounded to a whole tick
    int32_t xOffset = 0;                 // item units: the x offset found
    CTrkBar* staffTrkBar = nullptr;      // the track-bar of the staff dropped on when it lies below
                                         // the system's first visible staff; null otherwise
    int16_t staffOffset = 0;             // the position record's staff offset
    CStaff* firstVisibleStaff = nullptr; // the system's first visible staff
};

class ITextHost
{
public:
    virtual ~ITextHost() = default;

    // Shows the image on the main tool bar's button of the tool (CMainToolBar::SetToolImage).
    virtual void SetToolImage(int /*toolId*/, int /*image*/) {}
    // Opens the text editor on the text at the point, unless a task is pending
    // (CPagePane::OnTextToolClick on the current page pane).
    virtual void OnTextToolClick(POINT /*point*/, CText& /*text*/) {}
    // Fills the target for a detached text's drop: finds the score position under the drop
    // point (CScore::HitTest) and lets the document save the target bar and track-bar for undo
    // (CZinDoc::PrepareChange). False when the drop cannot be resolved (the text stays).
    virtual bool ResolveDrop(CText& /*text*/, TScorePos& /*dropPlace*/, TScorePos& /*endPlace*/,
                             TTextDropTarget& /*target*/)
    {
        return false;
    }
};

// The installed host, or the built-in one that does nothing.
ITextHost& GetTextHost();
// Installs a host (null: the built-in one); the caller keeps it alive while installed.
void SetTextHost(ITextHost* host);
