#pragma once
// What the score asks of the instrument library and the editing subsystem: applying an instrument
// library entry to a track (kind, voices, program, transposition, clefs, range, staff size and
// lines) when a new score is built, and finding, choosing and reading entries when a track takes
// an instrument from the library's chooser. The application installs its host with
// SetInstrumentHost; the built-in default has no library: no entry is found, read or applied and
// the chooser is always cancelled.
class CTrack;
struct TInstrumentEntry;

class IInstrumentHost
{
public:
    virtual ~IInstrumentHost() = default;

    // Applies library entry `entry` to the track; false when there is no such entry.
    virtual bool SetTrackInstrument(int entry, CTrack& track, int flags);
    // The library's entries, in order, as the New Score dialog lists them: their number, and the
    // name of one into a buffer of size bytes (false when there is no such entry).
    virtual int GetInstrumentCount() const;
    virtual bool GetInstrumentName(int entry, char* buffer, int size) const;
    // The index of the first entry named exactly so; -1 when there is none.
    virtual int FindInstrument(const char* name);
    // Pops up the library's chooser at the screen point with the entry preselected (-1 none); the
    // chosen entry, or -1 when cancelled.
    virtual int ChooseInstrument(int x, int y, int preselected);
    // Entry `entry` into the record; false when there is no such entry.
    virtual bool GetInstrument(int entry, TInstrumentEntry& instrument);
};

// The host (the built-in default when none was installed).
IInstrumentHost& GetInstrumentHost();
// Installs the host; null puts the default back.
void SetInstrumentHost(IInstrumentHost* host);
