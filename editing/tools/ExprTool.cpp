/*
 * Turns a palette record into an expression in the scratch buffer, then offers it as the item to
 * drag. BeginPlace does the whole conversion and must run first, since CreateItem only sets the
 * height of what it left in the buffer.
 */
#include "editing/tools/ExprTool.h"

#include "model/ScoreContext.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Expression.h"
#include "notation/ExpressionRecord.h"

#include <algorithm>
#include <cstring>
#include <string>

void CExprTool::BeginPlace(CZinDoc* document, CScoreItem*, int32_t nameId, const void* record)
{
    CEditTool::BeginPlace(document, nullptr, nameId, nullptr);
    auto& expression = BuildScratch(kClassExpression).As<CExpression>();
    expression.InitFromEntry(*m_cursor);
    // Starts zeroed, so a null record gives empty text and zero playback.
    TExpression entry{};
    if (record)
        std::memcpy(&entry, record, sizeof(entry));
    int32_t value = 0;
    std::memcpy(&value, entry.playback, sizeof(value));
    // Only the low four bits of the kind count: 0x13 is taken as 3.
    expression.InitPlayback(entry.kind & 0x0F, value);
    TExpressionRec& rec = expression.Rec();
    rec.playback = uint8_t((rec.playback & 0x0F) | ((entry.kind & 0x0F) << kExprKindShift));
    rec.line = entry.flags;
    std::memcpy(&rec.font,
                reinterpret_cast<const unsigned char*>(&entry) + offsetof(TExpression, font),
                sizeof(rec.font));
    rec.timeOffset = int16_t(-kPlaybackLead);
    // The text stays within its record.
    const std::string text(entry.text, strnlen(entry.text, sizeof(entry.text)));
    // The length follows the text's size, so it is set before the text goes in.
    expression.Header().length = CExpression::GetLengthForText(int(text.size()));
    expression.SetText(text);
    // Start and end coincide until something moves the end.
    rec.endPosition = rec.item.position;
}

void CExprTool::CreateItem()
{
    m_item = &GetScratchItem();
    // The expression stands where the press was, above or below the staff.
    m_item->As<CExpression>().Rec().y =
        int16_t(std::clamp<int32_t>(m_verticalOffset, -32768, 32767));
    gHitPart = 0;
    // Without a bar, the context keeps the one it had.
    if (m_bar)
        gScoreContext.bar = m_bar;
    if (m_trkBar)
        gScoreContext.trkBar = m_trkBar;
}
