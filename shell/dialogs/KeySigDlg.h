#pragma once
// The "Set Key Signature" dialog (238): the key picked on a scroll bar along its preview (more
// sharps higher up, more flats lower down, C major in the middle), whether every staff takes it,
// whether and which way the music that follows is transposed, which naturals cancel the previous
// key, which side of the barline it stands, and the warning at system breaks. Its settings are
// program-wide and kept from one use to the next; OK stores the picked key in them.
#include "editing/KeySigSettings.h"
#include "shell/controls/StdDlg.h"

#include <cstdint>

class CKeySigDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 238;
    static constexpr int16_t kScroll = 14;
    static constexpr int kPositions = 15;

    // Runs the dialog; the key first shown is the given one (the key in force, or the key
    // signature at the cursor) with its cancellation when it comes from one (else -1). True on OK.
    static bool Run(int16_t key, int16_t cancel);
    // The key a scroll position picks, and the position that shows a key.
    static int16_t KeyOfPosition(int16_t position);
    static int16_t PositionOfKey(int16_t key);

    void InitControls() override;
    void OnControl(int16_t id) override;
    void DrawPanel(int16_t id) override;
    void SetScrollPos(int16_t id, int16_t pos) override;

    int16_t GetPickedKey() const { return m_picked; }

private:
    void FillButtons();

    int16_t m_shown = 0;
    int16_t m_picked = 0;
};
