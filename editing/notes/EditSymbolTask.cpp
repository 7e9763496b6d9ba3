/*
 * Changes the font and character of the symbol under the cursor. Prepare reads the record into
 * members and lets the dialog alter font and code there; Do finds the symbol again, saves its bar
 * and writes the members back. Symbols whose code lies in the hold range take a separate path in
 * Do.
 */
#include "editing/notes/EditSymbolTask.h"

#include "foundation/Errors.h"
#include "model/ItemRecord.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/ItemDialogs.h"
#include "notation/Symbol.h"
#include "resources/CommandIds.h"

namespace {

CSymbol* OpenedSymbol(CZinDoc& document)
{
    CScoreItem* item = document.GetCursor().hitObject;
    if (!item || !item->IsSymbol() || item->Header().length < CSymbol::kLength)
        return nullptr;
    return &item->As<CSymbol>();
}

// Both ends of the range count as holds.
bool IsHold(const CSymbol& symbol)
{
    return symbol.Rec().code >= CEditSymbolTask::kFirstHold &&
           symbol.Rec().code <= CEditSymbolTask::kLastHold;
}

} // namespace

CEditSymbolTask* CEditSymbolTask::Create(CZinDoc& document)
{
    if (!OpenedSymbol(document))
        return nullptr;
    auto* task = new CEditSymbolTask;
    task->Init(&document, kCmdSymbol, -1);
    return task;
}

bool CEditSymbolTask::Prepare()
{
    const CSymbol* opened = OpenedSymbol(*m_document);
    // Symbols flagged as barline or glyph are turned away before the dialog opens.
    if (!opened || (opened->Rec().flags & (kSymbolBarline | kSymbolGlyph)))
        return false;
    m_font = opened->Rec().font;
    m_code = opened->Rec().code;
    // A hold symbol keeps its character, hold length and playing as they are.
    m_holdLength = opened->Rec().holdLength;
    m_playOff = opened->Rec().item.workFlags & kWorkNoPlayback;
    return GetItemDialogs().ChooseSymbol(m_font, m_code, false);
}

void CEditSymbolTask::Do()
{
    const TScorePos& cursor = m_document->GetCursor();
    CSymbol* opened = OpenedSymbol(*m_document);
    if (!opened || !cursor.trkBar)
        return;
    if (!SaveTrackBar(int16_t(cursor.trkBar->GetTrackIndex()),
                      int16_t(cursor.trkBar->GetBarIndex())))
        RaiseError(kErrOutOfMemory);
    TSymbolRec& rec = opened->Rec();
    // Decided by the code still in the record, not by m_code, so the font and code chosen in the
    // dialog are not written to a hold.
    if (IsHold(*opened)) {
        rec.holdLength = m_holdLength;
        // Only the no-playback bit is replaced; the other work flags stay.
        rec.item.workFlags = uint8_t((rec.item.workFlags & ~kWorkNoPlayback) | m_playOff);
        return;
    }
    opened->Invalidate();
    rec.font = m_font;
    rec.code = uint8_t(m_code);
    opened->Invalidate();
}
