/*
 * Edits the barre under the cursor in place. Prepare copies the barre's values into one static
 * settings record and runs the dialog on it; Do looks the barre up again and writes the record
 * back. Do therefore relies on a Prepare that returned true and on a cursor that still points at
 * the same item.
 */
#include "editing/AddBarreTask.h"

#include "editing/TaskDialogs.h"
#include "foundation/Errors.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Barre.h"
#include "resources/CommandIds.h"

TBarreSettings& CAddBarreTask::Settings()
{
    static TBarreSettings settings;
    return settings;
}

CAddBarreTask* CAddBarreTask::Create(CZinDoc& document, int command)
{
    if (command != kCmdEditBarre)
        return nullptr;
    auto* task = new CAddBarreTask;
    task->Init(&document, command, -1);
    return task;
}

CBarre* CAddBarreTask::FindBarre() const
{
    // The hit object is compared by address only while walking the live items, so a stale pointer
    // is never dereferenced.
    const TScorePos& cursor = m_document->GetCursor();
    CTrkBar* trkBar = m_score->GetTrkBar(cursor.trackIndex, cursor.barIndex);
    if (!trkBar || !cursor.hitObject)
        return nullptr;
    // Only an address inside this track-bar's run is taken.
    for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (item == cursor.hitObject && !item->IsDeleted() &&
            item->Header().kind == CBarre::kKind && item->Header().length >= CBarre::kLength)
            return &item->As<CBarre>();
    return nullptr;
}

bool CAddBarreTask::Prepare()
{
    CBarre* barre = FindBarre();
    if (!barre || barre->Rec().bend.type != kBarreAtFret)
        return false;
    TBarreSettings& settings = Settings();
    settings.type = int16_t(barre->GetLetter());
    settings.lineStyle = int16_t(barre->GetLineStyle());
    settings.brackets = (barre->Rec().style & kBarreHook) ? 1 : 0;
    settings.amount = barre->Rec().bend.amount;
    settings.fret = int16_t(barre->GetFret());
    // Cancelling puts back the values just read from the barre, not those of an earlier edit.
    const TBarreSettings kept = settings;
    if (!GetTaskDialogs().RunBarre(settings)) {
        settings = kept;
        return false;
    }
    return true;
}

void CAddBarreTask::Do()
{
    const TScorePos& cursor = m_document->GetCursor();
    // The undo copy has to be taken before the record changes below.
    if (!SaveTrackBar(cursor.trackIndex, cursor.barIndex))
        RaiseError(kErrOutOfMemory);
    CBarre* barre = FindBarre();
    if (!barre)
        return;
    const TBarreSettings& settings = Settings();
    TBarreRec& rec = barre->Rec();
    // Only the hook bit and the three-bit letter field are replaced; the other style bits survive.
    // The mask keeps a letter within its field: 9 would be stored as 1.
    rec.style =
        uint8_t((rec.style & ~(kBarreHook | (7 << kBarreLetterShift))) |
                (settings.brackets ? kBarreHook : 0) | ((settings.type & 7) << kBarreLetterShift));
    barre->SetLineStyle(settings.lineStyle);
    rec.bend.amount = int8_t(settings.amount);
    barre->SetFret(settings.fret);
    SetChanged(true);
    CTrkBar* trkBar = m_score->GetTrkBar(cursor.trackIndex, cursor.barIndex);
    trkBar->MakeCurrent();
    barre->Invalidate();
}
