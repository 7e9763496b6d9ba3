#pragma once
// The "Extract Parts" dialog (266): whether empty bars become multi-bar rests (5) and their
// minimum (6) and maximum (7) length; OK, offered only while the minimum is below the maximum,
// asks for the base name of the part files ("-part" added to the score's title, cut off again)
// and then the parts are written. The parts are the extracter's rows as it sets them up: the
// document's current track, with the tracks braced to it on the first system.
#include "shell/controls/StdDlg.h"

#include <string>

class CExtracter;
class CZinDoc;

class CExtractPartsDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 266;

    CExtractPartsDlg(CZinDoc& document, CExtracter& extracter)
        : m_document(document), m_extracter(extracter)
    {
    }

    // The command: the dialog, the base name and the extraction. False when cancelled or when a
    // part could not be written.
    static bool Run(CZinDoc& document);

    void InitControls() override;
    void OnControl(int16_t id) override;

    // The folder and base name chosen (no extension), empty until OK.
    const std::string& GetBase() const { return m_base; }

private:
    void ReadLimits();
    bool ChooseBaseName();

    CZinDoc& m_document;
    CExtracter& m_extracter;
    bool m_multiRests = true;
    std::string m_base;
};
