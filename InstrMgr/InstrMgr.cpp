/*
 * Keeps the one model of name lists, instruments and assignments in gState and offers free
 * functions that query and change it. Accessors reach it through State(), which starts a model
 * when there is none, so such a call after ShutdownInstrMgr builds a new one. Once a list or
 * instrument is in a collection, the model deletes it, either singly through DeleteNameList or
 * DeleteInstrument or together at shutdown. The single deletions first replace or clear the
 * pointers held elsewhere, because instruments, assignments, defaults and parent links share the
 * same objects.
 */
#include "InstrMgr/InstrMgr.h"

#include "InstrMgr/DiatonicNoteNames.h"
#include "InstrMgr/InstrText.h"
#include "InstrMgr/Instrument.h"
#include "InstrMgr/NumericNames0to127.h"
#include "InstrMgr/NumericNames0to16383.h"
#include "InstrMgr/NumericNames1to128.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Files of thousands of lists and definitions fill the collections: they grow in large steps,
// so that they are not moved along for every few entries.
constexpr int32_t kCollectionGrowth = 1024;

struct TInstrMgrState
{
    TNameLists patches{kCollectionGrowth}, notes{kCollectionGrowth},
        controllers{kCollectionGrowth}, rpns{kCollectionGrowth}, nrpns{kCollectionGrowth};
    TInstruments instruments{kCollectionGrowth};
    CDict<uint32_t, CInstrument*> assignments;
    std::unique_ptr<CDiatonicNoteNames> diatonic;
    std::unique_ptr<CNumericNames0to127> from0to127;
    std::unique_ptr<CNumericNames1to128> from1to128;
    std::unique_ptr<CNumericNames0to16383> from0to16383;
    // Borrowed pointers: the lists are freed through the collections or the unique pointers above,
    // not through these.
    CNameList* defaultPatches = nullptr;
    CNameList* defaultNotes = nullptr;
    CNameList* defaultControllers = nullptr;
    CNameList* defaultRpns = nullptr;
    CNameList* defaultNrpns = nullptr;
    CInstrument* defaultInstrument = nullptr;

    TInstrMgrState() = default;
    TInstrMgrState(const TInstrMgrState&) = delete;
    TInstrMgrState& operator=(const TInstrMgrState&) = delete;
    ~TInstrMgrState();
    // Compares addresses, not titles, so a loaded list is not taken for a generated one because of
    // its title.
    bool IsBuiltIn(const CNameList* list) const
    {
        return list == diatonic.get() || list == from0to127.get() || list == from1to128.get() ||
               list == from0to16383.get();
    }
    // Lets loops treat the five kinds alike; i must be 0 to 4 and is not checked.
    TNameLists* Collection(int i)
    {
        TNameLists* all[] = {&patches, &notes, &controllers, &rpns, &nrpns};
        return all[i];
    }
};

TInstrMgrState::~TInstrMgrState()
{
    for (int i = 0; i < instruments.GetCount(); ++i)
        delete instruments.GetAt(i);
    instruments.RemoveAll();
    assignments.RemoveAll();
    // every real list is in exactly one collection; the built-in ones are owned here
    for (int c = 0; c < 5; ++c) {
        TNameLists& lists = *Collection(c);
        // A generated list can sit in several collections (0 to 127 is in three), and its unique
        // pointer frees it after this body; deleting it here would free it more than once.
        for (int i = 0; i < lists.GetCount(); ++i)
            if (!IsBuiltIn(lists.GetAt(i)))
                delete lists.GetAt(i);
        lists.RemoveAll();
    }
}

std::unique_ptr<TInstrMgrState> gState;

TInstrMgrState& State()
{
    // Outside a start the model is an empty one, so that a query never meets null.
    if (!gState)
        InitInstrMgr();
    return *gState;
}

} // namespace

