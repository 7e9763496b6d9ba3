#pragma once
// The "Expression" dialog (220) on an expression record: its text with font, size and style, the
// line drawn after it and its end cap, whether it is printed and extracted to every part, and
// what it does when played - nothing, a tempo (10-500 beats per minute), a patch change or a
// controller message. The dialog works on a copy; the caller's record changes only on OK.
// Patches are listed by the names the instrument definitions give the voice's bank, else by their
// General MIDI names; the chosen patch keeps the bank of the voice's current patch.
#include "notation/ExpressionRecord.h"
#include "shell/controls/StdDlg.h"

class CExprDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 220;

    // patch: the voice's current patch word (-1 none); lineOptions offers the line type, end cap
    // and print choices (an expression item has them, a library entry not).
    CExprDlg(const TExpression& record, int16_t port, int16_t channel, int32_t patch,
             bool lineOptions);

    // Runs the dialog on a copy of the record; on OK (true) the copy is written back.
    static bool Edit(TExpression& record, int16_t port, int16_t channel, int32_t patch,
                     bool lineOptions);

    const TExpression& GetRecord() const { return m_record; }

    void InitControls() override;
    void OnControl(int16_t id) override;

private:
    void FillPatchBox();
    void SetKind(int kind);
    void ShowKind();
    void Store();

    TExpression m_record;
    int16_t m_port;
    int16_t m_channel;
    int32_t m_patch; // the patch word a patch change sends: bank bits and the chosen program
    bool m_lineOptions;
};
