#pragma once
// "Edit Expression" (4105): the expression the user opened is edited in the Expression dialog
// (text, font, line, printing and what it plays) for the voice's port, channel and patch. The
// text is kept after the record, which grows or shrinks to hold it.
#include "editing/Cruise.h"
#include "notation/ExpressionRecord.h"
#include "resources/CommandIds.h"

class CEditExprTask : public CCruise
{
public:
    static CEditExprTask* Create(CZinDoc& document);

    bool Prepare() override;
    void Do() override;

    // The length of an expression record with the text (0 characters: no text).
    static int16_t RecordLength(int textLength);

private:
    TExpression m_record{};
};
