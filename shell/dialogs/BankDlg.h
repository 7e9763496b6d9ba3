#pragma once
// The "Track Bank Select" dialog (256) that Ctrl on the patch chooser opens: it shows how the
// patch word selects its bank ("Normal", "Controller  0", "Controller 32" or "Patch 100...").
// The bank list and the instrument definitions button are not in use; the patch word is never
// changed.
#include "shell/controls/StdDlg.h"

class CBankDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 256;
    static constexpr int16_t kMethodList = 3;
    static constexpr int16_t kBankList = 4;
    static constexpr int16_t kInstruments = 5;

    CBankDlg(int16_t port, int32_t patch) : m_port(port), m_method(MethodOf(patch)) {}

    // Runs the dialog for the output port (id), channel and patch word; true on OK.
    static bool Run(int16_t port, int16_t channel, int32_t patch);
    // The method the word's bytes show, in memory order (byte 0 the low byte): with byte 0 not
    // 255 (or the word -1) there are no bank bytes; else bytes 1-3 are, 255 meaning absent.
    // 0 Normal, 1 Controller 0, 2 Controller 32, 3 Patch 100.
    static int MethodOf(int32_t patch);
    int GetMethod() const { return m_method; }

    void InitControls() override;
    void OnControl(int16_t id) override;

private:
    int16_t m_port;
    int m_method;
};
