/*
 * Edits the kind, text and font of one jump mark through a reference to its record. InitControls
 * fills the controls from the record, ChooseKind changes only the dialog's kind and text field,
 * and OnControl copies kind and text into the record on OK.
 */
#include "shell/dialogs/JumperDlg.h"

#include "editing/JumperTask.h"
#include "foundation/Strings.h"
#include "notation/FontChoices.h"
#include "notation/TextJumper.h"

#include <cstdio>

namespace {

constexpr int16_t kBarLabel = 3;
constexpr int16_t kSegno = 4; // 4-11: the kinds 0-7
constexpr int16_t kFine = 11;
constexpr int16_t kText = 12;
constexpr int16_t kFont = 13;
constexpr int16_t kToCodaPicture = 17;
constexpr int16_t kToCoda = 6;
constexpr int kTextSize = 32;
// The placement offsets a mark of a newly chosen kind starts with.
constexpr int16_t kDefaultOffsets[6] = {0, 180, 0, -90, 0, -90};

} // namespace

void CJumperDlg::InitControls()
{
    AddPanel(kToCodaPicture, 0);
    char label[80];
    std::snprintf(label, sizeof label, "Choose Repeat for Measure: %d", m_bar + 1);
    SetText(kBarLabel, label);
    // A subtype of 8 or more shows as kind 0; OK then stores 0 and resets the offsets, since the
    // kinds differ.
    m_kind = m_record.jumper.subtype < kKinds ? m_record.jumper.subtype : 0;
    for (int16_t button = kSegno; button <= kFine; ++button)
        SetCheck(button, button - kSegno == m_kind);
    SetText(kText, m_record.text.Get().c_str());
    EnableItem(IDOK, m_record.text.GetLength() > 0);
}

void CJumperDlg::ChooseKind(int kind)
{
    m_kind = kind;
    for (int16_t button = kSegno; button <= kFine; ++button)
        SetCheck(button, button - kSegno == kind);
    SetText(kText, CJumperTask::DefaultText(kind).c_str());
}

void CJumperDlg::OnControl(int16_t id)
{
    // A click on the picture counts as button 6, which is kind 2; the base class also gets 6.
    if (id == kToCodaPicture)
        id = kToCoda;
    if (id >= kSegno && id <= kFine) {
        ChooseKind(id - kSegno);
    } else if (id == kFont) {
        // The signs are set at twice the text size: 12 for the text gives 24.
        if (ChooseTextFont(m_record.textFont))
            m_record.signFont.size = int16_t(m_record.textFont.size * 2);
    } else if (id == IDOK) {
        m_record.jumper.count = 0;
        m_record.jumper.carriedA = -1;
        // Kept aside because assigning gMusicFont overwrites the size; 0 falls back to the music
        // font's own.
        const int16_t glyphSize = m_record.signFont.size;
        m_record.signFont = gMusicFont;
        m_record.signFont.size = glyphSize ? glyphSize : gMusicFont.size;
        m_record.signFont.pad = 0;
        // Confirming the same kind leaves the mark's placement alone.
        if (m_kind != m_record.jumper.subtype) {
            m_record.jumper.subtype = uint8_t(m_kind);
            m_record.textX = kDefaultOffsets[0];
            m_record.textHeight = kDefaultOffsets[1];
            m_record.segnoX = kDefaultOffsets[2];
            m_record.segnoY = kDefaultOffsets[3];
            m_record.codaX = kDefaultOffsets[4];
            m_record.codaY = kDefaultOffsets[5];
        }
        char text[kTextSize] = {};
        GetText(kText, text, kTextSize);
        m_record.text.Set(text);
    }
    // Read again after every control, so a default text put in by ChooseKind also counts when OK
    // is enabled or grayed.
    char text[kTextSize] = {};
    GetText(kText, text, kTextSize);
    EnableItem(IDOK, text[0] != 0);
    CStdDlg::OnControl(id);
}
