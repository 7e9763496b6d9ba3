#pragma once
// Reads the lines of a definition file into the model. A section line (first character ".")
// starts a section; each section reader stops at the next section line or at the end. Titles of
// new lists and names of new definitions are normalised; every look-up uses the text as read.
// Lists compare by title ignoring case, definitions by name exactly.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "InstrMgr/InstrMgr.h"

class CInstrument;

class CInsReader
{
public:
    // Texts compared exactly; an empty filter takes nothing.
    using TFilter = std::vector<std::string>;
    struct TFilters
    {
        TFilter patches, notes, controllers, rpns, nrpns, instruments;
    };

    explicit CInsReader(std::string_view bytes);

    // Every section; with filters only the chosen lists and definitions, and no default changes.
    void Read(const TFilters* filters);
    // The titles of the lists the chosen definitions use, added to the filters.
    void CollectUsedTitles(TFilters& filters);
    // The names of the definitions from the first ".Instrument Definitions" line on.
    std::vector<std::string> ListInstruments();

    // One key line applied to a definition.
    static void ParseInstrumentKey(CInstrument& instrument, std::string_view line);

private:
    void ReadNameListSection(TNameLists& lists, int size, const TFilter* filter);
    void ReadInstrumentSection(const TFilter* filter);
    bool AtSectionEnd() const;

    std::vector<std::string_view> m_lines;
    std::size_t m_next = 0;
    // The definitions of the model by name, made at the first definitions section.
    std::optional<std::unordered_map<std::string, CInstrument*>> m_byName;
};
