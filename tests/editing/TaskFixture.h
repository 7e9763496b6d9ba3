#pragma once
// The kit for task tests: a document built from a few lines of text in the program's headless
// assembly, commands run with dialog answers queued, and the bytes the document saves compared
// before and after a command and its undo. The sequencer's state is the engine's own
// (gMidiRunning, gTransportState); two recording stand-ins watch what goes to parts of the program
// that do not exist yet: the tool windows the document tells of its changes, and the
// application's receivers of the keys the document leaves (chord window, tool shortcuts).
//
// A score is written as lines; "tracks T bars B" gives the shape (default 1 and 4), every other
// line "t b: items" fills track t's bar b in the language of editing/BarFill.h ("n60" a quarter
// note of MIDI pitch 60, "n60+64/4" an eighth chord, "r/2" a half rest, "v3" voice 3, "@960"
// time 960).
#include "model/DocTestSupport.h"

#include "editing/AppHost.h"
#include "editing/BarFill.h"
#include "platform/ui/DialogAnswers.h"
#include "editing/CommandIds.h"
#include "editing/Cruise.h"
#include "editing/EditingShell.h"
#include "editing/Select.h"
#include "editing/ToolState.h"
#include "foundation/Errors.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "notation/Note.h"
#include "notation/Rest.h"
#include "platform/MessageBox.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Menu.h"
#include "sequencer/Midi.h"
#include "shell/Assembly.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// The editing shell, keeping every update the document passes to a tool window (the tool windows
// are not part of the program yet), and noting the commands that reach a document through it
// (the items' editing commands, most of whose tasks are not part of the program yet) before it
// runs them.
class CRecordingShell : public CEditingShell
{
public:
    void BroadcastUpdate(CZinDoc&, int windowKind, int code) override
    {
        broadcasts.emplace_back(windowKind, code);
    }
    void DoCommand(CZinDoc& document, int command) override
    {
        commands.push_back(command);
        commandDocument = &document;
        CEditingShell::DoCommand(document, command);
    }
    // No status bar and no score window here.
    void UpdateStatusBar() override {}
    void PlaceCaretAtItem(CZinDoc&, CTrkBar&, bool) override {}
    bool Received(int windowKind, int code) const
    {
        for (const auto& [kind, id] : broadcasts)
            if (kind == windowKind && id == code)
                return true;
        return false;
    }
    std::vector<std::pair<int, int>> broadcasts;
    std::vector<int> commands;
    CZinDoc* commandDocument = nullptr;
};

// The application's entry, keeping the notifications and the keys the document leaves: their
// receivers (chord window, tool shortcuts, MIDI thru) are not part of the headless program.
class CTestApp : public IAppHost
{
public:
    void OnAppCommand(unsigned id) override { commands.push_back(int(id)); }
    bool OnKeyChar(unsigned character, unsigned) override
    {
        keys.push_back(int(character));
        return false;
    }
    bool NoteValueKey(int) override { return false; }
    int GetToolId() const override { return gToolId; }
    void FlashMainWindow(bool) override {}
    std::vector<int> commands;
    std::vector<int> keys;
};

// A selection task that raises every selected note's pitches by one semitone.
class CRaisePitchTask : public CCruise
{
public:
    void DoItem() override
    {
        CCruise::DoItem();
        ++handled;
        if (!m_item->As<CBarItem>().IsNote())
            return;
        m_document->PrepareChange(m_barIndex, m_trkBar);
        auto& note = m_item->As<CRawNote>();
        for (int n = 0; n < note.GetHeadCount(); ++n) {
            THeadRec head = note.GetHead(n);
            ++head.pitch;
            note.SetHead(n, head);
        }
    }
    int handled = 0;
};

class TaskFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        CAssembly::TOptions options;
        options.shell = &m_shell;
        options.appHost = &m_app;
        m_assembly = std::make_unique<CAssembly>(options);
        SetPlaying(0);
        ClearRecordedMessageBoxes();
        ClearMessageBoxAnswers();
        gErrorCode = kErrNone;
    }
    void TearDown() override
    {
        m_doc.reset();
        SetPlaying(0);
        m_assembly.reset();
        ClearMessageBoxAnswers();
        RequireDialogAnswers(false);
        SetDialogAnswerFailureHandler(nullptr);
    }

    // Builds the document from the lines (see the header comment).
    CZinDoc& Build(std::initializer_list<const char*> lines)
    {
        TScoreShape shape;
        shape.tracks = 1;
        shape.bars = 4;
        for (const char* line : lines) {
            std::istringstream in(line);
            std::string word;
            in >> word;
            if (word == "tracks") {
                std::string barsWord;
                in >> shape.tracks >> barsWord >> shape.bars;
            }
        }
        m_doc = MakeDocument(shape);
        for (const char* line : lines)
            FillLine(line);
        return *m_doc;
    }

    // Every bar spaced, its items placed by their times, and every system laid out, so that
    // items have places on the page.
    void Settle()
    {
        const auto tracks = int16_t(Score().GetTrackCount() - 1);
        for (int16_t b = 0; b < Score().GetBarCount(); ++b) {
            Score().GetBar(b)->MakeCurrent();
            Score().GetBar(b)->Respace(0, tracks);
        }
        for (int16_t l = 0; l < Score().GetLineCount(); ++l)
            Score().GetLine(l)->Layout();
        for (int16_t b = 0; b < Score().GetBarCount(); ++b) {
            for (int16_t t = 0; t <= tracks; ++t) {
                CTrkBar& trkBar = *Score().GetTrkBar(t, b);
                trkBar.MakeCurrent();
                trkBar.PlaceItems(-1);
            }
        }
    }

    CZinDoc& Doc() { return *m_doc; }
    // The sequencer runs in the state (0 stopped, 1 playing, 2 recording) or stands.
    static void SetPlaying(int state)
    {
        gTransportState = int16_t(state);
        gMidiRunning = state != 0;
    }
    CScore& Score() { return m_doc->GetScore(); }
    CSelect& Selection() { return m_doc->GetSelect(); }
    TBytes Saved() { return SaveBytes(*m_doc); }

    // Runs an initialised task with the answers queued for its message boxes.
    void Run(CScoreTask* task, std::initializer_list<int> answers = {})
    {
        for (int answer : answers)
            QueueMessageBoxAnswer(answer);
        m_doc->RunTask(task);
    }
    // A selection task of the class, initialised with the name id (and value 0).
    template <class TTask = CRaisePitchTask> TTask* MakeTask(int32_t nameId = 35000)
    {
        auto* task = new TTask;
        task->Init(m_doc.get(), nameId, 0);
        return task;
    }
    void Command(int id, std::initializer_list<int> answers = {})
    {
        for (int answer : answers)
            QueueMessageBoxAnswer(answer);
        m_doc->DoCommand(id);
    }

    // Selects every item of tracks first..last in bars first..last.
    void SelectBars(int firstTrack, int lastTrack, int firstBar, int lastBar)
    {
        Selection().SelectSpan(int16_t(firstTrack), int16_t(firstBar), 0, int16_t(lastTrack),
                               int16_t(lastBar), 32767);
    }

    // The live notes and rests of a track-bar in run order.
    std::vector<CBarItem*> Items(int t, int b)
    {
        std::vector<CBarItem*> found;
        for (CBarItem* item = Score().GetTrkBar(int16_t(t), int16_t(b))->GetItems();
             item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsNoteOrRest())
                found.push_back(item);
        return found;
    }
    int PitchAt(int t, int b, int n)
    {
        return Items(t, b).at(std::size_t(n))->As<CRawNote>().GetHead(0).pitch;
    }

    CRecordingShell m_shell;
    CTestApp m_app;
    std::unique_ptr<CAssembly> m_assembly;
    std::unique_ptr<CZinDoc> m_doc;

private:
    void FillLine(const char* line)
    {
        int t = 0;
        int b = 0;
        std::string items;
        std::string why;
        if (!ParseBarFillLine(line, t, b, items, why))
            return;
        EXPECT_TRUE(FillTrkBar(*Score().GetTrkBar(int16_t(t), int16_t(b)), items, why, false))
            << why;
    }
};
