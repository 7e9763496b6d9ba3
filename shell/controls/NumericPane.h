#pragma once
// CNumericPane: a pane that holds one number field (the status bar's and the transport bar's
// number panes build on it). A click runs the field's drag, typed keys go to the field, and the
// pane paints the field sunken into its face: highlighted while the field is being edited.
// The pane owns its field.
#include "notation/FontSpec.h"
#include "shell/panes/Pane.h"

#include <cstdint>
#include <memory>

class CPaneNumeric;

class CNumericPane : public CPane
{
public:
    CNumericPane();
    ~CNumericPane() override;

    // A pane at rect in parent with a field of the value, range and minimum text (may be null).
    bool Create(CWnd* parent, const QRect& rect, int16_t value, int16_t min, int16_t max,
                const char* minText);
    using CPane::Create;
    CPaneNumeric& GetField() { return *m_field; }

    void Draw(const RECT& updateRect) override;
    void OnClick(int x, int y, UINT flags) override;
    void OnKey(int code, UINT flags) override;

    // Draws the field into the pane's client area.
    virtual void DrawField();
    virtual int16_t GetValue();
    // The text shown (a buffer of at least 32 bytes).
    virtual char* FormatValue(char* buffer);
    // Set the field's members directly and redraw the field (no hooks, no rounding).
    virtual void SetValue(int16_t value);
    virtual void SetRange(int16_t value, int16_t min, int16_t max);
    // Hooks for the subclasses; the base does nothing.
    virtual void OnBeginEdit() {}
    virtual void OnValueChanged() {}
    virtual void OnEndEdit() {}

    // The font of every number pane (the status bar's font, given when the status bar is made).
    static void SetPaneFont(const TFontSpec& font) { s_paneFont = font; }
    static const TFontSpec& GetPaneFont() { return s_paneFont; }

    static constexpr int16_t kSunkenEdge = 2;
    int16_t m_edgeStyle = kSunkenEdge;

private:
    std::unique_ptr<CPaneNumeric> m_field;
    bool m_painting = false; // inside Draw: the pane's paint context is the current one
    static TFontSpec s_paneFont;
};
