#pragma once
// The note tasks' kit on top of the note-link kit (ties, slurs and tuplets on notes): notes
// spelled on their staff as the program enters them (line and accidental from the pitch, in the
// track's clef and key), a dialog's answer queued, the mouse button held, and short readers of
// heads.
#include "editing/NoteLinkFixture.h"

#include "model/Track.h"
#include "notation/RawNote.h"
#include "platform/ui/DialogAnswers.h"
#include "platform/ui/MouseState.h"

#include <vector>

class NoteTaskFixture : public NoteLinkFixture
{
protected:
    void TearDown() override
    {
        ClearDialogAnswers();
        CMouseState::SetSource({});
        NoteLinkFixture::TearDown();
    }

    // Gives every head of every note of the track-bar its line and accidental for its pitch.
    void Spell(int t, int b)
    {
        const CTrack& track = *Score().GetTrack(int16_t(t));
        for (CBarItem* item : Items(t, b)) {
            if (!item->IsNote())
                continue;
            auto& note = item->As<CRawNote>();
            for (int h = 0; h < note.GetHeadCount(); ++h)
                note.SpellHead(h, track.GetClef(), track.GetKey());
        }
    }
    void SpellAll()
    {
        for (int t = 0; t < Score().GetTrackCount(); ++t)
            for (int b = 0; b < Score().GetBarCount(); ++b)
                Spell(t, b);
    }

    THeadRec HeadAt(int t, int b, int n, int h = 0) { return NoteAt(t, b, n).GetHead(h); }
    // Selects note or rest n of the track-bar alone (or adds it to the selection).
    void PickNote(int t, int b, int n, bool extend = false)
    {
        if (!extend)
            Selection().DeselectAll();
        Selection().SelectItem(Items(t, b).at(std::size_t(n)), kAllHeads, &TrkBar(t, b), extend);
    }
    // The first head's pitch of every note and rest of the track-bar (-1 for a rest).
    std::vector<int> Pitches(int t, int b)
    {
        std::vector<int> pitches;
        for (CBarItem* item : Items(t, b))
            pitches.push_back(item->IsNote() ? item->As<CRawNote>().GetHead(0).pitch : -1);
        return pitches;
    }

    // The left mouse button reads as held (or as the platform has it again).
    static void HoldMouse(bool held)
    {
        if (!held) {
            CMouseState::SetSource({});
            return;
        }
        CMouseState::SetSource([] {
            CMouseState::TSample sample;
            sample.leftDown = true;
            return sample;
        });
    }

    void Answer(UINT templateId, std::vector<std::pair<int, std::string>> values, bool ok = true)
    {
        QueueDialogAnswer({templateId, std::move(values), ok, "test"});
    }
};
