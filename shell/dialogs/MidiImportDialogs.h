#pragma once
// The shell's answer to MIDI file import and export (IMidiImportHost): the "Import File" dialog,
// the progress dialogs "Converting MIDI File" and "Writing MIDI File", and the preference "Add
// Double &Bar for Key Changes". The assembly installs it for the run.
#include "interchange/MidiImportHost.h"

#include <memory>

class CProgressDlg;

class CMidiImportDialogs : public IMidiImportHost
{
public:
    CMidiImportDialogs();
    ~CMidiImportDialogs() override;

    bool RunImportDialog(TImportTable& table) override;
    void BeginProgress(int captionId, const std::string& message, int range) override;
    void SetProgress(int captionId, const std::string& message, int range) override;
    void BeginWriteProgress(int trackCount) override;
    void SetWriteProgress(const std::string& trackName, int range) override;
    bool StepProgress() override;
    void EndProgress() override;
    bool DoubleBarForKeyChanges() const override;

private:
    std::unique_ptr<CProgressDlg> m_progress;
};
