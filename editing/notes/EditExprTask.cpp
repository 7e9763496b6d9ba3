/*
 * Unpacks the expression under the cursor into a TExpression for the dialog and packs the result
 * back into the record. Prepare does the unpacking, with the voice's port, channel and patch
 * looked up for the dialog. Do first brings the record to the length its text needs, then fills in
 * the fields, because resizing can hand back a different item pointer.
 */
#include "editing/notes/EditExprTask.h"

#include "editing/TrkBarWalk.h"
#include "foundation/Errors.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Expression.h"
#include "notation/ItemDialogs.h"
#include "resources/CommandIds.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int16_t kExprFixed = int16_t(sizeof(TExpressionRec)); // 40 bytes before the text

CExpression* OpenedExpression(CZinDoc& document)
{
    CScoreItem* item = document.GetCursor().hitObject;
    if (!item || !item->IsExpression() || item->Header().length < kExprFixed)
        return nullptr;
    return &item->As<CExpression>();
}

} // namespace

// Fixed part, text and a closing zero, rounded up to an even length: 5 characters give 40 + 5 + 1
// = 46, and 6 give 47, rounded to 48. Without text not even the zero is stored.
int16_t CEditExprTask::RecordLength(int textLength)
{
    if (textLength <= 0)
        return kExprFixed;
    return int16_t((kExprFixed + textLength + 1 + 1) & ~1);
}

CEditExprTask* CEditExprTask::Create(CZinDoc& document)
{
    if (!OpenedExpression(document))
        return nullptr;
    auto* task = new CEditExprTask;
    task->Init(&document, kCmdEditExpression, 0);
    return task;
}

bool CEditExprTask::Prepare()
{
    const CExpression* opened = OpenedExpression(*m_document);
    if (!opened)
        return false;
    const TExpressionRec& rec = opened->Rec();
    m_record = TExpression{};
    m_record.kind = uint8_t(rec.playback >> kExprKindShift);
    m_record.flags = rec.line;
    m_record.font = rec.font.font;
    m_record.size = rec.font.size;
    m_record.style = rec.font.style;
    m_record.reserved15 = rec.font.pad;
    if (rec.playback & kExprOwnText) {
        // Bounded by the bytes the record really has after its fixed part as well as by kTextMax,
        // so text without a closing zero cannot lead the loop past the record.
        const int room = std::min<int>(opened->Header().length - kExprFixed, TExpression::kTextMax);
        for (int n = 0; n < room; ++n) {
            const char c = char(opened->Bytes()[kExprFixed + n]);
            if (c == 0)
                break;
            m_record.text[n] = c;
        }
    }
    std::memcpy(m_record.playback, &rec.playbackValue, sizeof rec.playbackValue);
    const TScorePos& cursor = m_document->GetCursor();
    const CTrack* track = cursor.track;
    const int voice = VoiceOf(*opened);
    // Without a track the dialog gets port 0, channel 0 and patch -1.
    const int16_t port = track ? int16_t(track->GetPort(voice)) : 0;
    const int16_t channel = track ? int16_t(track->GetChannel(voice)) : 0;
    const int32_t patch = track ? track->GetPatch(voice) : -1;
    return GetItemDialogs().EditExpression(m_record, port, channel, patch, true);
}

void CEditExprTask::Do()
{
    const TScorePos& cursor = m_document->GetCursor();
    CExpression* opened = OpenedExpression(*m_document);
    if (!opened || !cursor.trkBar)
        return;
    if (!SaveTrackBar(int16_t(cursor.trkBar->GetTrackIndex()),
                      int16_t(cursor.trkBar->GetBarIndex())))
        RaiseError(kErrOutOfMemory);
    // Must come before the resize, while the record still has its old text and size.
    opened->Invalidate();
    const int textLength = int(strnlen(m_record.text, TExpression::kTextMax));
    const int16_t length = RecordLength(textLength);
    if (length != opened->Header().length) {
        CBarItem* resized = cursor.trkBar->ResizeItem(opened, length - opened->Header().length);
        if (!resized)
            RaiseError(kErrOutOfMemory);
        opened = &resized->As<CExpression>();
        // The cursor has to follow the resized item too, as OpenedExpression finds the expression
        // through it.
        m_document->GetCursor().hitObject = opened;
    }
    TExpressionRec& rec = opened->Rec();
    // The low four bits of the playback byte stay as they were; the kind is put in above them.
    rec.playback = uint8_t((rec.playback & 0x0F) | (m_record.kind << kExprKindShift));
    rec.line = m_record.flags;
    rec.font.font = m_record.font;
    rec.font.size = m_record.size;
    rec.font.style = m_record.style;
    rec.font.pad = m_record.reserved15;
    std::memcpy(&rec.playbackValue, m_record.playback, sizeof rec.playbackValue);
    if (textLength > 0) {
        rec.playback |= kExprOwnText;
        // Clearing the tail first supplies the closing zero and any padding: 6 characters have an
        // 8-byte tail, so two zeros follow them.
        std::memset(opened->Bytes() + kExprFixed, 0, std::size_t(length - kExprFixed));
        std::memcpy(opened->Bytes() + kExprFixed, m_record.text, std::size_t(textLength));
    } else {
        // With the flag off, Prepare reads no text from the record and the dialog starts with an
        // empty one.
        rec.playback &= uint8_t(~kExprOwnText);
    }
    opened->Invalidate();
}
