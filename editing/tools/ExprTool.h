#pragma once
// The expressions palette's tool: places an expression made from the 128-byte expression record
// the pane chose (a library entry, or one just made in the expression dialog) - its text, text
// style, line options and playback (a tempo, patch or controller sent 30 ticks before the item's
// time). The expression follows the pointer.
#include "editing/tools/EditTool.h"

class CExprTool : public CEditTool
{
public:
    // Ticks the playback is sent before the item's time.
    static constexpr int16_t kPlaybackLead = 30;

    // record: the expression record (TExpression); the item is built from it at once.
    void BeginPlace(CZinDoc* document, CScoreItem* item, int32_t nameId,
                    const void* record) override;
    void CreateItem() override;
};
