#include "editing/tools/CrescTool.h"

#include "editing/ToolState.h"
#include "foundation/Input.h"
#include "model/ScoreContext.h"
#include "model/TrkBar.h"
#include "notation/Cresc.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kFirstWrittenButton = 16; // "Crescendo", then "Decrescendo", written out
constexpr int kDoubleButton = 15;
constexpr int16_t kInitialEndX = 240; // layout units: the wedge's first length
constexpr int16_t kUpperOpening = 90; // layout units above and below the middle line
constexpr int16_t kLowerOpening = 110;
constexpr uint8_t kRisingLevels[4] = {50, 70, 90, 110};
// The handle the drag moves: the open end of a crescendo, the closed end of a decrescendo; the
// hairpin's own drag moves its end x offset either way.
constexpr int16_t kCrescendoHandle = 2;
constexpr int16_t kDecrescendoHandle = 0;

} // namespace

void CCrescTool::CreateItem()
{
    auto& cresc = BuildScratch(kClassCresc).As<CCresc>();
    TCrescRec& rec = cresc.Rec();
    const int button = gToolButton;
    int form = 0;
    if (button >= kFirstWrittenButton) {
        form = std::clamp(button - kFirstWrittenButton, 0, 1);
        rec.shape = uint8_t(form | kCrescText | kCrescDashes);
    } else {
        rec.shape = button == kDoubleButton ? kCrescDouble : 0;
    }
    rec.barSpan = 0;
    rec.endPosition = m_cursor ? m_cursor->position : rec.item.position;
    rec.startX = 0;
    rec.endX = kInitialEndX;
    rec.y = int16_t(std::clamp<int32_t>(m_verticalOffset, -32768, 32767));
    rec.upper = kUpperOpening;
    rec.lower = kLowerOpening;
    rec.item.time = m_cursor ? int16_t(m_cursor->time) : rec.item.time;
    rec.shape |= kCrescVelocity;
    for (int i = 0; i < 4; ++i)
        rec.levels[i] = form == 0 ? kRisingLevels[i] : kRisingLevels[3 - i];
    m_item = &cresc;
    m_ctrl = gCtrlDown ? 1 : 0;
    m_alt = gAltDown ? 1 : 0;
    m_trackTarget = 0;
    MarkTargetTracks();
    if (m_trkBar)
        gScoreContext.trkBar = m_trkBar;
    gHitPart = form == 0 ? kCrescendoHandle : kDecrescendoHandle;
    // The drag keeps to its first direction.
    gShiftDown = true;
}

CBarItem* CCrescTool::CommitItem()
{
    if (!m_trkBar)
        return nullptr;
    SaveTrackBar(m_trackIndex, m_barIndex);
    m_trkBar->MakeCurrent();
    KeepVoiceOrder(m_trkBar, m_trkBar->GetBar(), GetScratchItem(), false);
    CBarItem* inserted = m_trkBar->InsertItemCopy(GetScratchItem());
    if (!inserted)
        return nullptr;
    NotePlaced();
    TCrescRec& rec = inserted->As<CCresc>().Rec();
    if (rec.endX < 0) {
        // Drawn from right to left: a decrescendo from the pointer to the press point.
        if ((rec.shape & kCrescDirection) == 0)
            std::reverse(std::begin(rec.levels), std::end(rec.levels));
        rec.shape = uint8_t((rec.shape & ~kCrescDirection) | 1);
        const int16_t startX = rec.startX;
        rec.startX = rec.endX;
        rec.endX = startX;
    }
    m_drag.moved = 1;
    inserted->EndDrag(&m_drag);
    // A drop into another bar leaves this record deleted behind it: the copies below follow
    // only a hairpin that stayed in the bar pressed.
    if (inserted->IsDeleted()) {
        m_item = nullptr;
        return nullptr;
    }
    inserted->Invalidate();
    m_item = inserted;
    if (m_ctrl || m_alt) {
        const std::size_t length =
            std::size_t(std::clamp<int>(inserted->Header().length, 0, kScratchSize));
        std::memmove(m_scratch, inserted->Bytes(), length);
        if (!CopyBelow(m_barIndex))
            return nullptr;
        m_trkBar->MakeCurrent();
    }
    return inserted;
}
