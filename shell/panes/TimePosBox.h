#pragma once
// CTimePosBox: a time position as bar, beat and tick, shown and edited in three number fields
// beside a command button (the transport bar's position boxes). The beats and their ticks are
// those of the bar shown (the last bar's beyond the score; 4 beats of 480 ticks without a score).
//
// What holds: after any change of one field the three fields name a valid position: a beat
// above the bar's count carries into the next bar, a beat of 0 into the previous one, a tick of
// a beat or more into the next beat.
#include "platform/ui/Wnd.h"

#include <QRect>

#include <cstdint>
#include <memory>

class CCmdBtn;
class CScore;
class CTPNumeric;

class CTimePosBox
{
public:
    static constexpr int kDefaultBeats = 4;
    static constexpr int kDefaultBeatTicks = 480;
    static constexpr int16_t kMaxBar = 9999;

    CTimePosBox();
    ~CTimePosBox();

    bool Create(CWnd* parent, int x, int y, UINT baseId, int16_t bitmapId);
    void Draw();
    void SetBars(CScore* score) { m_score = score; }
    void Show(bool show);

    // The position: bar index from 0 and ticks into the bar.
    void GetPosition(int16_t& bar, int32_t& tick);
    void SetPosition(int16_t bar, int32_t tick);
    // Keeps the fields a valid position after field 0 (bar), 1 (beat) or 2 (tick) changed.
    void OnFieldChanged(int field);

    CTPNumeric& GetField(int field);
    int GetBeatTicks(int barIndex) const;
    int GetBeats(int barIndex) const;

private:
    int16_t Raw(int field);
    // Gives a field being edited the value and range of its unit.
    void KeepEditing(int field, int16_t min, int16_t max);

    UINT m_baseId = 0;
    CScore* m_score = nullptr;
    std::unique_ptr<CTPNumeric> m_fields[3];
    QRect m_frame;
    std::unique_ptr<CCmdBtn> m_button;
    CWnd* m_parent = nullptr;
};
