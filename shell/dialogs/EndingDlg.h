#pragma once
// The "Set Ending" dialog (215) on an ending bracket: which passes it is (endings 1-8), its text
// - rewritten from the numbers whenever one is clicked, "1,2." for the first two - and the text's
// font.
#include "shell/controls/StdDlg.h"

#include <cstdint>
#include <string>

struct TEndingRec;

class CEndingDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 215;

    explicit CEndingDlg(TEndingRec& record) : m_record(record) {}

    // The text of a pass mask (bit n: ending n + 1): the numbers in order, separated by "," and
    // ended by "."; empty for no ending.
    static std::string TextOfMask(uint8_t mask);

    void InitControls() override;
    void OnControl(int16_t id) override;

private:
    uint8_t CheckedMask() const;

    TEndingRec& m_record;
};
