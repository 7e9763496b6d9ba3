#pragma once
// The score model's program-wide current context: while a bar is processed, drawn or hit-tested,
// these name the current track-bar, track, bar and staff (set by CTrkBar::MakeCurrent) and the
// current system, page, score and document (set by the bar). Item operations read them instead
// of carrying pointers. They are used on the main thread only; save and restore them with
// CScoreContextSaver around any pass that makes something else current.
#include "model/ItemRecord.h"

class CTrkBar;
class CTrack;
class CBar;
class CStaff;
class CLine;
class CPage;
class CScore;
class CZinDoc;
class CScoreItem;

struct TScoreContext
{
    CTrkBar* trkBar = nullptr;
    CTrack* track = nullptr;
    CBar* bar = nullptr;
    CStaff* staff = nullptr;
    CLine* line = nullptr; // the current system
    CPage* page = nullptr;
    CScore* score = nullptr;
    CZinDoc* document = nullptr;
    int zoom = 100;              // the current document's zoom in percent; set with the document
    bool showInvisibles = false; // the current document's show-invisibles switch
    bool showHandles = false;    // the current document draws item handles (endings, lines)

    // Names no track-bar, track, bar, staff, system or page any more (their score went, or
    // another became current); the score, document and switches stay.
    void ForgetRecords()
    {
        trkBar = nullptr;
        track = nullptr;
        bar = nullptr;
        staff = nullptr;
        line = nullptr;
        page = nullptr;
    }
};

extern TScoreContext gScoreContext;

// The two drag offsets an item's drag starts from (reset by CScoreItem::BeginDrag).
struct TItemDragOffsets
{
    int16_t horizontal = 0;
    int16_t vertical = 0;
};

extern TItemDragOffsets gItemDragOffsets;

// The part of an item that the last hit test found (-32767 the body, small numbers a head, mark,
// end or handle, -2 a stem).
extern int16_t gHitPart;
// The kind of part the last hit test found, beside gHitPart: 903 a note head or rest, 906 an
// attached mark, 921 an accidental.
extern int16_t gHitPartCode;
// The objects of the last hit test beside gHitPart and gHitPartCode: the item hit (an item, a
// bar or a staff), the track-bar it lies in and the bar that was tested.
extern CScoreItem* gHitItem;
extern CTrkBar* gHitTrkBar;
extern CBar* gHitBar;
