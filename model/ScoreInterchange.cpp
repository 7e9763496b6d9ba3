/*
 * Stands in for the interchange subsystem until one is installed. Each default operation shows a
 * message with the file's name and returns kErrCancelled, without touching the document, score or
 * file contents.
 */
#include "model/ScoreInterchange.h"

#include "foundation/Errors.h"
#include "foundation/Messages.h"
#include "platform/File.h"
#include "foundation/Strings.h"

#include <cstdio>
#include <string>

namespace {

IScoreInterchange gDefaultInterchange;
IScoreInterchange* gInterchange = nullptr;

constexpr int kTextImportMissing = 10090;
constexpr int kTextExportMissing = 10091;

void ShowMissing(int textId, const char* fileName)
{
    const std::string format = GetResString(textId);
    // Room for the format, the name and the terminator. A single %s needs less, as the name
    // replaces its two characters: format 20 and name 8 give 29, of which 27 are used.
    std::string text(format.size() + std::string(fileName ? fileName : "").size() + 1, '\0');
    const int n = std::snprintf(text.data(), text.size(), format.c_str(), fileName ? fileName : "");
    // Cuts off the spare characters; a formatting failure, with a negative count, leaves an empty
    // text.
    text.resize(n > 0 ? std::size_t(n) : 0);
    ShowMessage(kSeverityStop, text.c_str(), 0);
}

} // namespace

int16_t IScoreInterchange::ImportMidiFile(CZinDoc&, const void*, std::size_t, const char* fileName)
{
    ShowMissing(kTextImportMissing, fileName);
    return kErrCancelled;
}

int16_t IScoreInterchange::ImportEncoreFile(CZinDoc&, CFile& file)
{
    ShowMissing(kTextImportMissing, file.GetFilePath().c_str());
    return kErrCancelled;
}

int16_t IScoreInterchange::ExportMidiFile(CFile& file, CScore&)
{
    ShowMissing(kTextExportMissing, file.GetFilePath().c_str());
    return kErrCancelled;
}

IScoreInterchange& GetScoreInterchange()
{
    return gInterchange ? *gInterchange : gDefaultInterchange;
}

void SetScoreInterchange(IScoreInterchange* interchange)
{
    gInterchange = interchange;
}
