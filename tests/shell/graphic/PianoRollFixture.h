#pragma once
// The graphic window of the program on a new piano score made by the assembly: its piano roll
// shows track 0, filled from lines in the bar-fill language ("B: items" for bar B). The pointer
// and keys reach the roll as the platform's own mouse and key events; the roll is painted on the
// recording surface to see what it draws.
#include "shell/ScoreWindowFixture.h"

#include "editing/BarFill.h"
#include "model/Bar.h"
#include "model/BarItem.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"
#include "platform/gdi/RecordingDC.h"
#include "shell/graphic/GraphicWndMgr.h"
#include "shell/graphic/PianoRollView.h"
#include "shell/graphic/PianoRollViewFrame.h"
#include "shell/graphic/TimeRulerView.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QWidget>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class PianoRollFixture : public ScoreWindowTest
{
protected:
    static constexpr int kExtraRollHeight = 300; // pixels added to the window's starting height

    void SetUp() override
    {
        ScoreWindowTest::SetUp();
        m_graphic = std::make_unique<CGraphicWndMgr>();
        ASSERT_TRUE(m_graphic->Create(m_frame.get()));
    }
    void TearDown() override
    {
        m_graphic.reset();
        ScoreWindowTest::TearDown();
    }

    // A new piano score whose track 0 holds the lines ("B: items"), shown in the graphic window
    // with pitch `top` in the top row, snapping off.
    CZinDoc* ShowScore(std::initializer_list<const char*> lines, int top = 80)
    {
        m_doc = OpenNew();
        if (!m_doc)
            return nullptr;
        for (const char* line : lines) {
            const std::string text(line);
            const auto colon = text.find(':');
            const int bar = std::stoi(text.substr(0, colon));
            std::string why;
            CTrkBar* trkBar = m_doc->GetScore().GetTrkBar(0, int16_t(bar));
            if (!trkBar || !FillTrkBar(*trkBar, text.substr(colon + 1), why))
                ADD_FAILURE() << line << ": " << why;
        }
        m_doc->SetCurrentTrack(0);
        m_graphic->SetDocument(m_doc);
        m_graphic->Show();
        // Tall enough that the roll shows two octaves below the top row at the starting scale.
        if (QMdiSubWindow* sub = Frame().GetSubWindow())
            sub->resize(sub->width(), sub->height() + kExtraRollHeight);
        Pump();
        Ruler().GetSnapGrid().enabled = 0;
        Roll().SetTopPitch(top);
        Roll().Invalidate();
        Pump();
        return m_doc;
    }

    CPianoRollViewFrame& Frame() { return *m_graphic->GetFrame(); }
    CPianoRollView& Roll() { return *Frame().GetPianoRoll(); }
    CTimeRulerView& Ruler() { return *Frame().GetRuler(); }
    CScore& Score() { return m_doc->GetScore(); }

    // The pane x of a time and the pane y of the middle of a pitch's row.
    int X(int ticks) { return Roll().TicksToPixels(ticks - Roll().GetLeftTick()); }
    int Y(int pitch)
    {
        return Roll().RowsToPixels(Roll().GetTopPitch() - pitch) + Roll().RowsToPixels(1) / 2;
    }

    // The live notes and performed notes of track 0's bar.
    std::vector<CBarItem*> Notes(int bar)
    {
        std::vector<CBarItem*> found;
        for (CBarItem* item = Score().GetTrkBar(0, int16_t(bar))->GetItems();
             item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsNoteOrRawNote())
                found.push_back(item);
        return found;
    }
    THeadRec HeadOf(int bar, int n, int head = 0)
    {
        return Notes(bar).at(std::size_t(n))->As<CRawNote>().GetHead(head);
    }
    // Start of the head on the score's time line.
    int StartOf(int bar, int n, int head = 0)
    {
        return int(Roll().BarStartOf(bar)) + Notes(bar).at(std::size_t(n))->GetStartTime(head);
    }

    // ---- the platform's mouse and keys on the roll
    void Mouse(QEvent::Type type, int x, int y, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* widget = Roll().GetWidget();
        QMouseEvent event(type, QPointF(x, y), widget->mapToGlobal(QPointF(x, y)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          modifiers);
        QCoreApplication::sendEvent(widget, &event);
    }
    void Press(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonPress, x, y, Qt::LeftButton, modifiers);
    }
    void MoveTo(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Mouse(QEvent::MouseMove, x, y, Qt::LeftButton, modifiers);
    }
    void Release(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonRelease, x, y, Qt::NoButton, modifiers);
    }
    void Drag(int x1, int y1, int x2, int y2, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Press(x1, y1, modifiers);
        MoveTo((x1 + x2) / 2, (y1 + y2) / 2, modifiers);
        MoveTo(x2, y2, modifiers);
        Release(x2, y2, modifiers);
    }
    void Key(int qtKey)
    {
        QKeyEvent down(QEvent::KeyPress, qtKey, Qt::NoModifier);
        QCoreApplication::sendEvent(Roll().GetWidget(), &down);
    }

    // What the roll draws.
    std::vector<TDrawRecord> Paint()
    {
        CRecordingDC dc(Roll().GetClientWidth(), Roll().GetClientHeight());
        Roll().PaintOn(&dc);
        return dc.GetRecords();
    }

    std::unique_ptr<CGraphicWndMgr> m_graphic;
    CZinDoc* m_doc = nullptr;
};
