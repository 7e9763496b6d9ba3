/*
 * Turns the lines of a definition file into name lists and instruments in the global collections.
 * Read moves one shared cursor, m_next, over the lines and hands each known section to a reader
 * that runs until AtSectionEnd. A section's new lists join their collection before their parents
 * are linked. Instrument keys are resolved at once by title, so a list must be in the model before
 * a definition that names it. For an import, CollectUsedTitles has to fill the filters before Read
 * applies them.
 */
#include "InstrMgr/InsReader.h"

#include "InstrMgr/InstrFileIo.h"
#include "InstrMgr/InstrText.h"
#include "InstrMgr/Instrument.h"
#include "InstrMgr/RealNameList.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

namespace {

enum class EInsSection
{
    kNone,
    kPatches,
    kNotes,
    kControllers,
    kRpns,
    kNrpns,
    kInstruments
};

struct TInsSectionName
{
    const char* name;
    EInsSection section;
};

const TInsSectionName kInsSections[] = {
    {"Patch Names", EInsSection::kPatches},
    {"Note Names", EInsSection::kNotes},
    {"Controller Names", EInsSection::kControllers},
    {"RPN Names", EInsSection::kRpns},
    {"NRPN Names", EInsSection::kNrpns},
    {"Instrument Definitions", EInsSection::kInstruments},
};

// A line that begins with "." but has no known name gives kNone as well. It still ends the section
// before it, and Read then skips the lines that follow.
EInsSection SectionOf(std::string_view line)
{
    if (line.empty() || line[0] != '.')
        return EInsSection::kNone;
    for (const TInsSectionName& s : kInsSections)
        if (EqualNoCase(line.substr(1), s.name))
            return s.section;
    return EInsSection::kNone;
}

// The text between "[" and the first "]" (the rest of the line without one).
std::string BracketText(std::string_view line)
{
    // The callers have seen "[" at index 0, so the line is long enough. In "[Piano] x" the bracket
    // closes at 6, which gives 5 characters from index 1, "Piano".
    const std::size_t close = line.find(']', 1);
    return std::string(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
}

bool Holds(const CInsReader::TFilter& filter, std::string_view text)
{
    return std::find(filter.begin(), filter.end(), text) != filter.end();
}

void AddOnce(CInsReader::TFilter& filter, std::string_view text)
{
    if (!Holds(filter, text))
        filter.emplace_back(text);
}

// A key line taken apart: "Patch[b]=title", "Key[b,p]=title", "Drum[b,p]=value" or key=value.
struct TInsKeyLine
{
    enum EKind
    {
        kInvalid,
        kPatch,
        kKey,
        kDrum,
        kBankSelMethod,
        kUsesNotesAsControllers,
        kControl,
        kRpn,
        kNrpn
    } kind = kInvalid;
    // -1 stands for any bank or patch. "Patch[b]" has no second field, so its patch stays -1.
    int16_t bank = -1;
    int16_t patch = -1;
    // A view into the parsed line, so it must not be kept longer than that text.
    std::string_view value;
};

// A bank or patch field up to the next ",", "=" or "]": "*" is -1, else the decimal value kept in
// 16 bits. The position moves to the delimiter; false when there is none.
bool ParseInsNumberField(std::string_view line, std::size_t& pos, int16_t& number, char& delimiter)
{
    const std::size_t end = line.find_first_of(",=]", pos);
    if (end == std::string_view::npos)
        return false;
    const std::string_view field = line.substr(pos, end - pos);
    // Only the first character is tested, so whatever follows the "*" is ignored.
    if (!field.empty() && field[0] == '*') {
        number = -1;
    } else {
        // A field that is no number counts as 0 and does not spoil the line.
        int32_t value = 0;
        if (!ParseInstrNumber(field, value))
            value = 0;
        // Only the low 16 bits are kept: 65535 becomes -1, the same as "*", and 65536 becomes 0.
        number = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value)));
    }
    delimiter = line[end];
    pos = end;
    return true;
}

