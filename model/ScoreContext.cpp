/*
 * Defines the one shared instance of each context, drag-offset and hit-test global.
 */
#include "model/ScoreContext.h"

TScoreContext gScoreContext;
TItemDragOffsets gItemDragOffsets;
int16_t gHitPart = 0;
int16_t gHitPartCode = 0;
CScoreItem* gHitItem = nullptr;
CTrkBar* gHitTrkBar = nullptr;
CBar* gHitBar = nullptr;
