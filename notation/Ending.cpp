/*
 * Works out where an ending bracket lies and draws it one bar at a time, reading the bar, system,
 * staff and artist from globals. DrawInBar and GetTextRect measure heights from the current
 * system's top, so the caller must make the right system current first. Both select the text's
 * font between a push and a pop of the artist's font.
 */
#include "notation/Ending.h"

#include "model/Bar.h"
#include "model/ItemArray.h"
#include "model/Line.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/StaffUnits.h"

namespace {

// The top of the current system (its first visible staff's top line).
int SystemTop()
{
    // The line decides whenever one is set; the staff's top stands in without a line, and 0
    // without either.
    if (const CLine* line = gScoreContext.line)
        return line->Rec().top;
    return gScoreContext.staff ? gScoreContext.staff->GetTop() : 0;
}

// Uses gCurrentArtist unchecked, so callers test it first.
void SelectText(const CEnding& ending)
{
    const TFontSpec& font = ending.Rec().font;
    gCurrentArtist->SetFont(font.font, ending.ScaleSize(font.size), font.style);
}

} // namespace

CBar* CEnding::FindStartBar() const
{
    CBar* bar = gScoreContext.bar;
    if (!bar)
        return nullptr;
    if (const CItemArray* list = bar->GetItems()) {
        // The record lies inside its bar's item data, so an address within that block shows that
        // the current bar holds it.
        const auto* data = static_cast<const unsigned char*>(list->GetData());
        const auto* self = reinterpret_cast<const unsigned char*>(this);
        if (data && self >= data && self < data + list->GetDataSize())
            return bar;
    }
    // The source is a bar index while GetRelativeBar takes a distance: source 4 seen from bar 6
    // gives -2.
    const int16_t source = bar->Rec().endingSource;
    return source >= 0 ? bar->GetRelativeBar(source - bar->GetIndex()) : nullptr;
}

CBar* CEnding::GetLastBar(const CBar& start, int span)
{
    // With span 4 the offsets tried are 3, 2, 1 and 0, so a span reaching past the score ends at
    // the last bar found.
    CBar* last = start.GetRelativeBar(span - 1);
    for (int back = span - 2; !last && back >= 0; --back)
        last = start.GetRelativeBar(back);
    return last;
}

RECT CEnding::GetTextRect(const CBar& startBar)
{
    const TEndingRec& rec = Rec();
    const int left = startBar.GetLeft() + PageUnits(rec.textX);
    const int bottom = SystemTop() - StaffUnits(*this, rec.textHeight);
    // Without an artist the width stays 0, and no point can then hit the text.
    int width = 0;
    if (gCurrentArtist) {
        gCurrentArtist->PushFont();
        SelectText(*this);
        width = gCurrentArtist->GetTextExtent(GetText().c_str()).cx;
        gCurrentArtist->PopFont();
    }
    return RECT{left, bottom - ScaleSize(rec.font.size), left + width, bottom};
}

void CEnding::DrawInBar(const CBar& startBar)
{
    const CBar* bar = gScoreContext.bar;
    CArtist* artist = gCurrentArtist;
    if (!bar || !artist)
        return;
    artist->PushFont();
    SetStaffContext();
    const TEndingRec& rec = Rec();
    const bool first = bar == &startBar;
    // Start 4 and span 3 make bar 6 the last: 4 + 3 == 6 + 1. In a one-bar ending first and last
    // both hold.
    const bool last = startBar.GetIndex() + GetSpan() == bar->GetIndex() + 1;

    const int y = SystemTop() - StaffUnits(*this, rec.lineHeight);
    const int x1 = bar->GetLeft() + (first ? PageUnits(rec.leftX) : 0);
    const int x2 = bar->GetRight() + (last ? PageUnits(rec.rightX) : 0);
    const int leftHookY = y + StaffUnits(*this, rec.leftHook);
    const int rightHookY = y + StaffUnits(*this, rec.rightHook);

    if (const CStaff* staff = gScoreContext.staff)
        staff->SetPen(15);
    else
        artist->SetLineWidth(15);
    artist->DrawLine(x1, y, x2, y);
    if (first && rec.leftHook > 0)
        artist->DrawLine(x1, y, x1, leftHookY);
    if (last && rec.rightHook > 0)
        artist->DrawLine(x2, y, x2, rightHookY);
    artist->SetLineWidth(20);

    if (first) {
        SelectText(*this);
        artist->DrawText(bar->GetLeft() + PageUnits(rec.textX),
                         SystemTop() - StaffUnits(*this, rec.textHeight), GetText().c_str());
    }
    if (!gDragFeedback && gScoreContext.showHandles) {
        if (first) {
            artist->DrawHandle(x1, y, false);
            if (rec.leftHook > 0)
                artist->DrawHandle(x1, leftHookY, false);
        }
        if (last) {
            artist->DrawHandle(x2, y, false);
            if (rec.rightHook > 0)
                artist->DrawHandle(x2, rightHookY, false);
        }
    }
    artist->PopFont();
}