TInsKeyLine ParseInsKeyLine(std::string_view line)
{
    TInsKeyLine parsed;
    std::size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
        ++start;
    line.remove_prefix(start);
    // Whichever mark comes first decides the form. In "Control=A[1]" the "=" is first, so the
    // bracket belongs to the value.
    const std::size_t mark = line.find_first_of("[=");
    if (mark == std::string_view::npos)
        return parsed;
    const std::string_view key = line.substr(0, mark);
    if (line[mark] == '[') {
        int fields = 0;
        if (EqualNoCase(key, "Patch"))
            parsed.kind = TInsKeyLine::kPatch, fields = 1;
        else if (EqualNoCase(key, "Key"))
            parsed.kind = TInsKeyLine::kKey, fields = 2;
        else if (EqualNoCase(key, "Drum"))
            parsed.kind = TInsKeyLine::kDrum, fields = 2;
        else
            return TInsKeyLine();
        // In "Key[0,5]=Kit" the mark is at 3. The first field stops at the comma with bank 0, the
        // second at the "]" at 7 with patch 5, and the value starts two further on, at 9.
        std::size_t pos = mark + 1;
        char delimiter = 0;
        // The kind is already set by now, so a failure returns a fresh object, whose kind is
        // kInvalid.
        if (!ParseInsNumberField(line, pos, parsed.bank, delimiter))
            return TInsKeyLine();
        if (fields == 2) {
            if (delimiter != ',')
                return TInsKeyLine();
            ++pos;
            if (!ParseInsNumberField(line, pos, parsed.patch, delimiter))
                return TInsKeyLine();
        }
        // The "=" must follow the "]" directly. The size test comes first, so that a line ending
        // in "]" is not read past its end.
        if (delimiter != ']' || pos + 1 >= line.size() || line[pos + 1] != '=')
            return TInsKeyLine();
        parsed.value = line.substr(pos + 2);
        return parsed;
    }
    parsed.value = line.substr(mark + 1);
    // A key with none of these names leaves the kind at kInvalid although the value is set, so
    // callers must go by the kind.
    if (EqualNoCase(key, "BankSelMethod"))
        parsed.kind = TInsKeyLine::kBankSelMethod;
    else if (EqualNoCase(key, "UsesNotesAsControllers"))
        parsed.kind = TInsKeyLine::kUsesNotesAsControllers;
    else if (EqualNoCase(key, "Control"))
        parsed.kind = TInsKeyLine::kControl;
    else if (EqualNoCase(key, "RPN"))
        parsed.kind = TInsKeyLine::kRpn;
    else if (EqualNoCase(key, "NRPN"))
        parsed.kind = TInsKeyLine::kNrpn;
    return parsed;
}

CNameList* FindInsList(const TNameLists& lists, std::string_view title)
{
    // FindByTitle takes a C string and a view need not end in a null, hence the copy.
    CNameList* list = nullptr;
    return FindByTitle(lists, std::string(title).c_str(), list) ? list : nullptr;
}

} // namespace

// The reader keeps views of the lines and not copies, so the caller's bytes must live as long as
// it does.
CInsReader::CInsReader(std::string_view bytes) : m_lines(SplitInstrLines(bytes)) {}

// Looks at the next line without taking it, so that Read still finds the section line that ended a
// section.
bool CInsReader::AtSectionEnd() const
{
    return m_next >= m_lines.size() || (!m_lines[m_next].empty() && m_lines[m_next][0] == '.');
}

