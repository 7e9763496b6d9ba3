#pragma once
// The list of the diagnostics window: the items of the document's current track-bar (the cursor's
// track in the cursor's bar) with their raw values, one row per item and one 12-pixel line per
// note head, rows 14 pixels apart. Deleted items and items of hidden voices are left out, and so
// are MIDI data events while Alt is held. Selected items and heads are written in red. It reads the
// score and changes nothing; without a document, or when the cursor has no bar or track-bar, it
// draws nothing.
#include "platform/ui/Wnd.h"

#include <cstdint>
#include <string>

class CDC;
class CZinDoc;

class CDebugView : public CWnd
{
public:
    static constexpr int kRowHeight = 14;  // pixels from a row's last line to the next row
    static constexpr int kHeadHeight = 12; // pixels between the lines of a chord's heads
    static constexpr int kListWidth = 400; // pixels scrolled across

    // Invalidates the list and lists the document's current track-bar (null: nothing).
    void SetDocument(CZinDoc* doc);
    CZinDoc* GetDocument() const { return m_doc; }
    // The pixels the list takes: 14 per live event of the track-bar (each head counts).
    QSize GetTotalSize() const;

    // Draws the list into dc in the view's coordinates.
    void DrawList(CDC* dc);

    void OnPaint(QPainter& painter) override;

    // "bbb:ttt": the beat counted from 1 and the tick in the beat, each as its last three digits.
    static std::string FormatClock(int time, int ticksPerBeat);

private:
    CZinDoc* m_doc = nullptr;
};
