#include "editing/tools/GraphicTool.h"

#include "editing/PenDefaults.h"
#include "editing/ToolState.h"
#include "foundation/Input.h"
#include "model/KindRegistry.h"
#include "model/Bar.h"
#include "model/ScoreContext.h"
#include "model/TrkBar.h"
#include "notation/GrCurve.h"
#include "notation/GrRndRect.h"
#include "notation/Graphic.h"

#include <algorithm>

namespace {

constexpr int16_t kFirstEndX = 30; // layout units: the new shape's first width (and height)
constexpr int16_t kCornerSize = 12;
// A new curve's control points: a quarter and three quarters of the way, 720 layout units up.
constexpr int16_t kControlPositions[2] = {256, 768};
constexpr int16_t kControlHeight = -720;

} // namespace

void CGraphicTool::CreateItem()
{
    const int shape = std::clamp<int>(gToolButton, kShapeRect, kShapeCurve);
    CBarItem& scratch = GetScratchItem();
    scratch.As<CGraphic>().SetSubtype(uint8_t(shape));
    CScoreItem* built = ConstructItemOfKind(uint8_t(CGraphic::kKind + 1 + shape), m_scratch);
    auto& graphic = built->As<CGraphic>();
    // The header keeps the cursor's voice, time and position; the length becomes the shape's.
    graphic.InitFromEntry(*m_cursor);
    graphic.SetSubtype(uint8_t(shape));
    TGraphicRec& rec = graphic.Rec();
    graphic.SetLineStyle(gPenStyle);
    graphic.SetPenWidth(gPenWidth);
    if (gPenArrows & 1)
        rec.flags |= kGraphicStartHead;
    if (gPenArrows & 2)
        rec.flags |= kGraphicEndHead;
    if (gPenFill)
        rec.flags |= kGraphicOpaque;

    const int16_t y = int16_t(std::clamp<int32_t>(m_verticalOffset, -32768, 32767));
    rec.startX = 0;
    rec.startY = y;
    rec.barSpan = 0;
    rec.endPosition = m_cursor->position;
    rec.endX = kFirstEndX;
    rec.endStaff = 0;
    const bool open = shape == kShapeLine || shape == kShapeCurve;
    rec.endY = open ? y : int16_t(std::clamp(y + kFirstEndX, -32768, 32767));
    if (gCtrlDown)
        rec.flags |= kGraphicFreeEnd;
    if (shape == kShapeRoundRect)
        graphic.As<CGrRndRect>().Rec().corner = kCornerSize;
    if (shape == kShapeCurve)
        for (int i = 0; i < 2; ++i)
            graphic.As<CGrCurve>().SetControlPoint(i, kControlPositions[i], kControlHeight);

    m_created = &graphic;
    m_item = &graphic;
    // The drag pulls the end point: no copy, no axis lock.
    gCtrlDown = false;
    gAltDown = false;
    m_axisLock = 0;
    gHitPart = kGraphicBottomRight;
    if (m_bar)
        m_bar->MakeCurrent();
    if (m_trkBar)
        m_trkBar->MakeCurrent();
}
