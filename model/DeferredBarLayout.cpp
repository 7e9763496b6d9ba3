/*
 * Keeps one open run of bar insertions in two globals: Defers notes the lowest inserted index
 * there, and the destructor of the object that opened the run does the postponed layout.
 */
#include "model/DeferredBarLayout.h"

#include "model/Line.h"
#include "model/Score.h"
#include "model/ScoreFlowHost.h"

#include <algorithm>

namespace {

CDeferredBarLayout* gOpenBarRun = nullptr;
const CScore* gOpenBarRunScore = nullptr;

} // namespace

// An object made while another run is open stays inactive, and its destructor does nothing.
CDeferredBarLayout::CDeferredBarLayout(CScore& score) : m_score(score)
{
    if (!gOpenBarRun) {
        gOpenBarRun = this;
        gOpenBarRunScore = &score;
    }
}

CDeferredBarLayout::~CDeferredBarLayout()
{
    if (gOpenBarRun != this)
        return;
    gOpenBarRun = nullptr;
    gOpenBarRunScore = nullptr;
    if (m_firstInserted < 0)
        return;
    m_score.Renumber();
    for (int16_t l = 0; l < m_score.GetLineCount(); ++l) {
        CLine* line = m_score.GetLine(l);
        // With 12 as the lowest index, a system holding bars 8 to 11 is skipped (8 + 4 is not
        // above 12).
        if (line->Rec().firstBar + line->Rec().barCount > m_firstInserted)
            line->Layout();
    }
    IScoreFlowHost& host = GetScoreFlowHost();
    host.SetCurrentBar(host.GetCurrentBar(), false);
}

bool CDeferredBarLayout::Defers(const CScore& score, int16_t insertedIndex)
{
    if (!gOpenBarRun || gOpenBarRunScore != &score)
        return false;
    int16_t& first = gOpenBarRun->m_firstInserted;
    first = first < 0 ? insertedIndex : std::min(first, insertedIndex);
    return true;
}
