/*
 * Edits a bar's numbering record as a copy in m_buffer. Prepare chooses the bar, fills the buffer
 * from the hit item, the numbering in force or the defaults, and runs the dialog on it. Do stores
 * the result and renumbers the score, and Undo exchanges the font that lies outside the saved
 * bars. Do relies on the buffer and m_numberBar that a successful Prepare leaves.
 */
#include "editing/BarNumTask.h"

#include "editing/BarItemLookup.h"
#include "foundation/Errors.h"
#include "model/Bar.h"
#include "model/ItemClass.h"
#include "model/KindRegistry.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ZinDoc.h"
#include "notation/BarNumber.h"
#include "editing/TaskDialogs.h"
#include "resources/CommandIds.h"

#include <cstring>
#include <utility>

namespace {

constexpr int16_t kFrameMargin = 45; // page units
constexpr int16_t kFramePen = 10;    // 1/20 point

} // namespace

CBarNumTask* CBarNumTask::Create(CZinDoc& document, int command)
{
    auto* task = new CBarNumTask;
    task->Init(&document, command, command);
    return task;
}

TBarNumberRec& CBarNumTask::Record()
{
    return *reinterpret_cast<TBarNumberRec*>(m_buffer);
}

// Staff and frame fields are left out: Prepare overwrites the staff and may fill in the frame, so
// they could differ with nothing edited.
bool CBarNumTask::SameNumbering(const TBarNumberRec& a, const TBarNumberRec& b)
{
    constexpr uint8_t kCompared =
        kBarNumberLetters | kBarNumberRepeatedLetters | (3 << kBarNumberJustifyShift);
    return a.numberOffset == b.numberOffset && a.interval == b.interval &&
           (a.style & kCompared) == (b.style & kCompared) && a.mode == b.mode && a.x == b.x &&
           a.y == b.y && std::memcmp(&a.font, &b.font, sizeof a.font) == 0;
}

bool CBarNumTask::Prepare()
{
    CScore& score = *m_score;
    if (m_barIndex < 0 || m_barIndex >= score.GetBarCount())
        return false;
    std::memset(m_buffer, 0, sizeof m_buffer);
    auto& number =
        static_cast<CScoreItem*>(ConstructItemOfClass(kClassBarNumber, m_buffer))->As<CBarNumber>();
    number.Clear();
    m_numberBar = m_barIndex;
    CBar& bar = *score.GetBar(m_barIndex);
    bar.MakeCurrent();
    if (m_value == kCmdBarNumbers) {
        if (!bar.GetBarNumberItem(true)) {
            const int16_t source = bar.Rec().barNumberSource;
            if (source < 0 || source >= score.GetBarCount())
                return false;
        }
        const TBarItemPlace hit = FindLiveBarItem(score, gHitItem, CBarNumber::kKind);
        if (!hit.item)
            return false;
        // The hit item may lie in another bar than the cursor's, so the edit follows the item.
        m_numberBar = hit.bar;
        std::memcpy(m_buffer, hit.item, CBarNumber::kLength);
    } else if (CBarItem* inForce = bar.GetBarNumberItem(false);
               inForce && inForce->Header().length >= CBarNumber::kLength) {
        // The length test keeps this copy from reading past the end of a shorter record; such a
        // record gives way to the defaults.
        std::memcpy(m_buffer, inForce, CBarNumber::kLength);
    } else {
        number.InitDefaults();
        number.Rec().font = score.TextStyles().barNumber;
    }
    TBarNumberRec& rec = Record();
    // A record with a zero pen gets starting frame values before the dialog opens; one with a pen
    // keeps its own.
    if (rec.framePen == 0) {
        rec.frameMarginH = kFrameMargin;
        rec.frameMarginV = kFrameMargin;
        rec.framePen = kFramePen;
        rec.frameValues[0] = 0;
    }
    rec.staff = uint8_t(m_document->GetCursor().trackIndex);
    return GetTaskDialogs().RunBarNumbers(rec, score.GetBar(m_numberBar)->Rec().countedNumber);
}

void CBarNumTask::Do()
{
    CScore& score = *m_score;
    if (!SaveBar(m_numberBar))
        RaiseMemoryError();
    CBar& bar = *score.GetBar(m_numberBar);
    bar.MakeCurrent();
    bar.RemoveBarNumber();
    bool continues = false;
    // Bar 0 has no predecessor to continue from, so its record is stored whatever it holds.
    if (m_numberBar > 0) {
        CBar& previous = *score.GetBar(int16_t(m_numberBar - 1));
        previous.MakeCurrent();
        CBarItem* inForce = previous.GetBarNumberItem(false);
        continues = inForce && inForce->Header().length >= CBarNumber::kLength &&
                    SameNumbering(inForce->As<CBarNumber>().Rec(), Record());
        // Looking at the previous bar made that one current, so this bar must be current again
        // before its item is replaced.
        bar.MakeCurrent();
    }
    if (!continues && !bar.ReplaceBarNumber(*reinterpret_cast<const CBarItem*>(m_buffer)))
        RaiseMemoryError();
    score.Renumber();
    // The font belongs to the score's text styles, not to the bar, so the old one is kept here for
    // Undo.
    m_otherFont = score.TextStyles().barNumber;
    score.TextStyles().barNumber = Record().font;
    SetRedrawAll(true);
}

void CBarNumTask::Undo()
{
    // Swapping leaves the replaced font in m_otherFont, so a second call brings the edited font
    // back.
    if (IsSaved())
        std::swap(m_score->TextStyles().barNumber, m_otherFont);
    CCruise::Undo();
}
