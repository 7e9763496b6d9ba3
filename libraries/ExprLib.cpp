/*
 * Expression entries refer to their fonts by number, and RemapFonts runs those numbers through the
 * library's own font table. LoadInitial tries the named library first and turns to string
 * resources when no entries result. CheckEntries refuses records of another size, because entries
 * are cast to TExpression.
 */
#include "libraries/ExprLib.h"

#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "model/ChunkStream.h"
#include "model/StdArray.h"
#include "notation/ExpressionRecord.h"
#include "notation/FontArray.h"
#include "notation/FontChoices.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kStrFirstDefault = 3900;
constexpr int kStrLastDefault = 3931;

} // namespace

CExprLib::CExprLib()
{
    SetTag(ChunkTag("ZNEL"));
    SetEntrySize(kEntrySize);
    CreateFontTable();
}

std::unique_ptr<CLibrary> CExprLib::NewEmpty() const
{
    return std::make_unique<CExprLib>();
}

void CExprLib::CheckEntries()
{
    if (GetCount() > 0 && GetEntrySize() != kEntrySize)
        RaiseError(kErrBadFormat);
}

void CExprLib::MakeBlankEntry(TExpression& entry)
{
    std::memset(&entry, 0, sizeof entry);
    entry.font = gTextFont.font;
    entry.size = kDefaultSize;
}

void CExprLib::BuildDefaultSet()
{
    m_entries->RemoveAll();
    for (int id = kStrFirstDefault; id <= kStrLastDefault; ++id) {
        const std::string text = GetResString(id);
        if (text.empty())
            continue;
        TExpression entry;
        MakeBlankEntry(entry);
        // Cuts a text longer than the field and still ends it with a zero.
        std::snprintf(entry.text, sizeof entry.text, "%s", text.c_str());
        AppendEntry(&entry); // an entry that cannot be added is left out
    }
}

void CExprLib::LoadInitial(TLibraryFile& file, const char* name)
{
    OpenByName(file, name);
    // The count decides, so a library that opens but holds nothing gets the defaults too.
    if (GetCount() == 0)
        BuildDefaultSet();
}

void CExprLib::RemapFonts(bool rebuild)
{
    // The flag is global, so its former value is put back after the loop.
    const bool saved = gFontsForSaving;
    gFontsForSaving = rebuild;
    if (rebuild)
        m_fonts->RemoveAll();
    for (int n = 0; n < GetCount(); ++n)
        m_fonts->MapToSystemFont(static_cast<TExpression*>(GetEntry(n))->font);
    gFontsForSaving = saved;
}
