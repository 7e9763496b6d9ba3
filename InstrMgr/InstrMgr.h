#pragma once
// The instrument definitions held while the program runs: five collections of name lists
// (patch, note, controller, RPN and NRPN names), the instruments, the assignment of an instrument
// to each output port and channel, the current default list of each kind and the built-in
// instrument "<default>".
//
// What holds between InitInstrMgr and ShutdownInstrMgr:
// - each name-list collection is sorted by title ignoring case, titles unique ignoring case; a
//   generated list may belong to several collections;
// - the instruments are in order of addition, names unique (exact comparison); "<default>" is
//   one of them and answers for every port and channel without an assignment;
// - an assignment key is output port position x 256 + channel (port 0-based, channel 0-15);
// - no instrument, collection or parent link refers to a deleted list; no assignment refers to a
//   deleted instrument.
#include "foundation/Dict.h"
#include "foundation/WArray.h"

#include <cstdint>
#include <vector>

class CInstrument;
class CNameList;

using TNameLists = CWArray<CNameList*>;
using TInstruments = CWArray<CInstrument*>;

constexpr const char* kDefaultInstrumentName = "<default>";

// Start and stop. Shutting down frees every list and instrument.
void InitInstrMgr();
void ShutdownInstrMgr();
bool IsInstrMgrStarted();

TNameLists& GetPatchNameLists();
TNameLists& GetNoteNameLists();
TNameLists& GetControllerNameLists();
TNameLists& GetRpnNameLists();
TNameLists& GetNrpnNameLists();
TInstruments& GetInstruments();

// Name-list collections. Both search by halving, so a collection is only ever changed through
// AddSorted and the removals, which keep it in title order.
bool FindByTitle(const TNameLists& lists, const char* title, CNameList*& list);
// Inserts before the first greater title (ignoring case); false when the title is present.
bool AddSorted(TNameLists& lists, CNameList* list);
// Inserts lists whose titles are unique among themselves and absent from the collection, as
// AddSorted one by one would, in one pass over the collection (the lists come back sorted by
// title). False, the collection unchanged, when memory fails.
bool AddSortedBatch(TNameLists& lists, std::vector<CNameList*>& added);
void RemoveList(TNameLists& lists, const CNameList* list);
// Removes it, then clears every parent link to it among the lists left.
void RemoveAndUnlink(TNameLists& lists, const CNameList* list);
// Removes the list from every instrument, collection and parent link, then deletes it. The
// built-in lists are never deleted; a deleted default gives way to the built-in default.
void DeleteNameList(CNameList* list);

// Instruments.
bool FindByName(const TInstruments& instruments, const char* name, CInstrument*& instrument);
// Appends; false when the name is present.
bool AddInstrument(CInstrument* instrument);
void RemoveInstrument(CInstrument* instrument);
// Removes it from the collection and its assignments, then deletes it ("<default>" stays).
void DeleteInstrument(CInstrument* instrument);
bool AnyInstrumentUses(const CNameList* list);
void ForgetNameListEverywhere(const CNameList* list);

// Assignments.
bool AssignInstrument(int port, int channel, CInstrument* instrument);
CInstrument* GetInstrumentFor(int port, int channel);
bool IsInstrumentAssigned(const CInstrument* instrument);
// Every entry holding it holds "<default>" afterwards; entries stay.
void UnassignInstrument(const CInstrument* instrument);
// Key (port x 256 + channel) to instrument, ascending.
const CDict<uint32_t, CInstrument*>& GetAssignments();

// The current defaults. Setting the controller, RPN or NRPN default sets it on "<default>" too.
void SetDefaultPatchNames(CNameList* list);
void SetDefaultNoteNames(CNameList* list);
void SetDefaultControllerNames(CNameList* list);
void SetDefaultRpnNames(CNameList* list);
void SetDefaultNrpnNames(CNameList* list);
CNameList* GetDefaultPatchNames();
CNameList* GetDefaultNoteNames();
CNameList* GetDefaultControllerNames();
CNameList* GetDefaultRpnNames();
CNameList* GetDefaultNrpnNames();
CInstrument* GetDefaultInstrument();