void CInsReader::Read(const TFilters* filters)
{
    // Each call starts at the first line. The name map is dropped because the model may have
    // changed since the last reading.
    m_next = 0;
    m_byName.reset();
    while (m_next < m_lines.size()) {
        // The cursor passes the section line before a section reader starts; otherwise
        // AtSectionEnd would be true at once and nothing would be read.
        const EInsSection section = SectionOf(m_lines[m_next++]);
        switch (section) {
        case EInsSection::kPatches: {
            ReadNameListSection(GetPatchNameLists(), 128, filters ? &filters->patches : nullptr);
            CNameList* list = nullptr;
            // The whole collection is searched, so a "General MIDI" list that was in the model
            // before becomes the default even when this section holds none.
            if (!filters && FindByTitle(GetPatchNameLists(), "General MIDI", list))
                SetDefaultPatchNames(list);
            break;
        }
        case EInsSection::kNotes:
            ReadNameListSection(GetNoteNameLists(), 128, filters ? &filters->notes : nullptr);
            break;
        case EInsSection::kControllers: {
            ReadNameListSection(GetControllerNameLists(), 128,
                                filters ? &filters->controllers : nullptr);
            CNameList* list = nullptr;
            if (!filters && FindByTitle(GetControllerNameLists(), "Standard", list))
                SetDefaultControllerNames(list);
            break;
        }
        case EInsSection::kRpns: {
            // Parameter numbers have 14 bits, 0 to 16383, where programs, notes and controllers
            // have 7.
            ReadNameListSection(GetRpnNameLists(), 16384, filters ? &filters->rpns : nullptr);
            CNameList* list = nullptr;
            if (!filters && FindByTitle(GetRpnNameLists(), "Standard", list))
                SetDefaultRpnNames(list);
            break;
        }
        case EInsSection::kNrpns:
            ReadNameListSection(GetNrpnNameLists(), 16384, filters ? &filters->nrpns : nullptr);
            break;
        case EInsSection::kInstruments:
            ReadInstrumentSection(filters ? &filters->instruments : nullptr);
            break;
        case EInsSection::kNone:
            break; // lines outside a known section are skipped
        }
    }
}

// Reads one section of headings, numbered entries and "BasedOn" lines. "current" is the list that
// the lines under a heading go to; while it is null they are passed over.
void CInsReader::ReadNameListSection(TNameLists& lists, int size, const TFilter* filter)
{
    CNameList* current = nullptr;
    // Parents named by "BasedOn", in the order first named; a later line of the same list
    // replaces the title, and a list begun again drops it (its entry is left without a list).
    std::vector<std::pair<CNameList*, std::string>> pending;
    // Holds positions in "pending", which stay right as the vector grows. Entries there are nulled
    // and never erased, so that the positions after them do not shift.
    std::unordered_map<const CNameList*, std::size_t> pendingAt;
    // The section's new lists join the collection together at its end (one by one, a file of
    // thousands of lists in no title order would move the collection along thousands of times);
    // until then they are found by their title folded to lower case.
    std::vector<CNameList*> added;
    std::unordered_map<std::string, CNameList*> addedByTitle;
    auto find = [&](std::string_view title) -> CNameList* {
        if (CNameList* list = FindInsList(lists, title))
            return list;
        const auto known = addedByTitle.find(FoldCaseText(title));
        return known != addedByTitle.end() ? known->second : nullptr;
    };
    // Tries all new lists in one batch, then one by one if that fails. A list that still finds no
    // place is deleted, and its pending entry is nulled first so that the linking at the end does
    // not touch a freed list.
    auto join = [&] {
        if (added.empty() || AddSortedBatch(lists, added))
            return;
        for (CNameList*& list : added) {
            if (AddSorted(lists, list))
                continue;
            if (auto known = pendingAt.find(list); known != pendingAt.end())
                pending[known->second].first = nullptr;
            delete list; // no room for it
        }
    };
    try {
        while (!AtSectionEnd()) {
            const std::string_view line = m_lines[m_next++];
            if (line.empty() || line[0] == ';')
                continue;
            if (line[0] == '[') {
                // Cleared first, so that entries under a heading that is filtered out or read-only
                // do not land in the list before it.
                current = nullptr;
                const std::string title = BracketText(line);
                if (filter && !Holds(*filter, title))
                    continue;
                // The title is tried as read and then normalised, because a list made here carries
                // the normalised title. Without the second look-up, a repeated heading could miss
                // the list made for the first.
                CNameList* list = find(title);
                if (!list)
                    list = find(NormaliseInstrName(title));
                if (list) {
                    if (list->IsReadOnly())
                        continue; // a generated list takes no texts
                    // A list that is met again starts empty: old and new entries are not mixed.
                    // The object itself is kept, so instruments that already point at it show the
                    // new names.
                    list->RemoveAll();
                    list->SetBasedOn(nullptr);
                    if (auto known = pendingAt.find(list); known != pendingAt.end()) {
                        pending[known->second].first = nullptr;
                        pendingAt.erase(known);
                    }
                } else {
                    // The unique_ptr frees the list if push_back throws. Once the pointer is in
                    // "added", join settles its fate, so ownership is released only after that.
                    auto made = std::make_unique<CRealNameList>(size, title.c_str(), nullptr);
                    added.push_back(made.get());
                    list = made.release(); // joins the collection with the others
                    addedByTitle.emplace(FoldCaseText(list->GetListName()), list);
                }
                current = list;
            } else if (line[0] >= '0' && line[0] <= '9') {
                // "60=Middle C" sets entry 60. In a list of size 128 a line "128=X" is dropped, as
                // are lines without "=" or under a skipped heading.
                const std::size_t equals = line.find('=');
                int32_t n = 0;
                if (!current || equals == std::string_view::npos ||
                    !ParseInstrNumber(line.substr(0, equals), n) || n < 0 || n >= size)
                    continue;
                current->SetEntry(n, std::string(line.substr(equals + 1)).c_str());
            } else if (StartsNoCase(line, "BasedOn")) {
                // The title is only noted here, because the parent may stand further down in the
                // section and new lists are not yet in the collection.
                const std::size_t equals = line.find('=');
                if (!current || equals == std::string_view::npos)
                    continue;
                std::string title(line.substr(equals + 1));
                if (auto known = pendingAt.find(current); known != pendingAt.end()) {
                    pending[known->second].second = std::move(title);
                } else {
                    pendingAt.emplace(current, pending.size());
                    pending.emplace_back(current, std::move(title));
                }
            }
        }
    } catch (...) {
        // Until they are joined, nothing else owns the lists in "added". The parents noted so far
        // are not linked on this path.
        join(); // what was read stays in the model
        throw;
    }
    // Must come before the linking, since FindInsList searches the collection alone.
    join();
    for (const auto& [list, title] : pending) {
        if (!list)
            continue;
        CNameList* parent = FindInsList(lists, title);
        // A title that is not found, the list itself or a generated list gives no parent.
        if (parent && parent != list && !parent->IsReadOnly())
            list->SetBasedOn(parent);
    }
}

