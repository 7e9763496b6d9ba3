/*
 * Supplies what jump marks do when edited, dragged, measured, set up and stored. The handler keeps
 * no state, so one shared instance serves every mark and all data stays in the item's record.
 * Storing has two sides that must agree on field order and width: the body is written field by
 * field, and a loaded raw block is put right in place by ConvertRaw.
 */
#include "notation/JumperHandler.h"

#include "foundation/ByteOrder.h"
#include "model/ChunkStream.h"
#include "model/KindRegistry.h"
#include "notation/Jumper.h"
#include "notation/MarkHost.h"

#include <algorithm>

namespace {

constexpr int kJumperBodyStart = sizeof(TBarItemRec);

CJumper& Jumper(CScoreItem& item)
{
    return item.As<CJumper>();
}

const CJumper& Jumper(const CScoreItem& item)
{
    return item.As<CJumper>();
}

// Segnos, codas and the jump instructions may be dragged; repeat marks and endings may not.
bool IsJumpInstruction(const CScoreItem& item)
{
    // The length is tested first, so the subtype is not read from a record that ends before it.
    return item.Header().length > kSubtypeOffset && Jumper(item).GetSubtype() <= kJumpFine;
}

} // namespace

const CJumperHandler& JumperHandler()
{
    static const CJumperHandler handler;
    return handler;
}

void CJumperHandler::Edit(CScoreItem& item, int32_t, int32_t) const
{
    GetMarkHost().PostDocumentCommand(Jumper(item).IsRepeatCount() ? kCmdRepeatSetting
                                                                   : kCmdJumpSetting);
}

int16_t CJumperHandler::ComputeLength(const CScoreItem& item) const
{
    // A longer record is cut to the 24 bytes of TJumperRec; a shorter one keeps its own length, so
    // no bytes it lacks are claimed.
    return std::min(item.Header().length, CJumper::kLength);
}

bool CJumperHandler::CanDragCopy(const CScoreItem& item) const
{
    return IsJumpInstruction(item);
}

bool CJumperHandler::IsMovable(const CScoreItem& item) const
{
    return IsJumpInstruction(item);
}

void CJumperHandler::Init(CJumper& jumper, uint8_t subtype) const
{
    TJumperRec& rec = jumper.Rec();
    rec.subtype = subtype;
    jumper.SetLength(GetMinItemSize(jumper));
    rec.count = 1;
    rec.target = 1;
}

void CJumperHandler::WriteJumpFields(const CJumper& jumper, CChunkStream& stream)
{
    const TJumperRec& rec = jumper.Rec();
    // Four bytes and three shorts make 10 bytes, exactly the 24-byte record less its 14-byte
    // header. ReadJumpFields must take them in this same order.
    stream.WriteByte(rec.subtype);
    stream.WriteByte(rec.carried);
    stream.WriteByte(rec.passCount);
    stream.WriteByte(rec.count);
    stream.WriteShort(rec.carriedA);
    stream.WriteShort(rec.target);
    stream.WriteShort(rec.carriedB);
}

void CJumperHandler::ReadJumpFields(CJumper& jumper, CChunkStream& stream)
{
    TJumperRec& rec = jumper.Rec();
    rec.subtype = stream.ReadByte();
    rec.carried = stream.ReadByte();
    rec.passCount = stream.ReadByte();
    rec.count = stream.ReadByte();
    rec.carriedA = stream.ReadShort();
    rec.target = stream.ReadShort();
    rec.carriedB = stream.ReadShort();
}

void CJumperHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    const int length = item.Header().length;
    if (length < CJumper::kLength) {
        // Too short to be a jump mark: its bytes after the header, as they are.
        if (length > kJumperBodyStart)
            stream.WriteBytes(item.Bytes() + kJumperBodyStart, length - kJumperBodyStart);
        return;
    }
    WriteJumpFields(Jumper(item), stream);
}

void CJumperHandler::ConvertRaw(CScoreItem& item) const
{
    CJumper& jumper = Jumper(item);
    // The swaps below reach up to byte 23, so a shorter record is marked deleted and left before
    // they could touch bytes beyond its end.
    if (item.Header().length < CJumper::kLength) {
        jumper.MarkDeleted();
        return;
    }
    unsigned char* bytes = item.Bytes();
    ByteSwapShort(bytes + offsetof(TJumperRec, carriedA));
    ByteSwapShort(bytes + offsetof(TJumperRec, target));
    ByteSwapShort(bytes + offsetof(TJumperRec, carriedB));
}
