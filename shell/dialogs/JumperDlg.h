#pragma once
// The "Set Codas, Segnos, etc." dialog (264) on a jump mark: its kind (segno, coda, To Coda, the
// D.S. and D.C. instructions, Fine), its text ("#1" and "#2" stand for the segno and coda signs)
// and the text's font. Choosing a kind puts that kind's default text in the field; an empty text
// cannot be confirmed.
#include "shell/controls/StdDlg.h"

#include <cstdint>
#include <string>

struct TTextJumperRec;

class CJumperDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 264;
    static constexpr int kKinds = 8;

    // bar: the index of the mark's bar.
    CJumperDlg(TTextJumperRec& record, int16_t bar) : m_record(record), m_bar(bar) {}

    // The default text of a kind 0-7 (strings 3610-3617).
    void InitControls() override;
    void OnControl(int16_t id) override;

private:
    void ChooseKind(int kind);

    TTextJumperRec& m_record;
    int16_t m_bar;
    int m_kind = 0;
};
