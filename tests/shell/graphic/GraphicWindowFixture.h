#pragma once
// The graphic window on the program's headless assembly: a main frame with a score window (a new
// piano score of 12 bars in 4/4) and the graphic window's holder showing it, shown at its
// starting size. AddNote puts a one-head note into a track's bar.
#include "shell/ScoreWindowFixture.h"

#include "model/TrkBar.h"
#include "notation/Note.h"
#include "shell/graphic/GraphicWndMgr.h"
#include "shell/graphic/PianoRollViewFrame.h"

#include <QMdiSubWindow>

#include <memory>

class GraphicWindowTest : public ScoreWindowTest
{
protected:
    void SetUp() override
    {
        ScoreWindowTest::SetUp();
        m_graphic = std::make_unique<CGraphicWndMgr>();
        ASSERT_TRUE(m_graphic->Create(m_frame.get()));
        m_doc = OpenNew();
        ASSERT_NE(m_doc, nullptr);
        m_graphic->SetDocument(m_doc);
        m_graphic->Show();
        Pump();
    }
    void TearDown() override
    {
        m_graphic.reset();
        ScoreWindowTest::TearDown();
    }
    CPianoRollViewFrame& Frame() { return *m_graphic->GetFrame(); }

    // A one-head note of the pitch at time (ticks in the bar) in track t's bar b; the reference
    // holds until the track-bar changes again.
    CRawNote& AddNote(int t, int b, int16_t time, int pitch, int32_t duration = 480)
    {
        CTrkBar* trkBar = m_doc->GetScore().GetTrkBar(int16_t(t), int16_t(b));
        CBarItem* item = trkBar->InsertNewItem(CNote::kKind, time);
        CRawNote& note = item->As<CRawNote>();
        note.Rec().headCount = 1;
        THeadRec head = note.GetHead(0);
        head.pitch = uint8_t(pitch);
        head.velocity = 100;
        head.duration = duration;
        note.SetHead(0, head);
        note.SetValueCode(kValueQuarter);
        return note;
    }

    std::unique_ptr<CGraphicWndMgr> m_graphic;
    CZinDoc* m_doc = nullptr;
};
