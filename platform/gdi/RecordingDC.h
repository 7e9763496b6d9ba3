#pragma once
// A device context that draws nothing and keeps a list of the primitives drawn on it, for tests:
// which primitive, where, with which character codes, font, pen and colours, in which mix mode or
// raster operation. Text is measured with a fixed rule (see SetCharWidth) so layouts are the same
// on every machine. Memory device contexts made from it record into the same list, marked
// offscreen.
#include <functional>
#include <memory>

#include "platform/gdi/DC.h"
#include "platform/gdi/DrawRecord.h"

class CRecordingDC : public CDC
{
public:
    // The advance width of a character in device units, for a font.
    using TCharWidthRule = std::function<int(const LOGFONT& font, unsigned char code)>;

    // A surface of width x height device units at the given resolution.
    explicit CRecordingDC(int width = 4096, int height = 4096, int dpiX = 96, int dpiY = 96,
                          bool printing = false);

    const std::vector<TDrawRecord>& GetRecords() const { return *m_records; }
    void ClearRecords() { m_records->clear(); }

    // Replaces the measuring rule. The default: every character is half the font's em wide
    // (at least 1), where the em is |lfHeight| (12 for 0); ascent 4/5 of the em, descent the rest.
    void SetCharWidthRule(TCharWidthRule rule) { m_charWidth = std::move(rule); }
    void SetHasDeviceHandle(bool has) { m_hasHandle = has; }

    bool HasDeviceHandle() const override { return m_hasHandle; }
    bool IsPrinting() const override { return m_printing; }
    int GetDeviceCaps(int index) const override;
    std::unique_ptr<CDC> CreateCompatibleDC() override;
    SIZE GetSurfaceSize() const override;

protected:
    void DeviceLine(POINT from, POINT to) override;
    void DevicePolyline(const std::vector<POINT>& points) override;
    void DeviceBezier(const std::vector<POINT>& points) override;
    void DeviceArc(const RECT& rect, POINT start, POINT end) override;
    void DeviceRectangle(const RECT& rect) override;
    void DeviceEllipse(const RECT& rect) override;
    void DeviceRoundRect(const RECT& rect, int cornerWidth, int cornerHeight) override;
    void DevicePolygon(const std::vector<POINT>& points) override;
    void DeviceFillRects(const std::vector<RECT>& rects, COLORREF color) override;
    void DeviceInvertRect(const RECT& rect) override;
    void DevicePatBlt(const RECT& rect, DWORD rop) override;
    void DeviceText(POINT at, UINT align, std::string_view text, UINT options, const RECT* rect,
                    const int* dx) override;
    void DevicePath(const std::vector<TPathElement>& path, bool stroke, bool fill,
                    bool widened) override;
    bool DeviceBlt(const RECT& target, CDC* source, const RECT& sourceRect, DWORD rop) override;
    bool DeviceScroll(const RECT& scroll, int dx, int dy) override;
    COLORREF DeviceGetPixel(POINT at) const override;
    void DeviceSetPixel(POINT at, COLORREF color) override;
    int DeviceTextWidth(std::string_view text) const override;
    void DeviceTextMetrics(TEXTMETRIC* metrics) const override;

private:
    TDrawRecord& Add(TDrawRecord::EKind kind);

    std::shared_ptr<std::vector<TDrawRecord>> m_records;
    TCharWidthRule m_charWidth;
    int m_width;
    int m_height;
    int m_dpiX;
    int m_dpiY;
    bool m_printing;
    bool m_hasHandle = true;
    bool m_offscreen = false;
};
