#pragma once
// CExprLib: the expression library ("ZNEL"): ready-made expression markings (TExpression, 128
// bytes each) with a font table, so that the entries' fonts survive on other machines.
#include "libraries/Library.h"

struct TExpression;

class CExprLib : public CLibrary
{
public:
    static constexpr int16_t kEntrySize = 128;
    static constexpr int16_t kDefaultSize = 12; // points

    CExprLib();

    // Opens the named library; without entries afterwards, the default entries.
    void LoadInitial(TLibraryFile& file, const char* name) override;
    void RemapFonts(bool rebuild) override;

    // Replaces the entries by one per default text (strings 3900-3931) in the text font at 12
    // points, playing nothing.
    void BuildDefaultSet();
    // A cleared entry in the text font at 12 points.
    static void MakeBlankEntry(TExpression& entry);

protected:
    std::unique_ptr<CLibrary> NewEmpty() const override;
    void CheckEntries() override;
};
