/*
 * Moves definitions between ".ins" bytes and the model. Loading and importing read the whole file
 * into memory and run a CInsReader over it, which changes the global collections directly. Saving
 * and exporting gather the text in a CInsWriter and write it in one call. Name lists are written
 * ahead of the instrument definitions, because the reader looks up a definition's list titles as
 * it meets them.
 */
#include "InstrMgr/InsFile.h"

#include "InstrMgr/InsReader.h"
#include "InstrMgr/InsWriter.h"
#include "InstrMgr/InstrFileIo.h"
#include "InstrMgr/InstrMgr.h"
#include "InstrMgr/InstrText.h"
#include "InstrMgr/Instrument.h"
#include "InstrMgr/NameList.h"

#include <algorithm>
#include <new>

namespace {

struct TInsKind
{
    const char* section;
    TNameLists& (*lists)();
};

// The order here is the order of the sections in a saved file.
const TInsKind kInsKinds[] = {
    {"Patch Names", GetPatchNameLists},
    {"Note Names", GetNoteNameLists},
    {"Controller Names", GetControllerNameLists},
    {"RPN Names", GetRpnNameLists},
    {"NRPN Names", GetNrpnNameLists},
};

// Only a lack of memory is caught here; other exceptions go on to the caller.
void ReadInsGuarded(std::string_view bytes, const CInsReader::TFilters* filters)
{
    try {
        CInsReader reader(bytes);
        reader.Read(filters);
    } catch (const std::bad_alloc&) {
        // the read ends here; what was read stays
    }
}

} // namespace

void LoadInsText(std::string_view bytes)
{
    ReadInsGuarded(bytes, nullptr);
}

bool LoadInsFile(const std::filesystem::path& path)
{
    std::string bytes;
    if (!ReadInstrFile(path, bytes))
        return false;
    LoadInsText(bytes);
    return true;
}

std::string WriteInsText()
{
    CInsWriter writer;
    for (const TInsKind& kind : kInsKinds) {
        writer.WriteSectionHeader(kind.section);
        const TNameLists& lists = kind.lists();
        for (int i = 0; i < lists.GetCount(); ++i)
            writer.WriteNameList(*lists.GetAt(i));
    }
    writer.WriteSectionHeader("Instrument Definitions");
    const TInstruments& instruments = GetInstruments();
    // The reader skips a definition of this instrument, so none is written.
    for (int i = 0; i < instruments.GetCount(); ++i)
        if (instruments.GetAt(i) != GetDefaultInstrument())
            writer.WriteInstrument(*instruments.GetAt(i));
    return writer.GetText();
}

bool SaveInsFile(const std::filesystem::path& path)
{
    return WriteInstrFile(path, WriteInsText());
}

bool ListInsInstruments(const std::filesystem::path& path, std::vector<std::string>& names)
{
    std::string bytes;
    if (!ReadInstrFile(path, bytes))
        return false;
    CInsReader reader(bytes);
    names = reader.ListInstruments();
    return true;
}

bool ImportInsFile(const std::filesystem::path& path, const std::vector<std::string>& chosen)
{
    std::string bytes;
    if (!ReadInstrFile(path, bytes))
        return false;
    CInsReader::TFilters filters;
    // These two titles pass the filter even when no chosen definition names them. A list of that
    // title in the model is then emptied and filled from the file.
    filters.patches.push_back("General MIDI");
    filters.controllers.push_back("Standard");
    filters.instruments = chosen;
    try {
        CInsReader reader(bytes);
        // This must come before Read, which passes over lists whose titles are not in the filters.
        reader.CollectUsedTitles(filters);
        reader.Read(&filters);
    } catch (const std::bad_alloc&) {
    }
    return true;
}

bool ExportInstrument(const std::filesystem::path& path, const char* name)
{
    CInstrument* instrument = nullptr;
    if (!name || !FindByName(GetInstruments(), name, instrument))
        return false;
    CInsWriter writer;
    // One list may serve several banks or patches but is written once: with banks 0 and 1 both on
    // list A, the second finds A in "written" and is skipped. Lists are told apart by pointer, not
    // by title.
    auto writeDistinct = [&writer](const CInstrument::TListDict& dict, const CNameList* skip) {
        std::vector<const CNameList*> written;
        for (int i = 0; i < dict.GetCount(); ++i) {
            const CNameList* list = dict.GetValueAt(i);
            if (list == skip || std::find(written.begin(), written.end(), list) != written.end())
                continue;
            written.push_back(list);
            writer.WriteNameList(*list);
        }
    };
    writer.WriteSectionHeader("Patch Names");
    writeDistinct(instrument->GetPatchDict(), GetDefaultPatchNames());
    writer.WriteSectionHeader("Note Names");
    writeDistinct(instrument->GetNoteDict(), GetDefaultNoteNames());
    const struct
    {
        const char* section;
        const CNameList* list;
        const CNameList* byDefault;
    } settings[] = {
        {"Controller Names", instrument->GetControllerList(), GetDefaultControllerNames()},
        {"RPN Names", instrument->GetRpnList(), GetDefaultRpnNames()},
        {"NRPN Names", instrument->GetNrpnList(), GetDefaultNrpnNames()},
    };
    // A setting that equals the current default gets no section, and WriteInstrument leaves out
    // its key line by the same comparison, so the two must stay in step.
    for (const auto& setting : settings) {
        if (setting.list == setting.byDefault)
            continue;
        writer.WriteSectionHeader(setting.section);
        writer.WriteNameList(*setting.list);
    }
    writer.WriteSectionHeader("Instrument Definitions");
    writer.WriteInstrument(*instrument);
    return WriteInstrFile(path, writer.GetText());
}

bool HasInsSections(std::string_view bytes)
{
    static const char* const kSections[] = {"Patch Names", "Note Names", "Controller Names",
                                            "RPN Names",   "NRPN Names", "Instrument Definitions"};
    // Only the lines that begin with "." are looked at (a section line: the rest, its CRs cut).
    for (std::size_t start = 0; start < bytes.size();) {
        // A last line without a line feed ends at the end of the bytes; start then moves past the
        // size and the loop stops.
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        if (bytes[start] == '.') {
            // For ".RPN Names\r\n" at 0 the line feed is at 11, so 10 characters are taken after
            // the dot and the CR is then cut, leaving 9.
            std::string_view line = bytes.substr(start + 1, end - start - 1);
            while (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            for (const char* section : kSections)
                if (EqualNoCase(line, section))
                    return true;
        }
        start = end + 1;
    }
    return false;
}
