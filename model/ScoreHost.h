#pragma once
// What a score asks of the document that owns it: the document keeps the lyric verse count, the
// insertion cursor (which voices are shown), the paper setup and the selection's update region.
// The document installs itself with CScore::SetHost; a score without a host (a score being built
// or tested on its own) uses the built-in default, which keeps nothing, shows every voice and
// answers with a US Letter sheet with half-inch margins.
#include "platform/gdi/GdiTypes.h"

#include <cstdint>

class IScoreHost
{
public:
    virtual ~IScoreHost() = default;

    // The document's lyric verse count.
    virtual void SetVerseCount(int count);
    // The cursor's voice switches: all voices shown, or only the cursor's current voice (0-7).
    virtual bool ShowsAllVoices() const;
    virtual int GetCurrentVoice() const;
    // The paper setup in points: the sheet and its printable area.
    virtual void GetPaper(RECT& paper, RECT& printable) const;
    virtual void SetPaper(const RECT& paper, const RECT& printable);
    // Adds a rectangle (points) to the selection's update region for the document's current page.
    virtual void AddSelectionUpdate(const RECT& rect);
    // Adds a rectangle (layout units of the page) to the region of the page that its views
    // redraw at the next update.
    virtual void AddDirtyRect(int16_t pageIndex, const RECT& rect);
    // The document's note spacing (its allotment table, or the program's allotment library): the
    // layout units allotted to a note value (index 1-8, whole to 128th) plain, dotted (dots not
    // 0) or in a tuplet (divisor not 0). Without a document there is no table: 0.
    virtual int GetAllotment(int valueIndex, int dots, int tupletDivisor) const;
};

// The host every score without one of its own uses.
IScoreHost& GetDefaultScoreHost();
