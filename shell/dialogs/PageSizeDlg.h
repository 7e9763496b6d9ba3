#pragma once
// The "Page Dimensions" dialog (241): the score's paper size and margins in twips fields (shown in
// inches, or in centimetres after a click on a unit label), the print reduction, the use-tiles
// flag and a picture of the page whose corners can be dragged. The printer's paper can be taken
// as it is (Normal Size) or enlarged by the reduction (Paper Size). OK writes the values into the
// document's paper setup; until then the document is not touched.
//
// What holds: the margin fields' ranges are half the paper's width (left, right) and height (top,
// bottom) as the dialog holds it; a typed length the paper cannot take is refused with a beep and
// the focus on its field, and the dialog's values stay as they were.
#include "platform/gdi/GdiTypes.h"
#include "shell/controls/StdDlg.h"

#include <QPoint>

#include <cstdint>

class CZinDoc;

class CPageSizeDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 241;
    static constexpr int16_t kWidth = 3;
    static constexpr int16_t kHeight = 4;
    static constexpr int16_t kLeft = 5;
    static constexpr int16_t kTop = 6;
    static constexpr int16_t kRight = 7;
    static constexpr int16_t kBottom = 8;
    static constexpr int16_t kNormalSize = 9;
    static constexpr int16_t kPaperSize = 10;
    static constexpr int16_t kUseTiles = 11;
    static constexpr int16_t kPicture = 12;
    static constexpr int16_t kReduction = 15;
    static constexpr int16_t kFirstUnit = 19; // 19-24: the unit labels of fields 3-8
    static constexpr int16_t kLastUnit = 24;
    static constexpr int kMinLength = 1440;       // twips: 1 inch
    static constexpr int kMaxWidth = 48960;       // twips: 34 inches
    static constexpr int kMaxHeight = 63360;      // twips: 44 inches
    static constexpr int16_t kMinReduction = 20;  // percent
    static constexpr int16_t kMaxReduction = 250; // percent
    static constexpr int kTwipsPerPixel = 80;     // the picture's scale
    static constexpr int kDragTwipsPerPixel = 20; // a dragged corner's step
    static constexpr int kHandleSize = 10;        // pixels
    static constexpr int kPictureLeft = 16;       // pixels from the panel's left
    static constexpr int kPictureTop = 10;        // pixels from the panel's top

    explicit CPageSizeDlg(CZinDoc& document);

    // Runs the dialog on the document; true after OK (the document's paper then holds the
    // values).
    static bool Run(CZinDoc& document);

    void InitControls() override;
    void OnControl(int16_t id) override;
    void DrawPanel(int16_t id) override;
    // Typing does not run the field; leaving an edited field does.
    void OnEditChange(int id) override;
    void OnEditKillFocus(int id) override;

    // The dialog's values, twips.
    int GetPaperWidth() const { return m_paperWidth; }
    int GetPaperHeight() const { return m_paperHeight; }
    const RECT& GetMargins() const { return m_margins; }
    int16_t GetReduction() const { return m_reduction; }
    bool GetUseTiles() const { return m_useTiles != 0; }
    // The picture's rectangles in dialog client coordinates: the paper, and the margin rectangle
    // (the paper less the margins).
    QRect GetPaperRect() const;
    QRect GetMarginRect() const;

private:
    enum class EDrag
    {
        kNone,
        kTopLeftMargin,
        kBottomRightMargin,
        kPaperCorner,
        kMovePaper,
    };

    // Shows the six lengths in the current unit, their ranges following the paper's size.
    void ShowFields();
    void ShowUnitLabels();
    // Reads the six lengths and the reduction into the dialog; 0, or the field of a length that
    // cannot be taken (after a beep, with the focus there, the dialog's values unchanged).
    int16_t ReadFields();
    // The first field whose value OK cannot take (a size not positive, a margin below 0), or 0.
    int16_t FindInvalidField();
    // A length field's text in hundredths of the unit, as typed: not held within its range.
    int GetTypedUnits(int16_t id) const;
    // The printer's paper, enlarged by 100 / reduction for Paper Size (tiles then off).
    void TakePrinterPaper(bool scaled);
    void WriteToDocument();
    void TrackPicture();
    EDrag HitPicture(QPoint p) const;

    CZinDoc& m_document;
    uint8_t m_useTiles = 0;
    int16_t m_reduction = 100; // percent
    QRect m_preview;           // the picture's panel, dialog client coordinates
    RECT m_margins{};          // twips: left, top, right and bottom
    QPoint m_paperOrigin;      // pixels the picture has been moved by
    int m_paperWidth = 0;      // twips
    int m_paperHeight = 0;     // twips
    bool m_edited = false;     // a length or the reduction was typed since it was last read
    bool m_showing = false;    // the dialog itself is filling the fields
};
