/*
 * Edits a song position as three number fields, bar, beat and tick, set in one frame beside a
 * button. GetPosition and SetPosition convert between the fields and a bar index with a tick
 * inside that bar, using the beat length of the bar's meter. When a field changes, OnFieldChanged
 * carries an overflow into the next larger field and renews the range of the field being edited.
 * The fields are made in Create, which must succeed before they are used.
 */
#include "shell/panes/TimePosBox.h"

#include "model/Bar.h"
#include "model/Score.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "shell/controls/Numeric.h"
#include "shell/controls/PaneNumeric.h"
#include "shell/panes/CmdBtn.h"
#include "shell/panes/TPNumeric.h"

#include <algorithm>

CTimePosBox::CTimePosBox() = default;

CTimePosBox::~CTimePosBox() = default;

bool CTimePosBox::Create(CWnd* parent, int x, int y, UINT baseId, int16_t bitmapId)
{
    m_parent = parent;
    m_baseId = baseId;
    m_button = std::make_unique<CCmdBtn>();
    if (!m_button->Create(parent, QRect(x, y, 28, 18), baseId, bitmapId, 16, 12))
        return false;
    m_frame = QRect(x + 32, y, 98, 19);
    struct TField
    {
        int left, right;
        int16_t value, max;
    };
    // Edges are offsets from x. They lie inside the frame, which spans x + 32 to x + 130.
    const TField kFields[] = {{34, 66, 1, kMaxBar}, {69, 93, 1, 4}, {96, 128, 0, 480}};
    for (int n = 0; n < 3; ++n) {
        const TField& f = kFields[n];
        m_fields[n] = std::make_unique<CTPNumeric>();
        if (!m_fields[n]->Create(parent, QRect(x + f.left, y + 2, f.right - f.left, 16), f.value, 0,
                                 f.max, nullptr))
            return false;
        m_fields[n]->m_edgeStyle = 0; // the frame is the box's
        m_fields[n]->SetChangeHandler([this, n] { OnFieldChanged(n); });
    }
    return true;
}

CTPNumeric& CTimePosBox::GetField(int field)
{
    // An index outside 0 to 2 gives the nearest field.
    return *m_fields[std::clamp(field, 0, 2)];
}

void CTimePosBox::Draw()
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    // Built from the width because QRect::right() is one less than left plus width.
    artist->DrawBevel(RECT{m_frame.left(), m_frame.top(), m_frame.left() + m_frame.width(),
                           m_frame.top() + m_frame.height()},
                      true);
    // The marks fall at x + 66 and x + 93, in the gaps between the fields.
    artist->DrawSmallMark(m_frame.left() + 34, m_frame.top() + 14);
    artist->DrawSmallMark(m_frame.left() + 61, m_frame.top() + 14);
}

void CTimePosBox::Show(bool show)
{
    if (m_button)
        m_button->ShowWindow(show);
    for (auto& field : m_fields)
        if (field)
            field->ShowWindow(show);
}

int CTimePosBox::GetBeatTicks(int barIndex) const
{
    if (!m_score || m_score->GetBarCount() <= 0)
        return kDefaultBeatTicks;
    // The index is clamped, so a position past the end uses the last bar's meter and one before
    // the start the first bar's.
    CBar* bar = m_score->GetBar(int16_t(std::clamp(barIndex, 0, m_score->GetBarCount() - 1)));
    const int ticks = bar ? bar->GetMeter().pulseLength : 0;
    return ticks > 0 ? ticks : kDefaultBeatTicks;
}

int CTimePosBox::GetBeats(int barIndex) const
{
    if (!m_score || m_score->GetBarCount() <= 0)
        return kDefaultBeats;
    CBar* bar = m_score->GetBar(int16_t(std::clamp(barIndex, 0, m_score->GetBarCount() - 1)));
    const int beats = bar ? bar->GetMeter().pulses : 0;
    return beats > 0 ? beats : kDefaultBeats;
}

int16_t CTimePosBox::Raw(int field)
{
    return GetField(field).GetField().m_value;
}

void CTimePosBox::GetPosition(int16_t& bar, int32_t& tick)
{
    bar = int16_t(Raw(0) - 1);
    // With beats of 480 ticks, beat 3 and tick 40 give 2 * 480 + 40 = 1000; SetPosition splits
    // 1000 back into the same fields.
    tick = (Raw(1) - 1) * GetBeatTicks(bar) + Raw(2);
}

void CTimePosBox::SetPosition(int16_t bar, int32_t tick)
{
    const int beatTicks = GetBeatTicks(bar);
    GetField(0).SetValue(int16_t(bar + 1));
    GetField(1).SetValue(int16_t(tick / beatTicks + 1));
    GetField(2).SetValue(int16_t(tick % beatTicks));
}

void CTimePosBox::KeepEditing(int field, int16_t min, int16_t max)
{
    CPaneNumeric& numeric = GetField(field).GetField();
    // Only the field being edited gets a new range; its value is passed back unchanged.
    if (ActiveNumeric == &numeric)
        GetField(field).SetRange(numeric.m_value, min, max);
}

void CTimePosBox::OnFieldChanged(int field)
{
    int bar = Raw(0);
    int beat = Raw(1);
    int tick = Raw(2);
    // With a pickup the bar field may go down to 0.
    const int first = m_score && m_score->HasPickup() ? 0 : 1;
    switch (field) {
    case 0:
        // A new bar number leaves beat and tick as they are.
        KeepEditing(0, int16_t(first), kMaxBar);
        return;
    case 1: {
        // Going below beat 1 moves to the last beat of the bar before, so beat 0 in bar 3 becomes
        // the last beat of bar 2. In the first bar it stays at beat 1.
        if (beat <= 0) {
            if (bar > first) {
                --bar;
                beat = GetBeats(bar - 1);
            } else {
                beat = 1;
            }
            tick = 0;
        } else if (beat > GetBeats(bar - 1)) {
            ++bar;
            beat = 1;
            tick = 0;
        }
        break;
    }
    default: {
        const int beatTicks = GetBeatTicks(bar - 1);
        // Ticks carry into beats and beats into bars: with 4 beats of 480, tick 480 on beat 4
        // becomes beat 1, tick 0 of the next bar.
        while (tick >= beatTicks && beatTicks > 0) {
            tick -= beatTicks;
            if (++beat > GetBeats(bar - 1)) {
                ++bar;
                beat = 1;
            }
        }
        break;
    }
    }
    GetField(0).SetValue(int16_t(std::min<int>(bar, kMaxBar)));
    GetField(1).SetValue(int16_t(beat));
    GetField(2).SetValue(int16_t(tick));
    // The ranges reach one step past the valid values, beat 0 or beats + 1 and tick beatTicks, so
    // that stepping over an end gets here and is carried.
    KeepEditing(1, 0, int16_t(GetBeats(bar - 1) + 1));
    KeepEditing(2, 0, int16_t(GetBeatTicks(bar - 1)));
}
