#pragma once
// The root of every score item record, and the owner of the shared update rectangle: the part of
// a page being repainted (page drawing coordinates). A page sets it before it repaints; systems
// and bars skip what lies outside it.
//
// CBaseItem and every class derived from it is a view: the address of a record, without data
// members or virtual functions of its own (ItemRecord.h describes the pattern). Views are never
// constructed, copied or assigned; records are made by the kind registry inside byte blocks.
#include "platform/gdi/GdiTypes.h"

class CBaseItem
{
public:
    CBaseItem() = delete;
    CBaseItem(const CBaseItem&) = delete;
    CBaseItem& operator=(const CBaseItem&) = delete;

    // The one virtual operation of the root: stores the shared update rectangle.
    void SetUpdateRect(const RECT& rect);
    // The address of the shared update rectangle.
    static RECT* GetUpdateRect();

    // The record's bytes.
    unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(this); }
    const unsigned char* Bytes() const { return reinterpret_cast<const unsigned char*>(this); }
};
