#include "editing/BarlineTask.h"

#include "model/Bar.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "resources/CommandIds.h"

#include <algorithm>

namespace {

constexpr int kHalfBar = 512; // the middle of a bar, in 1/1024 of it
constexpr uint8_t kRepeatJumper = 8;

} // namespace

CBarlineTask* CBarlineTask::Create(CZinDoc& document, int command)
{
    auto* task = new CBarlineTask;
    task->Init(&document, 0, command);
    return task;
}

void CBarlineTask::SetEndBarline(CBar& bar, int code)
{
    bar.RemoveJumper(kRepeatJumper);
    bar.SetEndBarline(code);
    if (bar.GetIndex() == m_score->GetBarCount() - 1) {
        // The last bar's final barline is drawn from the score's flag.
        m_score->Switches().autoFinalBarline = code == kBarlineFinal ? 1 : 0;
        if (code == kBarlineFinal)
            bar.SetEndBarline(kBarlineStandard);
    }
}

void CBarlineTask::Do()
{
    CBar* bar = m_score->GetBar(m_barIndex);
    if (!bar)
        return;
    const int command = m_value;
    // An end repeat on a multi-measure rest goes to the rest's last bar: that bar is kept too.
    int lastBar = m_barIndex + 1;
    if (command == kCmdBarlineEndRepeat)
        lastBar = std::max(lastBar, m_barIndex + bar->Rec().multiRestSpan - 1);
    // The task goes on without its copy: it is then not kept for undo.
    SaveBarRange(int16_t(std::max(0, m_barIndex - 1)),
                 int16_t(std::min<int>(lastBar, m_score->GetBarCount() - 1)));
    int code = kBarlineStandard;
    if (command == kCmdBarlineDouble)
        code = kBarlineDouble;
    else if (command == kCmdBarlineDashed)
        code = kBarlineDashed;
    else if (command == kCmdInvisibleBarline)
        code = kBarlineInvisible;

    bar->MakeCurrent();
    if (command == kCmdBarlineEndRepeat) {
        bar->SetEndRepeat();
    } else {
        bool atStart = m_document->GetCursor().position < kHalfBar;
        if (command == kCmdBarlineStartRepeat)
            atStart = true;
        else if (command == kCmdBarlineFinal) {
            atStart = false;
            code = kBarlineFinal;
        }
        if (atStart) {
            if (command == kCmdBarlineStandard && m_barIndex == 0) {
                uint8_t& flag = m_score->Switches().singleTrack;
                flag = m_score->GetTrackCount() == 1 ? uint8_t(!flag) : 0;
                SetRedrawAll(true);
            }
            if (command == kCmdBarlineStandard) {
                bar->SetStartBarline(kBarlineStandard);
                if (m_barIndex > 0)
                    SetEndBarline(*m_score->GetBar(int16_t(m_barIndex - 1)), kBarlineStandard);
            } else if (command == kCmdBarlineDouble || command == kCmdBarlineDashed ||
                       command == kCmdInvisibleBarline) {
                bar->SetStartBarline(code);
            } else if (command == kCmdBarlineStartRepeat) {
                bar->SetStartBarline(kBarlineStartRepeat);
            }
        } else {
            SetEndBarline(*bar, code);
        }
    }
    // The system laid out again around the bar.
    if (CLine* line = bar->GetLine()) {
        line->MakeCurrent();
        line->CalcPrefixWidth();
        bar->MakeCurrent();
        bar->CalcPrefixWidth();
        line->Justify();
        m_score->UpdateRepeats();
        line->Invalidate();
    } else {
        m_score->UpdateRepeats();
    }
}
