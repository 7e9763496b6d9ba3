/*
 * Paints the two-line strip above the diagnostics list: the cursor bar's widths in the upper half,
 * the column titles in the lower. It draws through the current artist and does nothing when there
 * is none.
 */
#include "shell/DebugHeader.h"

#include "model/Bar.h"
#include "model/ScoreContext.h"
#include "model/ScorePos.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"

#include <string>

namespace {

// The same x positions as the list's dividing lines in shell/DebugView.cpp, so that the titles
// stand over their columns; change both together.
constexpr int kDebugColumnLines[] = {90, 180, 216, 252, 280, 312};
constexpr int kTitleBaseline = 25;
constexpr int kWidthsBaseline = 11;
constexpr int kRuleY = 27;

struct TDebugTitle
{
    int x;
    const char* text;
};
constexpr TDebugTitle kDebugTitles[] = {{2, "Type"},       {92, "Clock"}, {182, "Track"},
                                        {218, "Voice"},    {254, "Slot"}, {282, "SPos"},
                                        {314, "Parmeters"}};

} // namespace

void CDebugHeader::Draw(const RECT& rect)
{
    if (!gCurrentArtist)
        return;
    CArtist& artist = *gCurrentArtist;
    const int middle = rect.top + 13;
    artist.FillRectIndex(rect, kColorSilver);
    artist.SetColor(kColorBlack);
    artist.DrawLine(rect.left, kRuleY, rect.right, kRuleY);
    artist.DrawLine(rect.left, middle, rect.right, middle);
    artist.PushFont();
    artist.SetUIFont();
    CZinDoc* doc = gScoreContext.document;
    if (CBar* bar = doc ? doc->GetCursor().bar : nullptr) {
        artist.DrawText(2, kWidthsBaseline, "PixWidth = ");
        artist.DrawText(60, kWidthsBaseline, std::to_string(bar->GetWidth()).c_str());
        artist.DrawText(94, kWidthsBaseline, "LogWidth = ");
        artist.DrawText(154, kWidthsBaseline, std::to_string(bar->Rec().width).c_str());
        artist.DrawText(194, kWidthsBaseline, "BCWidth = ");
        artist.DrawText(250, kWidthsBaseline, std::to_string(bar->Rec().minWidth).c_str());
    }
    // The lines start at the middle rule, leaving the upper half free for the widths.
    for (int x : kDebugColumnLines)
        artist.DrawLine(x, middle, x, rect.bottom);
    // Set after the widths are written, so it applies to the titles alone until PopFont.
    artist.SetFontStyle(1);
    for (const TDebugTitle& title : kDebugTitles)
        artist.DrawText(title.x, kTitleBaseline, title.text);
    artist.PopFont();
}
