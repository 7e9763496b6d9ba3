#pragma once
// CMyPrintDialog: the program's print dialog record: the platform's print dialog on the
// program's own template (333, with the group "Format" holding the check boxes "Odd pages" and
// "Even pages"; 334 without it), and the choice of pages by parity that the score view applies.
#include <cstdint>

class CMyPrintDialog
{
public:
    static constexpr int kIdOddPages = 3000;  // "Odd pages"
    static constexpr int kIdEvenPages = 3001; // "Even pages"
    static constexpr int kTemplatePrint = 333;
    static constexpr int kTemplatePrintPlain = 334;

    // Clears both page choices.
    CMyPrintDialog(bool printSetupOnly, uint32_t flags, void* parent);

    // The check boxes' command handler; true when the id was one of them.
    bool OnCommand(int id);
    bool IsPrintSetupOnly() const { return m_printSetupOnly; }
    uint32_t GetFlags() const { return m_flags; }
    int GetTemplateId() const { return kTemplatePrint; }

    // Whether page number (1 = first page) is printed: with exactly one of the two choices
    // checked only the pages of that parity, otherwise every page.
    static bool IsPageIncluded(int pageNumber);

private:
    bool m_printSetupOnly;
    uint32_t m_flags;
    void* m_parent;
};
