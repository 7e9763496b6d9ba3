#pragma once
// The behaviour of raw MIDI event items (CData, kinds 170-175): no drawing, playback through the
// current MIDI engine's long-message call, and the value that the performance views edit (a
// signed bend for pitch bends, the value of a controller, the first data byte otherwise). The
// position field holds the data bytes, so nothing that places or drags items moves it; the items
// belong to no voice. The stored forms are the bar-item header's.
#include "model/BarItemHandler.h"

class CDataHandler : public CBarItemHandler
{
public:
    void Draw(CScoreItem& item) const override {}
    void DragBy(CScoreItem& item, TDragInfo* drag) const override {}
    bool Perform(CScoreItem& item, int16_t port, int16_t channel) const override;

    void DrawInContext(CBarItem& item) const override {}
    int16_t GetValue(const CBarItem& item) const override;
    void SetValue(CBarItem& item, int16_t value) const override;
    void SetPosition(CBarItem& item, int16_t position) const override {}
    void SetVoice(CBarItem& item, int voice) const override;
    void MoveToPosition(CBarItem& item, int16_t position) const override {}
};

const CDataHandler& DataHandler();
