/*
 * Builds one item in the scratch buffer at the press and inserts a copy of it at the release.
 * CreateItem picks a builder by palette button, and m_created carries the result to CommitItem,
 * which is the only step here that changes the score. A button with no builder leaves m_created
 * null, and the release then inserts nothing.
 */
#include "editing/tools/GroupTool.h"

#include "editing/ToolState.h"
#include "model/Bar.h"
#include "model/LiveItems.h"
#include "model/ScoreContext.h"
#include "model/TrkBar.h"
#include "notation/Group.h"
#include "notation/Ottava.h"
#include "notation/Pedal.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

constexpr int kOttavaUpButton = 8;
constexpr int kPedalButton = 10;
constexpr int kHalfPedalButton = 11;
constexpr int kParenthesesButton = 12;
constexpr int kBraceButton = 14;
constexpr int kBracketButton = 15;
constexpr uint8_t kOttavaAllOptions =
    kOttavaDashed | kOttavaVariant | kOttavaLine | kOttavaBrackets | kOttavaFirst | kOttavaLast;
constexpr int16_t kBarEnd = 1023; // 1/1024 of the bar
constexpr int kCurveLength = 256; // 1/1024 of the bar: a quarter of its note area
constexpr int8_t kSignSize = 24;  // points (the pedal keeps the byte too)

// A link number no ottava of the track-bar uses (0 when all are taken).
uint8_t GroupToolFreeLink(const CTrkBar* trkBar)
{
    std::array<bool, 256> used{};
    if (trkBar) {
        CLiveItems items(*trkBar);
        // Items shorter than a full ottava record are passed over before their link is read.
        while (CBarItem* item = items.Next())
            if (item->IsOttava() && item->Header().length >= COttava::kLength)
                used[item->As<COttava>().Rec().link] = true;
    }
    // This test must come before the draw below, which would never end with every link taken.
    if (std::all_of(used.begin(), used.end(), [](bool taken) { return taken; }))
        return 0;
    // Redraws from 0 to 255 until a free number turns up. 0 can be drawn too, so a result of 0
    // does not by itself mean that all are taken.
    uint8_t link = 0;
    do
        link = uint8_t(std::rand() & 0xFF);
    while (used[link]);
    return link;
}

} // namespace

void CGroupTool::CreateItem()
{
    // Drops the item of an earlier press, so that a button that builds nothing cannot insert it
    // again.
    m_created = nullptr;
    const int button = gToolButton;
    if (button == kOttavaUpButton || button == kOttavaUpButton + 1)
        BuildOttava();
    else if (button == kPedalButton || button == kHalfPedalButton || button == kParenthesesButton ||
             button == kBraceButton || button == kBracketButton)
        BuildCurve();
    // Nothing shows while the button is held.
    m_item = nullptr;
    if (m_bar)
        m_bar->MakeCurrent();
    if (m_trkBar)
        m_trkBar->MakeCurrent();
}

void CGroupTool::BuildOttava()
{
    auto& ottava = BuildScratch(kClassOttava).As<COttava>();
    ottava.InitFromEntry(*m_cursor);
    TOttavaRec& rec = ottava.Rec();
    // Button 8 gives kind 0 and button 9 kind 1; the kind sets both the flags and the
    // transposition.
    const int kind = gToolButton - kOttavaUpButton;
    rec.link = GroupToolFreeLink(m_trkBar);
    rec.flags = uint8_t(kOttavaAllOptions | (kind << kOttavaKindShift));
    rec.y = int16_t(std::clamp<int32_t>(m_verticalOffset, -32768, 32767));
    rec.extraY = 0;
    rec.endPosition = kBarEnd;
    rec.transposition = COttava::TranspositionOf(kind);
    const int barLength = m_cursor->bar ? m_cursor->bar->GetLength() : 0;
    // The last time inside the bar: a length of 1920 gives 1919, and a missing bar gives 0.
    rec.endTime = int16_t(std::max(barLength - 1, 0));
    m_created = &ottava;
}

void CGroupTool::BuildCurve()
{
    const int button = gToolButton;
    const bool pedal = button == kPedalButton || button == kHalfPedalButton;
    CBend* curve = nullptr;
    if (pedal) {
        curve = &BuildScratch(kClassPedal).As<CBend>();
        // The pedal button gives type 0, the half pedal button 1. Type and size must be set before
        // InitFromEntry, which works from them.
        curve->Rec().type = uint8_t(button - kPedalButton);
    } else {
        curve = &BuildScratch(kClassGroup).As<CBend>();
        curve->Rec().type = button == kParenthesesButton ? kGroupParentheses
                            : button == kBraceButton     ? kGroupBrace
                                                         : kGroupBracket;
    }
    curve->Rec().amount = kSignSize;
    // The entry set-up keeps the type and the size (and gives a half pedal its notch).
    curve->InitFromEntry(*m_cursor);
    TTieTypeRec& rec = curve->Rec().curve;
    rec.endBarOffset = 0;
    // A start at 512 ends at 768.
    rec.endPosition = int16_t(curve->GetPosition() + kCurveLength);
    // Both ends take the step of the press, so the curve starts out level.
    rec.startLine = m_cursor->staffStep;
    rec.endLine = m_cursor->staffStep;
    m_created = curve;
}

CBarItem* CGroupTool::CommitItem()
{
    if (!m_created || !m_trkBar)
        return nullptr;
    // Saved before the insertion, so that undo has the track-bar without the new item.
    SaveTrackBar(m_trackIndex, m_barIndex);
    m_trkBar->MakeCurrent();
    CBarItem* inserted = m_trkBar->InsertItemCopy(*m_created);
    // A refused insertion returns before the task is marked as having placed something.
    if (!inserted)
        return nullptr;
    NotePlaced();
    inserted->Invalidate();
    // From here on m_created points into the track-bar, no longer at the scratch buffer.
    m_created = inserted;
    return inserted;
}