// Replaces each accepted definition as a whole: an old one of the same name is deleted and a new
// one built from the key lines, unlike name lists, which are refilled in place.
void CInsReader::ReadInstrumentSection(const TFilter* filter)
{
    // The definitions by name, so that a file of thousands of definitions is not searched
    // through for each one; it follows every change the reading makes to the collection.
    if (!m_byName) {
        // The map lasts for the whole Read, so a second definitions section goes on with it. If
        // the model has two definitions of one name, try_emplace keeps the first.
        m_byName.emplace();
        const TInstruments& instruments = GetInstruments();
        for (int i = 0; i < instruments.GetCount(); ++i)
            m_byName->try_emplace(instruments.GetAt(i)->GetName(), instruments.GetAt(i));
    }
    CInstrument* current = nullptr;
    while (!AtSectionEnd()) {
        const std::string_view line = m_lines[m_next++];
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            current = nullptr;
            const std::string name = BracketText(line);
            if (filter && !Holds(*filter, name))
                continue;
            if (auto old = m_byName->find(name); old != m_byName->end()) {
                if (old->second == GetDefaultInstrument())
                    continue; // "<default>" is never replaced
                // The map entry must go with the definition, or a later heading of that name would
                // find a deleted one.
                DeleteInstrument(old->second);
                m_byName->erase(old);
            }
            auto* instrument = new CInstrument(name.c_str());
            // Its normalised name may be taken; memory may fail.
            if (m_byName->count(instrument->GetName()) > 0 || !GetInstruments().Add(instrument)) {
                // The definition that holds the name stays. "current" is still null, so the key
                // lines under this heading are passed over.
                delete instrument;
                continue;
            }
            // Filed under the normalised name, which may differ from the heading's text.
            m_byName->emplace(instrument->GetName(), instrument);
            current = instrument;
        } else if (current) {
            ParseInstrumentKey(*current, line);
        }
    }
}

