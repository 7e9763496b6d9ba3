/*
 * Turns the movement of a line into note-ons and note-offs. The press moves it from nowhere to x,
 * each move from m_lastX to the new x, and the release back to nowhere. SoundChanges compares the
 * old and new tick against each head's span, keeping no list of sounding notes, so m_lastX must
 * always be the position last given to Scrub.
 */
#include "shell/graphic/PianoRollToolScrub.h"

#include "model/Bar.h"
#include "model/BarItem.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"
#include "platform/ui/WndFunctions.h"
#include "shell/graphic/PianoRollView.h"
#include "shell/graphic/TrackHeadWalk.h"

#include <algorithm>
#include <climits>

void CPianoRollToolScrub::OnLButtonDown(CWnd* view, UINT, int x, int)
{
    CPianoRollView* roll = RollOf(view);
    if (!roll)
        return;
    Scrub(*roll, kNoLine, x);
    m_lastX = x;
    view->SetCapture();
}

void CPianoRollToolScrub::OnMouseSpare(CWnd*, UINT, int, int) {}

void CPianoRollToolScrub::OnMouseMove(CWnd* view, UINT, int x, int y)
{
    SetCursor();
    CPianoRollView* roll = RollOf(view);
    if (!roll)
        return;
    if (HasMouseCapture(view)) {
        // A pointer left of the pane scrubs at its left edge; purely vertical moves change
        // nothing.
        x = std::max(x, 0);
        if (x != m_lastX) {
            Scrub(*roll, m_lastX, x);
            m_lastX = x;
        }
        return;
    }
    roll->FormatPositionTip(roll->GetLeftTick() + roll->PixelsToTicks(x), roll->YToPitch(y));
}

void CPianoRollToolScrub::OnLButtonUp(CWnd* view, UINT, int, int)
{
    CPianoRollView* roll = RollOf(view);
    if (!roll || !HasMouseCapture(view))
        return;
    Scrub(*roll, m_lastX, kNoLine);
    m_lastX = kNoLine;
    ReleaseMouseCaptureOf(view);
}

void CPianoRollToolScrub::OnCancelMode(CWnd* view)
{
    // The release handler ignores its flags, so a cancel ends the held notes just as a release
    // does.
    OnLButtonUp(view, kAbandon, 0, 0);
}

void CPianoRollToolScrub::Scrub(CPianoRollView& roll, int oldX, int newX)
{
    roll.SetScrubLine(newX);
    CScore* score = roll.GetScore();
    CTrack* track = roll.GetTrack();
    if (!score || !track)
        return;
    const int leftTick = roll.GetLeftTick();
    // kNoTime lies past the end of any note, so "no line" is inside none of them.
    const int64_t oldTick =
        oldX == kNoLine ? kNoTime : int64_t(leftTick) + roll.PixelsToTicks(oldX);
    const int64_t newTick =
        newX == kNoLine ? kNoTime : int64_t(leftTick) + roll.PixelsToTicks(newX);
    TScrubSpan span;
    // The visible time range widened by the lookback on both sides, but not below 0.
    span.first = std::max(0, leftTick - CPianoRollView::kLookbackTicks);
    span.last = int64_t(leftTick) + roll.PixelsToTicks(roll.GetClientWidth()) +
                CPianoRollView::kLookbackTicks;
    span.percussion = roll.IsPercussion();
    for (const TSound& sound : SoundChanges(*score, roll.GetTrackIndex(), oldTick, newTick, span))
        track->PlayNote(sound.pitch, sound.velocity, sound.voice, false);
}

std::vector<CPianoRollToolScrub::TSound> CPianoRollToolScrub::SoundChanges(CScore& score, int track,
                                                                           int64_t oldTick,
                                                                           int64_t newTick,
                                                                           const TScrubSpan& span)
{
    std::vector<TSound> sounds;
    ForEachTrackHead(score, track, [&](CTrkBar& trkBar, int64_t barStart, CBarItem& item, int n) {
        auto& note = item.As<CRawNote>();
        const THeadRec head = note.GetHead(n);
        if (head.ties & kHeadTieEnd)
            return true; // it sounds with the note its chain starts from
        const int64_t start = barStart + item.GetStartTime(n);
        int64_t length = head.duration;
        if (head.ties & kHeadTieStart)
            length = barStart + item.Rec().time + trkBar.GetTiedDuration(note, n) - start;
        if (span.percussion || length < CPianoRollView::kMinNoteTicks)
            length = CPianoRollView::kMinNoteTicks;
        if (start < span.first || start + length > span.last)
            return true;
        // For a span of 480 to 960, moving from 470 to 480 starts the note and reaching 960 ends
        // it. A jump from 470 to 960 reports nothing, since neither end lies inside.
        const bool wasUnder = start <= oldTick && oldTick < start + length;
        const bool isUnder = start <= newTick && newTick < start + length;
        if (wasUnder != isUnder)
            sounds.push_back(TSound{head.pitch, isUnder ? head.velocity : 0, item.GetVoice()});
        return true;
    });
    return sounds;
}
