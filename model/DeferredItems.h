#pragma once
// The deferred list of the page being drawn: texts, pictures and graphics that bars meet while
// they draw their items are not drawn on the spot but listed here (with their track-bar), and the
// page draws them after everything else, so they lie on top. A page empties the list and marks it
// as collecting when it begins to draw and draws it at its end; a bar drawn on its own (a redraw
// outside a page's drawing) draws what it listed itself. Main thread only; the listed addresses
// hold while nothing is inserted into or removed from the track-bars, which drawing never does.
#include <vector>

class CBarItem;
class CTrkBar;

class CDeferredItems
{
public:
    // Empties the list and starts collecting.
    static void Begin();
    // Stops collecting (the list keeps what it holds until the next Begin or DrawAll).
    static void End();
    static bool IsCollecting();
    static void Add(CTrkBar* trkBar, CBarItem* item);
    static int GetCount();
    // Draws the listed items in the order they were listed, each with its track-bar current and
    // its staff context set, and empties the list. The current context is kept.
    static void DrawAll();
};