// Applies a key line at once. A list title that is not found leaves the setting as it was.
void CInsReader::ParseInstrumentKey(CInstrument& instrument, std::string_view line)
{
    const TInsKeyLine key = ParseInsKeyLine(line);
    switch (key.kind) {
    case TInsKeyLine::kPatch:
        if (CNameList* list = FindInsList(GetPatchNameLists(), key.value))
            instrument.SetPatchList(key.bank, list);
        break;
    case TInsKeyLine::kKey:
        if (CNameList* list = FindInsList(GetNoteNameLists(), key.value))
            instrument.SetNoteList(key.bank, key.patch, list);
        break;
    case TInsKeyLine::kDrum: {
        // Only the first character counts: "1", "True" and "yes" turn the flag on, while "0" and
        // an empty value turn it off.
        const char first = key.value.empty() ? 0 : key.value[0];
        instrument.SetDrum(key.bank, key.patch,
                           first == '1' || first == 'T' || first == 't' || first == 'Y' ||
                               first == 'y');
        break;
    }
    case TInsKeyLine::kBankSelMethod: {
        // Methods run from 0 to 3; any other value is ignored and the former method stays.
        int32_t method = 0;
        if (ParseInstrNumber(key.value, method) && method >= 0 && method <= 3)
            instrument.SetBankSelMethod(method);
        break;
    }
    case TInsKeyLine::kUsesNotesAsControllers: {
        int32_t uses = 0;
        ParseInstrNumber(key.value, uses);
        instrument.SetUsesNotesAsControllers(uses != 0);
        break;
    }
    case TInsKeyLine::kControl:
        if (CNameList* list = FindInsList(GetControllerNameLists(), key.value))
            instrument.SetControllerList(list);
        break;
    case TInsKeyLine::kRpn:
        if (CNameList* list = FindInsList(GetRpnNameLists(), key.value))
            instrument.SetRpnList(list);
        break;
    case TInsKeyLine::kNrpn:
        if (CNameList* list = FindInsList(GetNrpnNameLists(), key.value))
            instrument.SetNrpnList(list);
        break;
    case TInsKeyLine::kInvalid:
        break;
    }
}

void CInsReader::CollectUsedTitles(TFilters& filters)
{
    m_next = 0;
    bool inDefinitions = false;
    bool chosen = false;
    for (const std::string_view line : m_lines) {
        if (!line.empty() && line[0] == '.') {
            // Each section line also ends the chosen definition, so keys after it are not counted
            // until the next chosen heading.
            inDefinitions = SectionOf(line) == EInsSection::kInstruments;
            chosen = false;
            continue;
        }
        if (!inDefinitions || line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            chosen = Holds(filters.instruments, BracketText(line));
            continue;
        }
        if (!chosen)
            continue;
        // Titles are noted as the key line spells them. Read compares them exactly with the list
        // headings, so upper and lower case matter there.
        const TInsKeyLine key = ParseInsKeyLine(line);
        switch (key.kind) {
        case TInsKeyLine::kPatch:
            AddOnce(filters.patches, key.value);
            break;
        case TInsKeyLine::kKey:
            AddOnce(filters.notes, key.value);
            break;
        case TInsKeyLine::kControl:
            AddOnce(filters.controllers, key.value);
            break;
        case TInsKeyLine::kRpn:
            AddOnce(filters.rpns, key.value);
            break;
        case TInsKeyLine::kNrpn:
            AddOnce(filters.nrpns, key.value);
            break;
        // The other keys name no list.
        default:
            break;
        }
    }
}

// Uses neither the cursor nor the model, so it may be called before or after Read. The names come
// from BracketText, as in the filter tests, so they can be passed back unchanged as the chosen
// ones.
std::vector<std::string> CInsReader::ListInstruments()
{
    std::vector<std::string> names;
    bool started = false;
    for (const std::string_view line : m_lines) {
        if (!started) {
            started = SectionOf(line) == EInsSection::kInstruments;
            continue;
        }
        if (!line.empty() && line[0] == '[')
            names.push_back(BracketText(line));
    }
    return names;
}
