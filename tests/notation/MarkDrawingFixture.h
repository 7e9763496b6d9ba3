#pragma once
// A bar and a staff for drawing and hit tests of the performance marks: the bar's note area starts
// at x 100 and is 1024 points wide (one point per position), the staff's middle line is at y 200
// with 6-point spacing (20 layout units to the point); every character is 10 units wide.
#include "ArtistTestSupport.h"
#include "MarkTestSupport.h"

#include "model/Bar.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/Staff.h"
#include "notation/MarkHost.h"

#include <vector>

// The running drag as the marks see it: a fixed step, and the command posted by Edit.
class CMarkDragHost : public IMarkHost
{
public:
    bool GetDragStep(CDragTask*, int& dx, int& dy) override
    {
        dx = m_dx;
        dy = m_dy;
        return true;
    }
    bool IsMostlyHorizontal(CDragTask*) override { return m_horizontal; }
    bool GetDragPositionStep(CDragTask*, int& steps) override
    {
        steps = m_positions;
        return true;
    }
    bool HasDragMoved(CDragTask*) override { return m_moved; }
    void PostDocumentCommand(int id) override { m_command = id; }
    int m_dx = 0;
    int m_dy = 0;
    bool m_horizontal = false;
    int m_command = 0;
    int m_positions = 0;
    bool m_moved = true;
};

class CMarkDrawing : public CArtistOnRecording<CArtist>
{
protected:
    void SetUp() override
    {
        CArtistOnRecording<CArtist>::SetUp();
        CBar* bar = CBar::Construct(m_bar.data());
        bar->Rec().left = 100;
        bar->Rec().noteWidth = 1024;
        CStaff* staff = CStaff::Construct(m_staff.data());
        staff->Rec().middleY = 200;
        staff->Rec().lineSpacing = 6;
        staff->Rec().flagsA = kStaffAVisible;
        gScoreContext.bar = bar;
        gScoreContext.staff = staff;
        SetMarkHost(&m_host);
    }
    void TearDown() override
    {
        SetMarkHost(nullptr);
        gHitPart = 0;
        CArtistOnRecording<CArtist>::TearDown();
    }
    CStaff& Staff() { return *gScoreContext.staff; }

    CScoreContextSaver m_context;
    CMarkDragHost m_host;
    std::vector<unsigned char> m_bar = std::vector<unsigned char>(CBar::kRecordLength, 0);
    std::vector<unsigned char> m_staff = std::vector<unsigned char>(256, 0);
};