void InitInstrMgr()
{
    // Starting again discards the old model, so pointers and references taken from it are no
    // longer valid.
    if (gState)
        ShutdownInstrMgr();
    // gState must be set before the instrument is made below: the CInstrument constructor asks
    // State() for the defaults, and with gState still null that would start the model again
    // without end.
    gState = std::make_unique<TInstrMgrState>();
    TInstrMgrState& s = *gState;
    s.diatonic = std::make_unique<CDiatonicNoteNames>();
    s.from0to127 = std::make_unique<CNumericNames0to127>();
    s.from1to128 = std::make_unique<CNumericNames1to128>();
    s.from0to16383 = std::make_unique<CNumericNames0to16383>();
    AddSorted(s.patches, s.from0to127.get());
    AddSorted(s.patches, s.from1to128.get());
    s.defaultPatches = s.from0to127.get();
    AddSorted(s.notes, s.diatonic.get());
    AddSorted(s.notes, s.from0to127.get());
    s.defaultNotes = s.diatonic.get();
    AddSorted(s.controllers, s.from0to127.get());
    s.defaultControllers = s.from0to127.get();
    AddSorted(s.rpns, s.from0to16383.get());
    s.defaultRpns = s.from0to16383.get();
    AddSorted(s.nrpns, s.from0to16383.get());
    s.defaultNrpns = s.from0to16383.get();
    // Made last, because the constructor copies the controller, RPN and NRPN defaults set above.
    s.defaultInstrument = new CInstrument(kDefaultInstrumentName);
    s.instruments.Add(s.defaultInstrument);
}

void ShutdownInstrMgr()
{
    // reset() makes gState null before the destructor runs, so the destructor works on its own
    // members; a call to State() from there would start a new model.
    gState.reset();
}

bool IsInstrMgrStarted()
{
    // Looks at gState directly, since going through State() would start the model and make the
    // answer true.
    return gState != nullptr;
}

// The references these accessors return stay valid until the model is shut down or started again.
TNameLists& GetPatchNameLists()
{
    return State().patches;
}
TNameLists& GetNoteNameLists()
{
    return State().notes;
}
TNameLists& GetControllerNameLists()
{
    return State().controllers;
}
TNameLists& GetRpnNameLists()
{
    return State().rpns;
}
TNameLists& GetNrpnNameLists()
{
    return State().nrpns;
}
TInstruments& GetInstruments()
{
    return State().instruments;
}

