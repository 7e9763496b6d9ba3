/*
 * Ties each kind of name list to its collection, default list, size and string table texts. The
 * label functions compute a string id from the enumerator's value, so the order of the enum and
 * that of the table must stay in step. KindOfList goes the other way and asks the collections in
 * enum order until one holds the list.
 */
#include "InstrMgr/NameKind.h"

#include "platform/ResourceStrings.h"

namespace {

constexpr int kKindWords = 28057;  // + kind
// Root and Add labels alternate in the table, hence the step of two: kind 2 (controller) gives
// 28036 for its root and 28037 for Add.
constexpr int kRootLabels = 28032; // + 2 x kind
constexpr int kAddLabels = 28033;  // + 2 x kind

} // namespace

TNameLists& CollectionOf(ENameKind kind)
{
    switch (kind) {
    case ENameKind::kPatch:
        return GetPatchNameLists();
    case ENameKind::kNote:
        return GetNoteNameLists();
    case ENameKind::kController:
        return GetControllerNameLists();
    case ENameKind::kRpn:
        return GetRpnNameLists();
    case ENameKind::kNrpn:
        // Leaves the switch for the return below it, so that every path returns a collection.
        break;
    }
    return GetNrpnNameLists();
}

CNameList* DefaultListOf(ENameKind kind)
{
    switch (kind) {
    case ENameKind::kPatch:
        return GetDefaultPatchNames();
    case ENameKind::kNote:
        return GetDefaultNoteNames();
    case ENameKind::kController:
        return GetDefaultControllerNames();
    case ENameKind::kRpn:
        return GetDefaultRpnNames();
    case ENameKind::kNrpn:
        break;
    }
    return GetDefaultNrpnNames();
}

int ListSizeOf(ENameKind kind)
{
    return kind == ENameKind::kRpn || kind == ENameKind::kNrpn ? 16384 : 128;
}

std::string KindWord(ENameKind kind)
{
    return InstrString(kKindWords + int(kind));
}

std::string KindRootLabel(ENameKind kind)
{
    return InstrString(kRootLabels + 2 * int(kind));
}

std::string KindAddLabel(ENameKind kind)
{
    return InstrString(kAddLabels + 2 * int(kind));
}

bool KindOfList(const CNameList* list, ENameKind& kind)
{
    for (int k = 0; k < kNameKinds; ++k) {
        if (CollectionOf(ENameKind(k)).Find(const_cast<CNameList*>(list)) >= 0) {
            kind = ENameKind(k);
            return true;
        }
    }
    return false;
}

std::string InstrString(int id)
{
    char text[256] = {};
    // The call cuts a longer string to 255 characters and a terminator. When the id is not found,
    // the zeroed buffer gives an empty string.
    LoadStringA(GetProgramInstance(), static_cast<UINT>(id), text, sizeof text);
    return text;
}
