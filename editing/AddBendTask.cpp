/*
 * Builds a bend mark in the inherited task buffer and, once the walk has found the highest line,
 * lays both ends level two staff steps above it.
 */
#include "editing/AddBendTask.h"

#include "model/KindRegistry.h"
#include "model/ZinDoc.h"
#include "notation/Bend.h"

void CAddBendTask::CreateItem()
{
    CScoreItem* item = ConstructItemOfKind(CBend::kKind, m_buffer);
    item->Header().length = CBend::kLength;
    item->As<CBend>().InitFromEntry(m_document->GetCursor());
}

void CAddBendTask::Finish()
{
    // Level above the highest note, flat.
    TTieTypeRec& rec = Item().Rec();
    rec.startLine = rec.endLine = int16_t(m_highest + 2);
    rec.startY = rec.endY = 0;
}
