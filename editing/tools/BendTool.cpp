/*
 * Builds the new bend or barre in the scratch buffer and hands it to the drag. The palette button
 * picks the class and gEntryMode the type, which is held within the range of that class. The item
 * is then set up from the cursor and becomes the tool's current item.
 */
#include "editing/tools/BendTool.h"

#include "editing/ToolState.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/ScoreContext.h"
#include "model/TrkBar.h"
#include "notation/Barre.h"
#include "notation/Bend.h"

#include <algorithm>

namespace {

constexpr int kBarreCode = 233;
constexpr int kLastBendType = kBendVibrato;

} // namespace

void CBendTool::CreateItem()
{
    const bool barre = gToolButton == kBarreCode;
    CBend* bend = nullptr;
    if (barre) {
        bend = &BuildScratch(kClassBarre).As<CBend>();
        bend->Rec().type = uint8_t(std::clamp<int>(gEntryMode, kBarreAtFret, kBarreContinue));
        if (bend->Rec().type == kBarreAtFret) {
            // Along the staff only, from the start.
            m_drag.horizontal = 1;
            gShiftDown = true;
            m_axisLock = 1;
        }
    } else {
        bend = &BuildScratch(kClassBend).As<CBend>();
        bend->Rec().type = uint8_t(std::clamp<int>(gEntryMode, kBendPre, kLastBendType));
    }
    // The entry set-up keeps the type the palette chose.
    bend->InitFromEntry(*m_cursor);
    // The vibrato variants are consecutive types starting at kBendVibrato, so variant 2 becomes
    // kBendVibrato + 2. Larger values stop at kBendLastGlyphLine.
    if (!barre && bend->Rec().type == kBendVibrato)
        bend->Rec().type = uint8_t(
            kBendVibrato + std::clamp<int>(gVibratoVariant, 0, kBendLastGlyphLine - kBendVibrato));
    m_created = bend;
    m_item = bend;
    if (m_bar)
        m_bar->MakeCurrent();
    if (m_trkBar)
        m_trkBar->MakeCurrent();
    // The drag pulls the last point.
    gHitPart = int16_t(bend->GetSegmentCount() + 1);
}