namespace {

// The position of the first list whose title is not less than the title (ignoring case): the
// collection is sorted that way, so a halving search finds it.
int LowerBoundByTitle(const TNameLists& lists, std::string_view title)
{
    int low = 0;
    int high = lists.GetCount();
    // Titles before low are less than the wanted one, those from high on are not. With "Bass",
    // "Drums", "Piano" and the wanted "drums", middle 1 sets high to 1, middle 0 sets low to 1,
    // and the result is 1. When every title is less, the result is the count.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (CompareNoCase(lists.GetAt(middle)->GetListName(), title) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

} // namespace

bool FindByTitle(const TNameLists& lists, const char* title, CNameList*& list)
{
    const std::string_view wanted(title ? title : "");
    const int at = LowerBoundByTitle(lists, wanted);
    // The position found may be the end or hold a greater title, so equality is tested too. On
    // false, list keeps the value it had.
    if (at >= lists.GetCount() || !EqualNoCase(lists.GetAt(at)->GetListName(), wanted))
        return false;
    list = lists.GetAt(at);
    return true;
}

// A refused list is not stored, so it still belongs to the caller.
bool AddSorted(TNameLists& lists, CNameList* list)
{
    // Titles are unique ignoring case: the first title not less than the new one is either equal
    // (refused) or the first greater one, before which the list goes.
    const int at = LowerBoundByTitle(lists, list->GetListName());
    if (at < lists.GetCount() && EqualNoCase(lists.GetAt(at)->GetListName(), list->GetListName()))
        return false;
    return lists.InsertAt(at, list);
}

bool AddSortedBatch(TNameLists& lists, std::vector<CNameList*>& added)
{
    // Sorted by the titles folded once, which compare as plain bytes.
    try {
        // Folding each title once spares folding it at every comparison of the sort. The vector
        // added is rewritten only after the sort, so running out of memory here leaves it as it
        // came.
        std::vector<std::pair<std::string, CNameList*>> keyed;
        keyed.reserve(added.size());
        for (CNameList* list : added)
            keyed.emplace_back(FoldCaseText(list->GetListName()), list);
        std::sort(keyed.begin(), keyed.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            added[i] = keyed[i].second;
    } catch (const std::bad_alloc&) {
        return false;
    }
    auto byTitle = [](const CNameList* a, const CNameList* b) {
        return CompareNoCase(a->GetListName(), b->GetListName()) < 0;
    };
    const int oldCount = lists.GetCount();
    int grown = 0;
    // Null entries make the room first, so that the merge below needs no memory and cannot stop
    // halfway. If the room falls short, the entries gained are taken off again.
    while (grown < int(added.size()) && lists.Add(nullptr))
        ++grown;
    if (grown < int(added.size())) {
        if (grown > 0)
            lists.RemoveAt(oldCount, grown);
        return false;
    }
    // Merged from the back, so that every list moves at most once.
    int old = oldCount - 1;
    int fresh = int(added.size()) - 1;
    // The write position is always old + fresh + 1, so no unmoved list is overwritten. With A, D
    // held and B, E added, E goes to 3, D to 2 and B to 1; then fresh is -1 and A is already in
    // place.
    for (int to = lists.GetCount() - 1; fresh >= 0; --to) {
        if (old >= 0 && byTitle(added[std::size_t(fresh)], lists.GetAt(old)))
            lists.SetAt(to, lists.GetAt(old--));
        else
            lists.SetAt(to, added[std::size_t(fresh--)]);
    }
    return true;
}

// Searches by address, so the title does not matter; a list that is not there changes nothing. The
// list is not deleted.
void RemoveList(TNameLists& lists, const CNameList* list)
{
    const int at = lists.Find(const_cast<CNameList*>(list));
    if (at >= 0)
        lists.RemoveAt(at);
}

void RemoveAndUnlink(TNameLists& lists, const CNameList* list)
{
    RemoveList(lists, list);
    // Runs even if the list was not in this collection, so DeleteNameList can clear parent links
    // from the other collections too.
    for (int i = 0; i < lists.GetCount(); ++i)
        lists.GetAt(i)->ClearBasedOn(list);
}

void DeleteNameList(CNameList* list)
{
    TInstrMgrState& s = State();
    if (!list || s.IsBuiltIn(list))
        return;
    // Defaults are replaced before the instruments forget the list: ForgetNameList falls back on
    // the current defaults and would otherwise put the doomed list back. Patch and note defaults
    // are simply assigned, as instruments look them up on demand; the other three go through
    // setters that also update "<default>".
    if (s.defaultPatches == list)
        s.defaultPatches = s.from0to127.get();
    if (s.defaultNotes == list)
        s.defaultNotes = s.diatonic.get();
    if (s.defaultControllers == list)
        SetDefaultControllerNames(s.from0to127.get());
    if (s.defaultRpns == list)
        SetDefaultRpnNames(s.from0to16383.get());
    if (s.defaultNrpns == list)
        SetDefaultNrpnNames(s.from0to16383.get());
    ForgetNameListEverywhere(list);
    for (int c = 0; c < 5; ++c)
        RemoveAndUnlink(*s.Collection(c), list);
    // Last, when the defaults, instruments and collections no longer hold the pointer.
    delete list;
}

bool FindByName(const TInstruments& instruments, const char* name, CInstrument*& instrument)
{
    // A search from the front, as instruments are in order of addition, not of name. The name must
    // not be null.
    for (int i = 0; i < instruments.GetCount(); ++i) {
        if (instruments.GetAt(i)->GetName() == name) {
            instrument = instruments.GetAt(i);
            return true;
        }
    }
    return false;
}

// On true the model owns the instrument and deletes it at shutdown; on false it stays the
// caller's.
bool AddInstrument(CInstrument* instrument)
{
    CInstrument* present = nullptr;
    if (FindByName(GetInstruments(), instrument->GetName().c_str(), present))
        return false;
    return GetInstruments().Add(instrument);
}

// Neither frees the instrument nor touches its assignments; DeleteInstrument does both.
void RemoveInstrument(CInstrument* instrument)
{
    TInstruments& instruments = GetInstruments();
    const int at = instruments.Find(instrument);
    if (at >= 0)
        instruments.RemoveAt(at);
}

void DeleteInstrument(CInstrument* instrument)
{
    // "<default>" must stay, because GetInstrumentFor and UnassignInstrument fall back on it.
    if (!instrument || instrument == GetDefaultInstrument())
        return;
    RemoveInstrument(instrument);
    UnassignInstrument(instrument);
    delete instrument;
}

// Counts only lists an instrument holds itself; falling back on the default patch or note list is
// not a use.
bool AnyInstrumentUses(const CNameList* list)
{
    const TInstruments& instruments = GetInstruments();
    for (int i = 0; i < instruments.GetCount(); ++i)
        if (instruments.GetAt(i)->UsesNameList(list))
            return true;
    return false;
}

void ForgetNameListEverywhere(const CNameList* list)
{
    const TInstruments& instruments = GetInstruments();
    for (int i = 0; i < instruments.GetCount(); ++i)
        instruments.GetAt(i)->ForgetNameList(list);
}

bool AssignInstrument(int port, int channel, CInstrument* instrument)
{
    // With null refused, a lookup that succeeds yields an instrument. The key for port 2, channel
    // 9 is 2 x 256 + 9 = 521; channels below 256 keep the ports apart.
    if (!instrument)
        return false;
    return State().assignments.SetAt(static_cast<uint32_t>(port * 256 + channel), instrument);
}

CInstrument* GetInstrumentFor(int port, int channel)
{
    CInstrument* instrument = nullptr;
    if (State().assignments.Lookup(static_cast<uint32_t>(port * 256 + channel), instrument))
        return instrument;
    return State().defaultInstrument;
}

bool IsInstrumentAssigned(const CInstrument* instrument)
{
    const auto& table = State().assignments;
    for (int i = 0; i < table.GetCount(); ++i)
        if (table.GetValueAt(i) == instrument)
            return true;
    return false;
}

void UnassignInstrument(const CInstrument* instrument)
{
    auto& table = State().assignments;
    for (int i = 0; i < table.GetCount(); ++i)
        if (table.GetValueAt(i) == instrument)
            table.SetAt(table.GetKeyAt(i), State().defaultInstrument);
}

const CDict<uint32_t, CInstrument*>& GetAssignments()
{
    return State().assignments;
}

// Null is ignored in all five setters, so the defaults stay usable. The list is only referred to
// and must stay alive while it is the default.
void SetDefaultPatchNames(CNameList* list)
{
    if (list)
        State().defaultPatches = list;
}
void SetDefaultNoteNames(CNameList* list)
{
    if (list)
        State().defaultNotes = list;
}
void SetDefaultControllerNames(CNameList* list)
{
    if (!list)
        return;
    State().defaultControllers = list;
    // Each instrument keeps its own controller list from its construction on, so only "<default>"
    // follows the change; the others keep theirs. The RPN and NRPN setters work alike.
    if (State().defaultInstrument)
        State().defaultInstrument->SetControllerList(list);
}
void SetDefaultRpnNames(CNameList* list)
{
    if (!list)
        return;
    State().defaultRpns = list;
    if (State().defaultInstrument)
        State().defaultInstrument->SetRpnList(list);
}
void SetDefaultNrpnNames(CNameList* list)
{
    if (!list)
        return;
    State().defaultNrpns = list;
    if (State().defaultInstrument)
        State().defaultInstrument->SetNrpnList(list);
}
CNameList* GetDefaultPatchNames()
{
    return State().defaultPatches;
}
CNameList* GetDefaultNoteNames()
{
    return State().defaultNotes;
}
// Read by new instruments and by ForgetNameList, so it must be up to date before either runs.
CNameList* GetDefaultControllerNames()
{
    return State().defaultControllers;
}
CNameList* GetDefaultRpnNames()
{
    return State().defaultRpns;
}
CNameList* GetDefaultNrpnNames()
{
    return State().defaultNrpns;
}
CInstrument* GetDefaultInstrument()
{
    return State().defaultInstrument;
}
