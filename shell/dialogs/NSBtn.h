#pragma once
// CNSBtn: a picture button of the note-value panel (the size, duration and mode buttons). It
// stands over a placeholder control of the panel's template, takes that control's id + 1000, and
// a click sends its command to the panel that owns it.
#include "shell/panes/PaneBtn.h"

class CNoteSize;

class CNSBtn : public CPaneBtn
{
public:
    void SetOwner(CNoteSize* owner) { m_owner = owner; }
    void SetControlId(int16_t id) { m_controlId = id; }
    int16_t GetControlId() const { return m_controlId; }
    // The picture shown: the image index of the bitmap strip.
    int16_t GetImage() const { return m_imageIndex; }

    void OnClick(int x, int y) override;

private:
    CNoteSize* m_owner = nullptr;
    int16_t m_controlId = 0;
};
