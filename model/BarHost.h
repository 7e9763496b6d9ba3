#pragma once
// IBarHost: what a bar's drawing, hit tests and edge drag ask of the document and the editing
// subsystem - the document's insertion cursor (its voice and handle switches, where a click on a
// bar puts the cursor), the drag tasks a hit on a bar starts and their drag record, and the title
// blocks of the first page. The document installs its implementation with SetBarHost; without one
// (headless tools, tests) there is no cursor, no drag task is made, no title block is drawn or
// hit, and bars lay out, draw and hit-test on their own.
#include <cstdint>

class CBar;
class CDragTask;
class CPage;
struct TScorePos;

// The part of a drag record that dragging a bar's right edge reads and writes (points).
struct TBarDragRecord
{
    bool moved = false;      // the mouse has moved since the drag began
    int x = 0;               // the mouse's current x
    int startX = 0;          // x where the drag began
    int startY = 0;          // y where the drag began
    int step = 0;            // the last step of the mouse
    int total = 0;           // the steps added up since the drag began
    int rememberedWidth = 0; // the bar's drawn width when the drag began
};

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
    // The drag task of a part code (CDragTask, CDragBeatChart or CDragEnding) for the bar; null
    // when none belongs to the code or memory runs out.
    virtual CDragTask* CreateDragTask(int16_t /*partCode*/, CBar& /*bar*/) { return nullptr; }
    // The drag record of a running drag task; null when it has none.
    virtual TBarDragRecord* GetDragRecord(CDragTask* /*task*/) { return nullptr; }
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
