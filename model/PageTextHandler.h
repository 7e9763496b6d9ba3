#pragma once
// The behaviour of page texts (CPageText): placed on the page by their margins and alignment,
// scaled by the page (never by a staff), hit only on the pages that show them, and not dragged.
// Their stored form is the text record's, and so is the mapping of their fonts to this machine's
// when a score is read.
#include "model/ScoreItemHandler.h"

class CPageTextHandler : public CScoreItemHandler
{
public:
    void Draw(CScoreItem& item) const override;
    bool HitTest(CScoreItem& item, int x, int y) const override;
    void GetBounds(CScoreItem& item, RECT& bounds) const override;
    void GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t staffIndex) const override;
    void Nudge(CScoreItem& item, int horizontalSteps, int verticalSteps) const override;
    bool IsDraggable(const CScoreItem& item) const override { return false; }
    void UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const override;
    // A double click opens it in the text editor, as a text.
    void Edit(CScoreItem& item, int32_t x, int32_t y) const override;
};

const CPageTextHandler& PageTextHandler();
