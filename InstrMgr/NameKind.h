#pragma once
// The five kinds of name list and what goes with each: its collection, its current default, its
// list size and its words in the trees.
#include "InstrMgr/InstrMgr.h"

#include <string>

enum class ENameKind
{
    kPatch,
    kNote,
    kController,
    kRpn,
    kNrpn
};
constexpr int kNameKinds = 5;

TNameLists& CollectionOf(ENameKind kind);
CNameList* DefaultListOf(ENameKind kind);
int ListSizeOf(ENameKind kind);
// "Patch", "Note", "Controller", "RPN", "NRPN".
std::string KindWord(ENameKind kind);
// "Patch Names" ... (the roots of the name tree).
std::string KindRootLabel(ENameKind kind);
// "Patch Names List" ... (Add on a root).
std::string KindAddLabel(ENameKind kind);
// The kind whose collection holds the list (patch first), or false.
bool KindOfList(const CNameList* list, ENameKind& kind);
// A string of the program's table.
std::string InstrString(int id);
