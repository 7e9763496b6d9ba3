#pragma once
// Base of the drawing objects a device context selects: pens, brushes, fonts and bitmaps. An
// object is only a description (and, for a bitmap, its pixels); a device context copies what it
// needs when the object is selected, so deleting a selected object never leaves the device
// context drawing with freed memory. Stock objects live for the whole run and are never deleted.
#include "platform/gdi/GdiTypes.h"

enum class EGdiKind
{
    kPen,
    kBrush,
    kFont,
    kBitmap,
    kRegion
};

class CGdiObject
{
public:
    explicit CGdiObject(EGdiKind kind) : m_kind(kind) {}
    virtual ~CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    EGdiKind GetKind() const { return m_kind; }
    // True once the object has been created (and not deleted since).
    bool IsCreated() const { return m_created; }
    bool IsStock() const { return m_stock; }
    // Forgets the description; a stock object refuses.
    virtual bool DeleteObject();

protected:
    void MarkCreated(bool created) { m_created = created; }

private:
    friend CGdiObject* GetStockObject(int index);
    EGdiKind m_kind;
    bool m_created = false;
    bool m_stock = false;
};

// The program-wide stock object of the index (WHITE_BRUSH ... DEFAULT_GUI_FONT), or null for an
// index without one.
CGdiObject* GetStockObject(int index);
