// A new meter over a long score in its window: the bars on the page shown get it at once, the bars
// past it wait for idle time, and whatever comes first (the idle work, saving, undo, another edit,
// drawing a page they lie on) finishes them, so that the score ends as the same edit leaves it
// without a window.
#include "ScoreWindowFixture.h"

#include "editing/CommandIds.h"
#include "editing/NoteToRawTask.h"
#include "editing/TrkBarWalk.h"
#include "interchange/MidiImportHost.h"
#include "model/Bar.h"
#include "model/DeferredSpacing.h"
#include "model/ItemArray.h"
#include "model/TrkBar.h"
#include "platform/ui/DialogAnswers.h"
#include "resources/CommandIds.h"
#include "shell/ScriptScoreSteps.h"
#include "notation/Tempo.h"
#include "shell/dialogs/TempoDlg.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using TMeterBytes = std::vector<char>;

// Four pages of notes on every beat.
const std::string kSweep = std::string(ZIN_TESTDATA_DIR) + "/midi/test-all-gm-sounds.mid";
// The bars about the end of the first page (where the bars start to wait): raw notes and tempo
// marks on their fourth beat, which a 3/4 meter sends on to the next bar.
constexpr int kMarkedFrom = 30;
constexpr int kMarkedTo = 60;

std::string TempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() /
            ("zin_idle_meter_" + std::to_string(getpid()) + "_" + name + ".zin"))
        .string();
}

