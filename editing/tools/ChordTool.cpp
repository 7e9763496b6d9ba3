/*
 * Turns the palette's choice in gChordEntry into a chord symbol or a guitar frame in the scratch
 * buffer, for the inherited commit to copy into the score. CreateItem runs at the press and leaves
 * its result in m_created, which CommitItem tests at the release. Only the frame is also made
 * m_item, the item that is drawn and dragged.
 */
#include "editing/tools/ChordTool.h"

#include "editing/ToolState.h"
#include "model/KindRegistry.h"
#include "model/TrkBar.h"
#include "notation/Chord.h"
#include "notation/GuitarFrame.h"
#include "notation/GuitarLib.h"
#include "notation/RawHead.h"

#include <algorithm>
#include <cstring>

void CChordTool::CreateItem()
{
    m_created = nullptr;
    const TChordEntry& entry = gChordEntry;
    if (!entry.chosen)
        return;
    if (!entry.guitarFrames) {
        auto& chord = BuildScratch(kClassChord).As<CChord>();
        TChordRec& rec = chord.Rec();
        rec.x = 0;
        rec.y = 0;
        rec.mask = entry.mask;
        chord.SetRoot(entry.root, entry.rootAccidental);
        chord.SetBass(entry.bass, entry.bassAccidental);
        rec.spelling = uint8_t(rec.spelling & ~(kChordHasBass | kChordBassUnderLine));
        if (entry.hasBass)
            rec.spelling |= kChordHasBass;
        if (entry.bassOnBottom)
            rec.spelling |= kChordBassUnderLine;
        // A chord symbol goes in as it was built: it is not dragged.
        m_created = &chord;
        return;
    }
    // Taken by value because a library frame copied into the scratch buffer below overwrites this
    // header.
    const TBarItemRec header = GetScratchItem().Rec();
    auto& frame = BuildScratch(kClassGuitarFrame).As<CGuitarFrame>();
    const int16_t x = frame.Rec().x;
    const int16_t y = frame.Rec().y;
    const IGuitarLib& library = GetGuitarLib();
    const CGuitarFrame* chosen = library.GetFrame(entry.frameIndex);
    // The stored index counts only while the frame there still has the chosen root, suffix, bass
    // and tuning; otherwise the library is searched by those four.
    if (!chosen || chosen->Rec().root != entry.frameRoot ||
        chosen->Rec().suffix != entry.frameSuffix || chosen->Rec().bass != entry.frameBass ||
        chosen->Rec().tuning != entry.frameTuning)
        chosen = library.FindFrame(entry.frameRoot, entry.frameSuffix, entry.frameBass,
                                   entry.frameTuning);
    if (chosen) {
        // At least a full frame record is copied, and never more than the scratch buffer holds.
        const std::size_t length = std::size_t(
            std::clamp<int>(chosen->Header().length, CGuitarFrame::kLength, kScratchSize));
        std::memcpy(m_scratch, chosen, length);
        // The raw copy replaced the whole object, so the class is bound again over the copied
        // bytes; frame still refers to the same address.
        ConstructItemOfKind(CGuitarFrame::kKind, m_scratch);
        frame.Rec().item.flags &= uint8_t(~kItemSelected);
    } else {
        frame.Clear();
    }
    // The frame keeps the cursor's voice and time, not the library entry's.
    constexpr uint8_t kVoiceBits = uint8_t(0xFF << kVoiceShift);
    frame.Rec().item.flags = uint8_t((frame.Rec().item.flags & ~kVoiceBits & ~kItemSelected) |
                                     (header.flags & kVoiceBits));
    frame.Rec().item.time = header.time;
    frame.Rec().nameOnly = entry.textOnly;
    frame.Rec().bassUnderLine = entry.bassOnBottom;
    // Without a track-bar or a note near the drop place, the cursor's position stands.
    int16_t position = header.position;
    if (gDropPos.trkBar)
        if (CRawHead* note = gDropPos.trkBar->FindNearestNote(gDropPos.voice, gDropPos.position))
            position = note->GetPosition();
    frame.Rec().x = x;
    frame.Rec().y = y;
    frame.SetPosition(position);
    m_created = &frame;
    m_item = &frame;
}

// Returning null before the inherited commit leaves m_placed at 0, so DragItemEnd keeps no undo
// step.
CBarItem* CChordTool::CommitItem()
{
    // Nothing chosen, nothing placed.
    if (!m_created)
        return nullptr;
    return CEditTool::CommitItem();
}
