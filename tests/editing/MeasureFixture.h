#pragma once
// The kit for the measure, meter, key and barline commands: the task kit with the caret placed as
// a click leaves it, dialog answers queued, the bars' meters and lengths read back, and the
// saved bytes compared after Undo.
#include "TaskFixture.h"

#include "model/Meter.h"
#include "platform/MessageBox.h"
#include "platform/ui/DialogAnswers.h"

#include <string>
#include <utility>
#include <vector>

class MeasureFixture : public TaskFixture
{
protected:
    void SetUp() override
    {
        TaskFixture::SetUp();
        ClearDialogAnswers();
        ClearDialogAnswerResults();
    }
    void TearDown() override
    {
        ClearDialogAnswers();
        TaskFixture::TearDown();
    }

    // The caret at the time of the bar in the track, as a click leaves it.
    void Place(int t, int b, int time = 0)
    {
        Doc().SetCurrentTrack(int16_t(t));
        Doc().SetCurrentBar(b, false);
        TScorePos& cursor = Doc().GetCursor();
        cursor.time = time;
        Score().GetBar(int16_t(b))->MakeCurrent();
        cursor.position = int16_t(Score().GetBar(int16_t(b))->TimeToPos(time));
        cursor.pastePlace = 1;
    }
    // The answer for the next dialog of the template.
    static void Answer(unsigned templateId, std::vector<std::pair<int, std::string>> values,
                       bool ok = true)
    {
        QueueDialogAnswer({templateId, std::move(values), ok, "test"});
    }
    // How the last answered dialog ended.
    static TDialogAnswerResult LastAnswer()
    {
        const auto& results = GetDialogAnswerResults();
        return results.empty() ? TDialogAnswerResult{} : results.back();
    }
    // "n/d" of every bar, in order.
    std::vector<std::string> Meters()
    {
        std::vector<std::string> meters;
        for (int16_t b = 0; b < Score().GetBarCount(); ++b) {
            const TMeter& meter = Score().GetBar(b)->GetMeter();
            meters.push_back(std::to_string(meter.numerator) + "/" +
                             std::to_string(meter.denominator));
        }
        return meters;
    }
    // Runs the command, then checks that Undo brings the saved bytes back.
    void CommandAndUndo(int id, const TBytes& before)
    {
        Command(id);
        Command(57643);
        EXPECT_EQ(Saved(), before) << "undo of " << id;
    }
};
