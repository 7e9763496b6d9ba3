#pragma once
// What reading and writing a MIDI file ask of the program around it: the "Import File" dialog
// (254), the progress dialogs "Converting MIDI File" (255) and "Writing MIDI File" (268) and the
// preference "Add Double &Bar for Key Changes". The shell installs its own host
// (SetMidiImportHost); without one the built-in default stands in, as a headless run needs it: the
// dialog is answered with OK and the proposed rows as they are, the progress is not shown and never
// cancelled, and the preference is on (its default).
#include <string>

struct TImportTable;

class IMidiImportHost
{
public:
    virtual ~IMidiImportHost() = default;

    // Runs the dialog on the table (the rows after the staff guess); true on OK, with the
    // table as the user left it.
    virtual bool RunImportDialog(TImportTable& table);
    // Opens the progress display: the caption text (string id), the message and the range.
    virtual void BeginProgress(int captionId, const std::string& message, int range);
    // New caption, message and range of the open display; the position goes back to 0.
    virtual void SetProgress(int captionId, const std::string& message, int range);
    // Opens the writing progress display with the number of tracks to write.
    virtual void BeginWriteProgress(int trackCount);
    // The track being written: its name, the range (its bars) and the position 0.
    virtual void SetWriteProgress(const std::string& trackName, int range);
    // One step; false when the user cancelled.
    virtual bool StepProgress();
    virtual void EndProgress();
    virtual bool DoubleBarForKeyChanges() const;
};

// The installed host, or the built-in default.
IMidiImportHost& GetMidiImportHost();
// Installs one (null: the default again); the caller keeps it alive while installed.
void SetMidiImportHost(IMidiImportHost* host);
