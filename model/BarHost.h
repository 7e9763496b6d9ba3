#pragma once
// IBarHost: what a bar's drawing and hit tests ask of the document - the document's insertion
// cursor (its voice and handle switches, where a click on a bar puts the cursor) and the title
// blocks of the first page. The document installs its implementation with SetBarHost; without one
// (headless tools, tests) there is no cursor, no title block is drawn or hit, and bars lay out,
// draw and hit-test on their own.
#include <cstdint>

class CBar;
class CPage;
struct TScorePos;

// Part codes a hit on a bar leaves in gHitPartCode; each selects the drag task CBar makes.
constexpr int16_t kBarPartRightEdge = 0; // a plain drag task: the bar's width
constexpr int16_t kBarPartBeatChart = 1; // the beat-chart drag (entry index in gHitPart)
constexpr int16_t kBarPartJumper = 2;    // a plain drag task: a repeat or text jumper
constexpr int16_t kBarPartNumber = 3;    // a plain drag task: the bar number
constexpr int16_t kBarPartEnding = 4;    // the ending drag (the ending in gHitItem)
constexpr int16_t kBarPartText = 5;      // none: the text drags itself

class IBarHost
{
public:
    virtual ~IBarHost() = default;

    // The current document's insertion cursor; null when there is no document.
    virtual TScorePos* GetCursor() { return nullptr; }
    // Draws the document's title blocks into the page's margin rectangle: on the first page the
    // four title blocks (the first with its bottom at firstSystemTop, points), on every page the
    // four header and footer blocks.
    virtual void DrawTitleBlocks(CPage& /*page*/, int /*firstSystemTop*/) {}
    // The number (0-7) of the title block of the first page under the point; -1 for none.
    virtual int HitTestTitleBlocks(CPage& /*page*/, int /*x*/, int /*y*/) { return -1; }
};

// The installed host, or the built-in one.
IBarHost& GetBarHost();
// Installs a host (null: the built-in one); the caller keeps it alive while installed.
void SetBarHost(IBarHost* host);
