/*
 * Passes each operation on a score item to the CLine behind it, so the handler adds behaviour but
 * no fields of its own, and one instance can serve every system.
 */
#include "model/LineHandler.h"

#include "model/Line.h"

const CLineHandler& LineHandler()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const CLineHandler handler;
    return handler;
}

void CLineHandler::Release(CScoreItem& item) const
{
    item.As<CLine>().Release();
}

bool CLineHandler::CopyTo(const CScoreItem& item, CScoreItem& destination) const
{
    return item.As<CLine>().CopyTo(destination.As<CLine>());
}

int32_t CLineHandler::GetTotalSize(const CScoreItem& item) const
{
    return item.As<CLine>().GetTotalSize();
}

void CLineHandler::Draw(CScoreItem& item) const
{
    item.As<CLine>().Draw();
}

void CLineHandler::GetBounds(CScoreItem& item, RECT& bounds) const
{
    item.As<CLine>().GetBounds(bounds);
}

// The staff index is ignored: a system answers the same bounds whichever staff is asked for.
void CLineHandler::GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t) const
{
    item.As<CLine>().GetBounds(bounds);
}

void CLineHandler::Read(CScoreItem& item, CChunkStream& stream) const
{
    item.As<CLine>().ReadLine(stream);
}

void CLineHandler::Write(const CScoreItem& item, CChunkStream& stream) const
{
    item.As<CLine>().WriteLine(stream);
}

void CLineHandler::Load(CScoreItem& item, CFile& file) const
{
    item.As<CLine>().LoadLine(file);
}
