#include "shell/graphic/PianoRollLabelView.h"

#include "shell/graphic/PianoRollView.h"
#include "shell/graphic/PianoRollViewFrame.h"

void CPianoRollLabelView::BindToFrame()
{
    CPianoRollViewFrame* frame = GetViewFrame();
    m_pianoRoll = frame ? frame->GetPianoRoll() : nullptr;
}
