#pragma once
// The class numbers of the score item records. The first four bytes of every record in memory (its
// class word) hold one of these numbers; the kind registry (KindRegistry.h) maps a kind to its
// class and a class to the handler that gives the record its behaviour. Only classes that records
// can actually be bound to have a number; abstract bases (a head base, a curve base) have a
// handler class but no number. Numbers are never stored in files, so new classes may be added
// anywhere before kItemClassCount.
#include <cstdint>

enum EItemClass : uint32_t {
    kClassNone = 0, // a record that was never bound (it behaves as a plain score item)
    kClassScoreItem,
    kClassBarItem,
    kClassArrayItem,
    kClassPage,
    kClassLine,
    kClassStaff,
    kClassTrack,
    kClassTrkBar,
    kClassBar,
    kClassBeatChart,
    kClassBarNumber,
    kClassPageText,
    kClassLyricLine,
    kClassSuffix,
    kClassBeam,
    kClassChord,
    kClassClef,
    kClassCresc,
    kClassDynamic,
    kClassGlissando,
    kClassSymbol,
    kClassKeySig,
    kClassLyric,
    kClassOttava,
    kClassPict,
    kClassSlur,
    kClassTempo,
    kClassText,
    kClassTie,
    kClassTuplet,
    kClassBend,
    kClassBarre,
    kClassPedal,
    kClassGroup,
    kClassExpression,
    kClassHarpPed,
    kClassMultiRest,
    kClassGuitarFrame,
    kClassJumper,
    kClassTextJumper,
    kClassEnding,
    kClassGraphic,
    kClassGrRect,
    kClassGrRndRect,
    kClassGrOval,
    kClassGrLine,
    kClassGrCurve,
    kClassRawNote,
    kClassRest,
    kClassNote,
    kClassData,
    kItemClassCount
};