TMeterBytes Saved(CZinDoc& doc)
{
    const std::string path = TempPath("saved");
    EXPECT_TRUE(doc.OnSaveDocument(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    TMeterBytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

// The meter from the bar on, as Set Time Signature gives it.
void SetMeter(CZinDoc& doc, int bar, const char* numerator, const char* denominator)
{
    TScriptLine place;
    place.track = 0;
    place.bar = bar;
    std::string why;
    ASSERT_TRUE(CScriptScoreSteps::PlaceCursor(doc, place, why)) << why;
    TDialogAnswer answer;
    answer.templateId = 247;
    answer.values = {{6, numerator}, {7, denominator}};
    QueueDialogAnswer(answer);
    doc.DoCommand(kCmdSetMeter);
}

// Notes to raw notes in the marked bars; with `tempoMarks` a tempo mark on the fourth beat of each
// too.
void MarkBars(CZinDoc& doc, bool tempoMarks)
{
    TScriptLine block;
    block.bar = kMarkedFrom;
    block.toBar = kMarkedTo;
    std::string why;
    ASSERT_TRUE(CScriptScoreSteps::Select(doc, block, why)) << why;
    doc.DoCommand(CNoteToRawTask::kNotesToRaw);
    for (int bar = kMarkedFrom; tempoMarks && bar <= kMarkedTo; ++bar) {
        TScriptLine place;
        place.bar = bar;
        ASSERT_TRUE(CScriptScoreSteps::PlaceCursor(doc, place, why)) << why;
        QueueDialogAnswer({CTempoDlg::kTemplateId, {{4, std::to_string(60 + bar)}}, true, "tempo"});
        doc.DoCommand(kCmdSetTempo);
        // The mark, placed at the start, moved to the fourth beat.
        CBar& into = *doc.GetScore().GetBar(int16_t(bar));
        CItemArray* list = into.GetItems();
        for (int16_t i = 0; list && i < list->GetCount(); ++i) {
            auto* item = static_cast<CBarItem*>(list->GetAt(i));
            if (!item->IsEnd() && !item->IsDeleted() && item->Header().kind == CTempo::kKind) {
                into.MakeCurrent();
                item->Rec().time = 1500;
                item->Rec().position = int16_t(into.TimeToPos(1500));
            }
        }
    }
}

// Items of the bar's own list and of its track-bars past the 3/4 bar's end.
int LateItems(CScore& score, int bar)
{
    int late = 0;
    CItemArray* list = score.GetBar(int16_t(bar))->GetItems();
    for (int16_t i = 0; list && i < list->GetCount(); ++i) {
        auto* item = static_cast<CBarItem*>(list->GetAt(i));
        late += !item->IsEnd() && !item->IsDeleted() && item->Rec().time >= 1440;
    }
    for (int16_t t = 0; t < score.GetTrackCount(); ++t)
        ForEachRecord(*score.GetTrkBar(t, int16_t(bar)), [&](CBarItem& item) {
            late +=
                !item.IsEnd() && !item.IsDeleted() && item.IsRawNote() && item.Rec().time >= 1440;
        });
    return late;
}

int LastPage(CZinDoc& doc)
{
    return doc.GetScore().GetPageCount() - 1;
}

} // namespace

TEST_F(ScoreWindowTest, NewMeterOnALongScoreEndsTheSameWhateverFinishesTheWaitingBars)
{
    ASSERT_TRUE(std::filesystem::exists(kSweep)) << kSweep;
    SetMidiImportHost(nullptr); // the import dialog answered with OK
    // With tempo marks past the new bar ends every bar is spaced before the raw notes go on; with
    // raw notes alone, those that reach a waiting bar are placed by its new spacing all the same.
    for (const bool tempoMarks : {true, false}) {
        SCOPED_TRACE(tempoMarks ? "tempo marks and raw notes" : "raw notes");
        const std::string original = TempPath("original");
        std::vector<int> late; // per bar, what it has to send on
        {
            auto* imported =
                static_cast<CZinDoc*>(m_template->OpenDocumentFile(kSweep.c_str(), m_frame.get()));
            ASSERT_TRUE(imported);
            MarkBars(*imported, tempoMarks);
            for (int16_t bar = 0; bar < imported->GetScore().GetBarCount(); ++bar)
                late.push_back(LateItems(imported->GetScore(), bar));
            ASSERT_TRUE(imported->OnSaveDocument(original.c_str()));
            m_template->CloseDocument(imported);
            Pump();
        }

        // The edits on the same score without a window: nothing waits.
        auto plainBytes = [&](const std::function<void(CZinDoc&)>& edits) {
            CZinDoc plain;
            EXPECT_TRUE(plain.OnOpenDocument(original.c_str()));
            plain.Activate();
            edits(plain);
            EXPECT_FALSE(HasDeferredSpacing(plain));
            return Saved(plain);
        };
        const TMeterBytes before = plainBytes([](CZinDoc&) {});
        const TMeterBytes threeFour = plainBytes([](CZinDoc& doc) { SetMeter(doc, 0, "3", "4"); });
        const TMeterBytes thenTwoFour = tempoMarks ? plainBytes([](CZinDoc& doc) {
            SetMeter(doc, 0, "3", "4");
            SetMeter(doc, 2, "2", "4");
        })
                                              : TMeterBytes();
        ASSERT_NE(threeFour, before);

        struct Case
        {
            const char* what;
            // Runs at once after the new meter; gives the score's bytes.
            std::function<TMeterBytes(CZinDoc&)> next;
            const TMeterBytes& expected;
        };
        const Case kCases[] = {
            {"idle time",
             [](CZinDoc& doc) {
                 doc.IdleUpdate();
                 EXPECT_FALSE(HasDeferredSpacing(doc));
                 return Saved(doc);
             },
             threeFour},
            {"saving", [](CZinDoc& doc) { return Saved(doc); }, threeFour},
            {"drawing the last page",
             [](CZinDoc& doc) {
                 FinishDeferredSpacing(doc, LastPage(doc));
                 return Saved(doc);
             },
             threeFour},
            {"undo",
             [](CZinDoc& doc) {
                 doc.DoCommand(kCmdUndo);
                 return Saved(doc);
             },
             before},
            {"undo and redo",
             [](CZinDoc& doc) {
                 doc.DoCommand(kCmdUndo);
                 doc.DoCommand(kCmdRedo);
                 return Saved(doc);
             },
             threeFour},
            {"another meter",
             [](CZinDoc& doc) {
                 SetMeter(doc, 2, "2", "4");
                 return Saved(doc);
             },
             thenTwoFour},
        };
        // Without tempo marks the idle time alone: the other ways take the same path.
        for (std::size_t i = 0; i < (tempoMarks ? std::size(kCases) : 1); ++i) {
            const Case& c = kCases[i];
            SCOPED_TRACE(c.what);
            auto* doc = static_cast<CZinDoc*>(
                m_template->OpenDocumentFile(original.c_str(), m_frame.get()));
            ASSERT_TRUE(doc && ViewOf(doc));
            Pump();
            doc->Activate();
            SetMeter(*doc, 0, "3", "4");
            CScore& score = doc->GetScore();
            ASSERT_GT(score.GetPageCount(), 2);
            // The bars on the page shown have the meter; those past it wait, from one among the
            // marked ones on. The last bar done holds tempo marks to send on to them, and
            // waiting bars raw notes to send on among themselves.
            ASSERT_TRUE(HasDeferredSpacing(*doc));
            int16_t waiting = 0;
            while (waiting < score.GetBarCount() && score.GetBar(waiting)->GetLength() == 1440)
                ++waiting;
            ASSERT_GT(waiting, kMarkedFrom);
            ASSERT_LE(waiting, kMarkedTo);
            if (tempoMarks) {
                EXPECT_GT(late[std::size_t(waiting - 1)], 0);
            }
            EXPECT_GT(std::accumulate(late.begin() + waiting, late.begin() + kMarkedTo + 1, 0), 0);
            EXPECT_EQ(score.GetBar(int16_t(score.GetBarCount() - 1))->GetLength(), 1920);
            EXPECT_EQ(c.next(*doc), c.expected);
            m_template->CloseDocument(doc);
            Pump();
        }
        std::filesystem::remove(original);
    }
}
