#pragma once
// An edit control of a dialog declared a number field: its display kind, range and blank rule,
// and the mouse drag that changes its value (press and move up or down).
#include <cstdint>

class CStdDlg;

class CDlgEdit
{
public:
    int16_t m_id = 0;
    int16_t m_kind = 0; // 1 note name, 2 power of two, 3 tenths, 4 hundredths, else integer
    int16_t m_min = 0;
    int16_t m_max = 0;
    int16_t m_blank = 0; // the minimum shows as an empty text
    CStdDlg* m_owner = nullptr;

    // A left press in the control: true when it became a drag (the press is then consumed).
    bool OnLButtonDown();
};
