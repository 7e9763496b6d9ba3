/*
 * Prepares a harp pedal diagram in the scratch buffer in BeginPlace; CreateItem then gives it the
 * height of the press and hands it over for dragging, so it relies on BeginPlace having run.
 */
#include "editing/tools/HarpTool.h"

#include "notation/HarpPed.h"

#include <algorithm>
#include <cstring>

void CHarpTool::BeginPlace(CZinDoc* document, CScoreItem* item, int32_t nameId, const void* record)
{
    CEditTool::BeginPlace(document, item, nameId, record);
    auto& harp = BuildScratch(kClassHarpPed).As<CHarpPed>();
    harp.InitFromEntry(*m_cursor);
    if (record) {
        // The settings come whole; the record is bound to the harp pedal class again.
        std::memcpy(m_scratch, record, CHarpPed::kLength);
        harp.Reconstruct(CHarpPed::kKind);
        harp.Header().length = CHarpPed::kLength;
    }
}

void CHarpTool::CreateItem()
{
    auto& harp = GetScratchItem().As<CHarpPed>();
    // Limited to what the 16-bit field holds.
    harp.Rec().y = int16_t(std::clamp<int32_t>(m_verticalOffset, -32768, 32767));
    m_created = &harp;
    m_item = &harp;
}
