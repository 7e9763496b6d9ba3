#pragma once
// While it lives, the current staff is the one a note's head is drawn on: its track's staff
// moved by the head's staff offset (a head may be shown on a staff up to two above or below its
// own). Without a system, or when the system has no staff there, the current staff stays; the
// staff that was current comes back when it ends.
class CStaff;
struct THeadRec;

class CHeadStaff
{
public:
    explicit CHeadStaff(const THeadRec& head);
    ~CHeadStaff();
    CHeadStaff(const CHeadStaff&) = delete;
    CHeadStaff& operator=(const CHeadStaff&) = delete;

    // Makes current the staff that lies the offset away from the current track-bar's own on the
    // current system, when there is one (a rest's staff offset too); the caller saves the context.
    static void UseStaffAt(int offset);

private:
    CStaff* m_saved;
};
