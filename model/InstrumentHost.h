#pragma once
// What building a new score asks of the instrument library and the editing subsystem: applying an
// instrument library entry to a track (kind, voices, program, transposition, clefs, range, staff
// size and lines). The application installs its host with SetInstrumentHost; the built-in default
// has no library, so no entry can be applied.
class CTrack;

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
};

// The host (the built-in default when none was installed).
IInstrumentHost& GetInstrumentHost();
// Installs the host; null puts the default back.
void SetInstrumentHost(IInstrumentHost* host);
