// Insert and Delete Measure in a long score in its window: the systems of the pages on screen are
// wrapped at once, those past them wait for idle time, and whatever comes first (the idle work,
// saving, printing, going to or scrolling to a later page, drawing it, undo, another edit)
// finishes them, so that the score and its pages end as the same edit leaves them without a
// window.
#include "ScoreWindowFixture.h"

#include "editing/CommandIds.h"
#include "interchange/MidiImportHost.h"
#include "model/Bar.h"
#include "model/DeferredSpacing.h"
#include "model/Line.h"
#include "model/Page.h"
#include "platform/PrintDialog.h"
#include "platform/ui/DialogAnswers.h"
#include "resources/CommandIds.h"
#include "shell/ScriptScoreSteps.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using TBytes = std::vector<char>;

// Eight pages of notes.
const std::string kLongScore = std::string(ZIN_TESTDATA_DIR) + "/midi/test-all-gs-sounds.mid";

std::string RewrapTempPath(const char* name, const char* extension = ".zin")
{
    return (std::filesystem::temp_directory_path() /
            ("zin_idle_rewrap_" + std::to_string(getpid()) + "_" + name + extension))
        .string();
}

TBytes RewrapSaved(CZinDoc& doc)
{
    const std::string path = RewrapTempPath("saved");
    EXPECT_TRUE(doc.OnSaveDocument(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    TBytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

// Where the pages, systems and bars stand.
std::vector<int> PagesAndSystems(CScore& score)
{
    std::vector<int> layout{score.GetPageCount(), score.GetLineCount(), score.GetBarCount()};
    for (int16_t p = 0; p < score.GetPageCount(); ++p) {
        const TPageRec& rec = score.GetPage(p)->Rec();
        layout.insert(layout.end(), {rec.firstLine, rec.lineCount});
    }
    for (int16_t l = 0; l < score.GetLineCount(); ++l) {
        const TLineRec& rec = score.GetLine(l)->Rec();
        layout.insert(layout.end(),
                      {rec.pageIndex, rec.firstBar, rec.barCount, rec.topOffset, rec.prefix,
                       rec.barsX, rec.left, rec.top, rec.right, rec.bottom, rec.systemFlags});
    }
    for (int16_t b = 0; b < score.GetBarCount(); ++b) {
        const TBarRec& rec = score.GetBar(b)->Rec();
        layout.insert(layout.end(), {rec.width, rec.drawnWidth, rec.left, rec.prefixWidth,
                                     rec.countedNumber, int(rec.startTick), int(rec.line)});
    }
    return layout;
}

struct TRewrapResult
{
    TBytes bytes;
    std::vector<int> layout;
    bool operator==(const TRewrapResult&) const = default;
};

TRewrapResult RewrapResult(CZinDoc& doc)
{
    TBytes bytes = RewrapSaved(doc);
    return {std::move(bytes), PagesAndSystems(doc.GetScore())};
}

enum class EEditedBar
{
    kFirst,
    kMiddle,
    kLast,
};

int EditedBar(CScore& score, EEditedBar where)
{
    switch (where) {
    case EEditedBar::kFirst:
        return 0;
    case EEditedBar::kMiddle:
        return score.GetBarCount() / 2;
    case EEditedBar::kLast:
        return score.GetBarCount() - 1;
    }
    return 0;
}

// A bar put in before the bar (Insert Measure) or the bar taken out (Delete Measure).
void EditBars(CZinDoc& doc, bool insert, EEditedBar where)
{
    TScriptLine place;
    place.track = 0;
    place.bar = EditedBar(doc.GetScore(), where);
    std::string why;
    ASSERT_TRUE(CScriptScoreSteps::PlaceCursor(doc, place, why)) << why;
    doc.ShowBar(place.bar, true);
    TDialogAnswer answer;
    answer.templateId = insert ? 237 : 236;
    answer.values = insert ? std::vector<std::pair<int, std::string>>{{3, "1"}, {4, "1"}}
                           : std::vector<std::pair<int, std::string>>{{3, "1"}};
    QueueDialogAnswer(answer);
    doc.DoCommand(insert ? kCmdInsertMeasure : kCmdDeleteMeasure);
}

int LastPageOf(CZinDoc& doc)
{
    return doc.GetScore().GetPageCount() - 1;
}

} // namespace

class IdleRewrapTest : public ScoreWindowTest
{
protected:
    void SetUp() override
    {
        ScoreWindowTest::SetUp();
        ASSERT_TRUE(std::filesystem::exists(kLongScore)) << kLongScore;
        SetMidiImportHost(nullptr); // the import dialog answered with OK
        auto* imported =
            static_cast<CZinDoc*>(m_template->OpenDocumentFile(kLongScore.c_str(), m_frame.get()));
        ASSERT_TRUE(imported);
        ASSERT_TRUE(imported->OnSaveDocument(m_original.c_str()));
        m_template->CloseDocument(imported);
        Pump();
    }
    void TearDown() override
    {
        std::filesystem::remove(m_original);
        ScoreWindowTest::TearDown();
    }

    // The edits on the score without a window: nothing waits.
    TRewrapResult Plain(const std::function<void(CZinDoc&)>& edits)
    {
        CZinDoc plain;
        EXPECT_TRUE(plain.OnOpenDocument(m_original.c_str()));
        plain.Activate();
        edits(plain);
        EXPECT_FALSE(HasDeferredSpacing(plain));
        return RewrapResult(plain);
    }

    CZinDoc* OpenInWindow()
    {
        auto* doc =
            static_cast<CZinDoc*>(m_template->OpenDocumentFile(m_original.c_str(), m_frame.get()));
        if (!doc || !ViewOf(doc))
            return nullptr;
        Pump();
        doc->Activate();
        return doc;
    }

    void Close(CZinDoc* doc)
    {
        m_template->CloseDocument(doc);
        Pump();
    }

    const std::string m_original = RewrapTempPath("original");
};

TEST_F(IdleRewrapTest, BarsPutInOrTakenOutEndAsWithoutAWindowOnceTheWaitingSystemsAreDone)
{
    struct Case
    {
        bool insert;
        EEditedBar where;
        bool waits; // pages past those on screen are left (at the end they may be on screen)
    };
    const Case kCases[] = {
        {true, EEditedBar::kFirst, true},   {true, EEditedBar::kMiddle, true},
        {true, EEditedBar::kLast, false},   {false, EEditedBar::kFirst, true},
        {false, EEditedBar::kMiddle, true}, {false, EEditedBar::kLast, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.insert ? "insert" : "delete") + " at bar " +
                     std::to_string(int(c.where)));
        const TRewrapResult expected =
            Plain([&](CZinDoc& doc) { EditBars(doc, c.insert, c.where); });
        CZinDoc* doc = OpenInWindow();
        ASSERT_TRUE(doc);
        const int pagesBefore = doc->GetScore().GetPageCount();
        ASSERT_GE(pagesBefore, 6);
        EditBars(*doc, c.insert, c.where);
        if (c.waits) {
            EXPECT_TRUE(HasDeferredSpacing(*doc));
            // The cursor's page is on screen, the last page is not.
            const int16_t cursorPage = doc->GetCursor().pageIndex;
            EXPECT_TRUE(doc->GetPageWnd(cursorPage));
            EXPECT_FALSE(doc->GetPageWnd(int16_t(LastPageOf(*doc))));
        }
        doc->IdleUpdate();
        EXPECT_FALSE(HasDeferredSpacing(*doc));
        EXPECT_TRUE(RewrapResult(*doc) == expected);
        Close(doc);
    }
}

TEST_F(IdleRewrapTest, WhatReadsTheLaterPagesFinishesTheWaitingSystemsFirst)
{
    // A bar put in at the start pushes a bar on through every system to the end.
    const TRewrapResult before = Plain([](CZinDoc&) {});
    const TRewrapResult inserted =
        Plain([](CZinDoc& doc) { EditBars(doc, true, EEditedBar::kFirst); });
    const TRewrapResult twice = Plain([](CZinDoc& doc) {
        EditBars(doc, true, EEditedBar::kFirst);
        EditBars(doc, false, EEditedBar::kMiddle);
    });
    ASSERT_FALSE(inserted == before);
    const std::string pdf = RewrapTempPath("printed", ".pdf");

    struct Case
    {
        const char* what;
        std::function<void(CZinDoc&)> next;
        const TRewrapResult& expected;
    };
    const Case kCases[] = {
        {"saving", [](CZinDoc& doc) { RewrapSaved(doc); }, inserted},
        {"printing",
         [&](CZinDoc& doc) {
             TPrintChoice choice;
             choice.outputFile = pdf;
             QueuePrintDialogAnswer(choice);
             ViewOf(&doc)->OnCommand(kCmdPrint);
             EXPECT_TRUE(std::filesystem::exists(pdf));
             std::filesystem::remove(pdf);
         },
         inserted},
        {"going to the last page", [](CZinDoc& doc) { doc.DoCommand(kCmdLastPage); }, inserted},
        {"scrolling to the last page",
         [](CZinDoc& doc) { ViewOf(&doc)->ScrollToPage(int16_t(LastPageOf(doc))); }, inserted},
        {"drawing the last page", [](CZinDoc& doc) { FinishDeferredSpacing(doc, LastPageOf(doc)); },
         inserted},
        {"undo", [](CZinDoc& doc) { doc.DoCommand(kCmdUndo); }, before},
        {"undo and redo",
         [](CZinDoc& doc) {
             doc.DoCommand(kCmdUndo);
             doc.DoCommand(kCmdRedo);
         },
         inserted},
        {"another edit",
         [](CZinDoc& doc) {
             EditBars(doc, false, EEditedBar::kMiddle);
             doc.IdleUpdate(); // the second edit's own waiting systems
         },
         twice},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CZinDoc* doc = OpenInWindow();
        ASSERT_TRUE(doc);
        EditBars(*doc, true, EEditedBar::kFirst);
        ASSERT_TRUE(HasDeferredSpacing(*doc));
        // Drawing the pages on screen leaves the rest waiting.
        FinishDeferredSpacing(*doc, doc->GetCursor().pageIndex);
        ASSERT_TRUE(HasDeferredSpacing(*doc));
        c.next(*doc);
        EXPECT_FALSE(HasDeferredSpacing(*doc));
        EXPECT_TRUE(RewrapResult(*doc) == c.expected);
        Close(doc);
    }
}
