#pragma once
// The guitar palette's bend and barre tool (codes 232 and 233, the palette's sub index in
// gEntryMode choosing the bend or barre type): the mark starts at the press, set up from the
// cursor, and the drag pulls its last point. A "Barre at Fret Number" is drawn along the staff
// only (the drag is locked to the horizontal); a vibrato takes the palette's wavy-line variant.
#include "editing/tools/EditTool.h"

class CBend;

class CBendTool : public CEditTool
{
public:
    void CreateItem() override;

private:
    CBend* m_created = nullptr; // the bend or barre in the scratch buffer
};
