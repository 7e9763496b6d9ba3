/*
 * Places a jump mark or edits an existing one through a record in m_buffer. Prepare fills the
 * buffer from the hit mark or from a newly constructed one and runs the dialog on it; Do then
 * writes the buffer over the mark or adds it to the bar as a new item. m_markBar and m_markIndex
 * carry the place from one step to the other.
 */
#include "editing/JumperTask.h"

#include "editing/BarItemLookup.h"
#include "editing/TaskDialogs.h"
#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "model/Bar.h"
#include "model/ItemArray.h"
#include "model/ItemClass.h"
#include "model/KindRegistry.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ZinDoc.h"
#include "notation/TextJumper.h"
#include "resources/CommandIds.h"

#include <cstring>

namespace {

// The strings 3610-3617: the kinds' default texts.
constexpr int kDefaultTextBase = 3610;

// Searches by address, not by content. A bar without a list gives -1, just like an item that is
// not in it.
int16_t IndexInList(CBar& bar, const CBarItem* item)
{
    CItemArray* list = bar.GetItems();
    for (int16_t i = 0; list && i < list->GetCount(); ++i)
        if (list->GetAt(i) == item)
            return i;
    return -1;
}

} // namespace

CJumperTask* CJumperTask::Create(CZinDoc& document, int command)
{
    auto* task = new CJumperTask;
    // The command is also passed as the task's value, which Prepare compares with kCmdJumpSetting
    // to tell an edit from a new mark.
    task->Init(&document, command, command);
    return task;
}

std::string CJumperTask::DefaultText(int kind)
{
    return GetResString(kDefaultTextBase + kind);
}

bool CJumperTask::Prepare()
{
    CScore& score = *m_score;
    std::memset(m_buffer, 0, sizeof m_buffer);
    auto& record = *reinterpret_cast<TTextJumperRec*>(m_buffer);
    if (m_value == kCmdJumpSetting) {
        const TBarItemPlace hit = FindLiveBarItem(score, gHitItem, CTextJumper::kKind);
        if (!hit.item)
            return false;
        m_markBar = hit.bar;
        m_markIndex = IndexInList(*score.GetBar(hit.bar), hit.item);
        std::memcpy(m_buffer, hit.item, CTextJumper::kLength);
    } else {
        if (m_barIndex < 0 || m_barIndex >= score.GetBarCount())
            return false;
        m_markBar = m_barIndex;
        // The item is built inside m_buffer, so mark and record are two views of the same bytes
        // and the text set through record belongs to the mark.
        auto* mark = static_cast<CScoreItem*>(ConstructItemOfClass(kClassTextJumper, m_buffer));
        mark->Clear();
        // A new mark starts as a segno with the kind's own height and sign offsets: the dialog
        // gives a mark those only when its kind changes.
        mark->As<CTextJumper>().Init(kJumpSegno);
        record.text.Set(DefaultText(kJumpSegno));
    }
    return GetTaskDialogs().RunJumper(record, m_markBar);
}

void CJumperTask::Do()
{
    CScore& score = *m_score;
    if (!SaveRange(0, m_markBar, CScore::kMaxTracks - 1, m_markBar))
        RaiseMemoryError();
    CBar& bar = *score.GetBar(m_markBar);
    bar.MakeCurrent();
    auto& record = *reinterpret_cast<TTextJumperRec*>(m_buffer);
    CBarItem* mark = nullptr;
    CItemArray* list = bar.GetItems();
    if (m_markIndex >= 0 && list && m_markIndex < list->GetCount()) {
        mark = static_cast<CBarItem*>(list->GetAt(m_markIndex));
        std::memcpy(static_cast<void*>(mark), m_buffer, CTextJumper::kLength);
    } else {
        // Applies to a new mark only; an edited Fine keeps the height that the buffer brings back
        // from the dialog.
        if (record.jumper.subtype == kJumpFine)
            record.textHeight = kFineHeight;
        mark = bar.AddItem(*reinterpret_cast<const CBarItem*>(m_buffer));
        if (!mark)
            RaiseMemoryError();
    }
    bar.MakeCurrent();
    mark->Invalidate();
    score.Renumber();
}
