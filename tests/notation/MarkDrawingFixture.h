#pragma once
// A bar and a staff for drawing and hit tests of the performance marks: the bar's note area starts
// at x 100 and is 1024 points wide (one point per position), the staff's middle line is at y 200
// with 6-point spacing (20 layout units to the point); every character is 10 units wide.
#include "ArtistTestSupport.h"
#include "MarkTestSupport.h"

#include "model/Bar.h"
#include "model/DragInfo.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/Staff.h"

#include <vector>

// The running drag as the marks see it: a fixed step, the drag record MarkDrag gives. (The
// commands the marks' Edit posts reach the document through the program's assembly: the editing
// tests check them.)
class CMarkDragHost
{
public:
    CMarkDragHost() { s_current = this; }
    ~CMarkDragHost()
    {
        if (s_current == this)
            s_current = nullptr;
    }
    // The drag record of the step set in the fields.
    TDragInfo* Drag()
    {
        m_record.pixelDeltaX = int16_t(m_dx);
        m_record.pixelDeltaY = int16_t(m_dy);
        m_record.horizontal = m_horizontal ? 1 : 0;
        m_record.positionDelta = int16_t(m_positions);
        m_record.moved = m_moved ? 1 : 0;
        return &m_record;
    }
    static inline CMarkDragHost* s_current = nullptr;
    TDragInfo m_record;
    int m_dx = 0;
    int m_dy = 0;
    bool m_horizontal = false;
    int m_positions = 0;
    bool m_moved = true;
};

// The drag record of the host made last.
inline TDragInfo* MarkDrag()
{
    return CMarkDragHost::s_current->Drag();
}

class CMarkDrawing : public CArtistOnRecording<CArtist>
{
protected:
    void SetUp() override
    {
        CArtistOnRecording<CArtist>::SetUp();
        // The bar stands alone, whatever score an earlier test of the run made current: no
        // score's links answer for it.
        m_links = CBar::GetScoreLinks();
        CBar::SetScoreLinks(nullptr);
        CBar* bar = CBar::Construct(m_bar.data());
        bar->Rec().left = 100;
        bar->Rec().noteWidth = 1024;
        CStaff* staff = CStaff::Construct(m_staff.data());
        staff->Rec().middleY = 200;
        staff->Rec().lineSpacing = 6;
        staff->Rec().flagsA = kStaffAVisible;
        gScoreContext.bar = bar;
        gScoreContext.staff = staff;
    }
    void TearDown() override
    {
        gHitPart = 0;
        CBar::SetScoreLinks(m_links);
        CArtistOnRecording<CArtist>::TearDown();
    }
    CStaff& Staff() { return *gScoreContext.staff; }

    CScoreContextSaver m_context;
    const TBarScoreLinks* m_links = nullptr;
    CMarkDragHost m_host;
    std::vector<unsigned char> m_bar = std::vector<unsigned char>(CBar::kRecordLength, 0);
    std::vector<unsigned char> m_staff = std::vector<unsigned char>(256, 0);
};
