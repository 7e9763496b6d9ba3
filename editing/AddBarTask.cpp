#include "editing/AddBarTask.h"

#include "editing/BarSpanCut.h"
#include "editing/CommandIds.h"
#include "foundation/Errors.h"
#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/BarHost.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/ScoreFlowHost.h"
#include "model/ScoreView.h"
#include "model/TrkBar.h"
#include "model/TrkBarItems.h"
#include "model/ZinDoc.h"
#include "notation/EngraverSettings.h"
#include "notation/FontMapEntry.h"
#include "platform/Exception.h"
#include "editing/TaskDialogs.h"

#include <algorithm>

CAddBarTask* CAddBarTask::Create(CZinDoc& document, int command)
{
    auto* task = new CAddBarTask;
    // The context menu's "Before Current Bar" has no undo name of its own.
    task->Init(&document, command == kCmdInsertMeasureBefore ? 0 : command, command);
    task->SetRedrawAll(true);
    return task;
}

CAddBarTask::~CAddBarTask()
{
    // Only a document that goes drops the task with its work still waiting.
    if (m_document)
        WithdrawWork(*m_document, *this);
}

bool CAddBarTask::Prepare()
{
    m_count = 1;
    m_insert = m_value != kCmdDeleteMeasure ? 1 : 0;
    m_at = m_value == kCmdAppendMeasure ? m_score->GetBarCount() : m_barIndex;
    if (m_value == kCmdAppendMeasure || m_value == kCmdInsertMeasureBefore)
        return true;
    int16_t largest = kMaxInsert;
    if (!m_insert) {
        largest = int16_t(m_score->GetBarCount() - m_at);
        if (m_at == 0)
            --largest; // the first bar goes only while another remains
    }
    bool after = false;
    if (!GetTaskDialogs().RunAddBars(m_insert != 0, largest, m_count, after))
        return false;
    if (m_insert && after)
        ++m_at;
    return m_count >= 1 && m_count <= largest;
}

bool CAddBarTask::SaveKeySignatureBars()
{
    for (int16_t t = 0; t < m_score->GetTrackCount(); ++t)
        for (int16_t b = m_at; b < m_score->GetBarCount(); ++b) {
            CTrkBar& trkBar = *m_score->GetTrkBar(t, b);
            const int32_t end = trkBar.Items().FindEnd();
            const unsigned char* data = trkBar.Items().GetData();
            for (int32_t offset = 0; data && offset < end;) {
                const auto* item = reinterpret_cast<const CBarItem*>(data + offset);
                offset += item->Header().length;
                if (item->Header().length == 0)
                    break;
                if (item->Header().kind == trkbar::kKindKeySig && !item->IsDeleted()) {
                    if (!SaveTrackBar(t, b))
                        return false;
                    break;
                }
            }
        }
    return true;
}

void CAddBarTask::Do()
{
    SetRedrawAll(true);
    const int16_t tracks = int16_t(m_score->GetTrackCount() - 1);
    const int16_t barsBefore = m_score->GetBarCount();
    // The undo keeps the arrays' records, and the bars' contents only where they change: the
    // bars taken out, and those whose marks are cut or cleared. The bars after the edited ones
    // keep their contents and merely move, so the cost follows the edit, not the score.
    m_saved = 0;
    bool saved = SavePageArray() && SaveLineArray() && SaveBarArray() &&
                 SaveTrackBarArrays(0, tracks);
    if (saved && !m_insert) {
        const int16_t last = int16_t(std::min<int>(m_at + m_count, barsBefore) - 1);
        saved = SaveBarRange(m_at, last) && SaveTrackBarRange(0, m_at, tracks, last);
    }
    if (!saved)
        RaiseMemoryError();
    if (!SaveKeySignatureBars())
        RaiseMemoryError();
    m_saved = 1;
    CBarSpanCut spans(*this, *m_score, m_at, m_count, m_insert != 0);
    if (m_at > 0)
        spans.CutSpans();
    spans.KeepLostEnds();
    for (int16_t n = 0; n < m_count; ++n) {
        StepBusyCursor();
        if (m_insert) {
            if (!m_score->InsertBar(m_at))
                RaiseMemoryError();
        } else {
            if (m_score->GetBarCount() <= 1)
                break;
            m_score->DeleteBar(m_at);
            if (m_at >= m_score->GetBarCount())
                break;
        }
    }
    NoteBarShift(m_at, int16_t(m_score->GetBarCount() - barsBefore));
    spans.ClearLostMarks();
    // The systems wrapped again carry the clefs, keys and meters on (RewrapFrom); those past the
    // pages on screen may wait.
    const int16_t page = m_document->GetCursor().pageIndex;
    if (!m_score->RewrapPagesFrom(page, LastPageShown(page), m_rest))
        RaiseMemoryError();
    m_document->DoCommand(kCmdBarCountChanged);
    if (m_rest.fromPage >= 0)
        DeferWork(*m_document, *this);
}

int16_t CAddBarTask::LastPageShown(int16_t from) const
{
    if (!DefersWork(*m_document))
        return -1;
    int16_t last = from;
    for (int16_t q = from; q < m_score->GetPageCount(); ++q)
        if (m_document->GetPageWnd(q))
            last = q;
    return last;
}

bool CAddBarTask::Reaches(int page) const
{
    return m_rest.fromPage >= 0 && page >= m_rest.waitingPage;
}

void CAddBarTask::Finish()
{
    // The idle time may come while another score is the active one: this one is laid out with
    // its own settings and host.
    CScoreContextSaver saver;
    IScoreFlowHost& flowHost = GetScoreFlowHost();
    IBarHost& barHost = GetBarHost();
    TFontMap* fontMap = gFontMap;
    TEngraverSettings* engraver = gEngraver;
    SetScoreFlowHost(m_document);
    SetBarHost(&m_document->GetBarHostOfPages());
    gFontMap = m_document->GetFontMap();
    gEngraver = &m_document->GetEngraver();
    m_score->MakeCurrent();
    gScoreContext.zoom = m_document->GetZoom();
    bool done = false;
    try {
        done = m_score->FinishRewrap(m_rest);
    } catch (const CException&) {
    }
    // Out of memory on the way: the score stays as far as the work came, and the task, whose
    // copies no longer match it, cannot be undone.
    if (!done)
        m_saved = 0;
    m_rest = CScore::TRewrap{};
    // The pages on screen were done as the whole re-wrap does them, but for what a later system
    // gives back to an earlier one (a courtesy mark at a system's end): they are painted again.
    if (IScoreView* view = m_document->GetView())
        view->Invalidate();
    SetScoreFlowHost(&flowHost);
    SetBarHost(&barHost);
    gFontMap = fontMap;
    gEngraver = engraver;
}
