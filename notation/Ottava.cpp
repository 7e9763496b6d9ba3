/*
 * Finds the items that make up one octave line and picks its label glyph. The items hold no
 * pointers to each other: a track-bar is scanned for the same link number, and neighbouring bars
 * are reached by bar offset through the score in gScoreContext. The current context must therefore
 * be set before any walk between bars.
 */
#include "notation/Ottava.h"

#include "model/Bar.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/TrkBar.h"

int COttava::GetLabelGlyph() const
{
    static const uint8_t kGlyphs[] = {180, 181, 182, 183, 183, 184};
    const int kind = GetOttavaKind() > 2 ? 2 : GetOttavaKind();
    // The variant uses the first three entries, the plain form the last three: kind 1 gives 181
    // with the flag and 183 without. Kind 3 counts as 2.
    return kGlyphs[(Rec().flags & kOttavaVariant) != 0 ? kind : kind + 3];
}

COttava* COttava::FindLinked(CTrkBar& trkBar) const
{
    const int32_t end = trkBar.Items().FindEnd();
    unsigned char* data = trkBar.Items().GetData();
    for (int32_t offset = 0; data && offset >= 0 && offset < end;) {
        auto* item = reinterpret_cast<CBarItem*>(data + offset);
        const int length = item->Header().length;
        if (length <= 0)
            break;
        // A deleted item is passed over unless it is the searching item itself, so an item marked
        // deleted still finds itself.
        if (item->IsOttava() && length >= kLength && (!item->IsDeleted() || item == this) &&
            item->As<COttava>().Rec().link == Rec().link)
            return &item->As<COttava>();
        offset += length;
    }
    return nullptr;
}

COttava* COttava::FindLinkedIn(const CTrkBar& trkBar, int offset, CTrkBar** found) const
{
    const CScore* score = gScoreContext.score;
    const int bar = trkBar.GetBarIndex() + offset;
    if (!score || bar < 0 || bar >= score->GetBarCount())
        return nullptr;
    CTrkBar* other = score->GetTrkBar(int16_t(trkBar.GetTrackIndex()), int16_t(bar));
    if (found)
        *found = other;
    return other ? FindLinked(*other) : nullptr;
}

bool COttava::StartedOnEarlierSystem() const
{
    const CTrkBar* trkBar = gScoreContext.trkBar;
    const CBar* bar = gScoreContext.bar;
    if (IsFirst() || !trkBar || !bar)
        return false;
    // Back through the bars of this system: the line began here when its first item is met.
    for (int back = 1; back < kMaxBars; ++back) {
        const CBar* previous = bar->GetRelativeBar(-back);
        if (!previous || previous->GetLineIndex() != bar->GetLineIndex())
            return true;
        const COttava* item = FindLinkedIn(*trkBar, -back);
        // A gap in the chain counts as an earlier start.
        if (!item)
            return true;
        if (item->IsFirst())
            return false;
    }
    return true;
}
