#pragma once
// One page of the score (kind 0, 68 bytes): a range of consecutive systems on a sheet of paper
// with margins. The page converts between page units (1/20 point) and page coordinates (points
// at the current zoom), spaces its staves and systems vertically, spreads its systems over the
// page height, draws its systems and the page texts shown on it, and is stored as chunk "PAGE".
//
// What holds: once read from a file the margin rectangle's top-left corner is (0, 0); the page
// reaches its systems through the score's links (CBar::GetScoreLinks) and its page texts through
// the page links below.
#include "model/ArrayItem.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CLine;
class CScore;
class CPageTextArray;

struct __attribute__((packed, may_alias)) TPageRec
{
    TArrayItemRec element;  // index: the page's index; kArrayLast: the last page; 0x02 respace
    uint8_t spare;          // 0
    int16_t firstLine;      // index of the page's first system
    int16_t lineCount;      // systems on the page
    int16_t storedA;        // kept in the file
    int16_t storedB;        // kept in the file
    int32_t paperLeft;      // points
    int32_t paperTop;       // points
    int32_t paperRight;     // points
    int32_t paperBottom;    // points
    int32_t marginLeft;     // points: the printable area
    int32_t marginTop;      // points
    int32_t marginRight;    // points
    int32_t marginBottom;   // points
    int16_t groupSpacing;   // page units added (with 480) between groups of staves
    int16_t systemSpacing;  // page units added (with 480) between systems
    int16_t staffSpacing;   // page units added (with 480) between staves
    int16_t barsPerSystem;  // count
    int16_t systemsPerPage; // count
    int16_t unused;         // 0
    uint32_t scoreLink;     // 0: the page belongs to the current score
};
static_assert(sizeof(TPageRec) == 68);
static_assert(offsetof(TPageRec, firstLine) == 12);
static_assert(offsetof(TPageRec, paperLeft) == 20);
static_assert(offsetof(TPageRec, marginLeft) == 36);
static_assert(offsetof(TPageRec, groupSpacing) == 52);
static_assert(offsetof(TPageRec, scoreLink) == 64);

constexpr uint8_t kPageNeedsRespace = 0x02;

// How a page reaches the score's page texts; installed by the score container.
struct TPageScoreLinks
{
    CPageTextArray* (*getPageTexts)();
};

class CPage : public CArrayItem
{
public:
    static constexpr int16_t kRecordLength = 68;
    static constexpr uint8_t kKind = 0;
    static constexpr int kChunkBodySize = 42;

    TPageRec& Rec() { return *reinterpret_cast<TPageRec*>(this); }
    const TPageRec& Rec() const { return *reinterpret_cast<const TPageRec*>(this); }

    static void SetScoreLinks(const TPageScoreLinks* links);
    static const TPageScoreLinks* GetScoreLinks();
    static CPage* Construct(void* record);
    // Kind 0, no systems; the spacing and count fields from the engraver settings.
    void Init(CScore* score);
    void MakeCurrent();
    void SetUpdateRect();
    void GetBounds(RECT& bounds) const;
    RECT GetMarginRect() const;
    // Gives the page its sheet and the margin rectangle inside it (points).
    void SetSheet(const RECT& paper, const RECT& margins);

    CLine* GetLine(int n) const; // the page's n-th system, or null
    int16_t GetLineCount() const { return Rec().lineCount; }

    int XToUnits(int x) const;
    int YToUnits(int y) const;
    int UnitsToY(int units) const;
    int NextDistinctUnits(int units, int step) const;
    int CountVisibleStaves() const;
    // Scales the staves of every system for the current zoom, each at its own size percent.
    void SetStaffSizes();
    int GetContentBottom(bool asDevice);
    int GetLastStaffBottom() const;

    // The page texts shown here that reach into the system area. With top set: those whose top
    // lies above the first system's top, each extended 360 page units down; the lowest bottom
    // (0 when none). Otherwise those whose bottom lies below the last system's bottom; the
    // highest top (0x7fff when none). The collector, when given, receives each rectangle.
    int GetTextExtent(std::vector<RECT>* collector, bool top);
    // Systems (except the score's first) show only the staves with content; then respaces.
    void AutoHideStaves();

    void RespaceStaves(bool keepDistances);
    // Moves staves and systems apart where the items of one staff reach into the next.
    void CalcStaffDistances();
    void FillPage();

    void Draw();
    void DrawPageTexts();
    // The title blocks (first page) and the header and footer blocks, then the items the bars
    // deferred while this page drew them, over everything else (PageDrawing.cpp).
    void DrawDeferred();
    // Every bar of the system: drawn whole, or with only the items that meet the area when one is
    // given (PageDrawing.cpp).
    void DrawBars(CLine& line, const RECT* area);
    // On screen: the margin rectangle in silver when the score shows its margins.
    void DrawFrame();

    void ReadPage(CChunkStream& stream);
    void WritePage(CChunkStream& stream) const;

private:
    void DrawSeparator(CLine& line, CLine& previous, int separations);
};
