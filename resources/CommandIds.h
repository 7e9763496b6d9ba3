#pragma once
// The program's command ids (the menus, accelerators, palettes and tool bars of this folder name
// them by number) and the notification codes that travel the command route or a view's update
// hint. Each id has one name here, whichever library sends or receives it; a range's bounds are
// written with the names of its first and last command. Ranges are inclusive.

constexpr int kCmdFirstPage = 165;
constexpr int kCmdLastPage = 166;

// ---- the palettes' buttons: a hundred commands each, 1000 (Notes) to 2499 (Expressions) --------
constexpr int kCmdDurationFirst = 1000; // 1000 + note value index 0-8
constexpr int kCmdDurationLast = 1008;
constexpr int kCmdGraceNote = 1020;
constexpr int kCmdSharp = 1022;
constexpr int kCmdFlat = 1023;
constexpr int kCmdNatural = 1024;
constexpr int kCmdTuplet = 1106;
constexpr int kCmdMarcato = 1300;
constexpr int kCmdStaccato = 1309;
constexpr int kCmdTenuto = 1310;
constexpr int kCmdNudgeLeft = 1530;
constexpr int kCmdNudgeRight = 1531;
constexpr int kCmdNudgeUp = 1532;
constexpr int kCmdNudgeDown = 1533;
constexpr int kCmdFirstClef = 2100; // 2100-2108 the clefs
constexpr int kCmdLastClef = 2108;
constexpr int kCmdBarlineStandard = 2300;
constexpr int kCmdBarlineDouble = 2301;
constexpr int kCmdBarlineStartRepeat = 2302;
constexpr int kCmdBarlineEndRepeat = 2303;
constexpr int kCmdBarlineFinal = 2304;
constexpr int kCmdBarlineDashed = 2305; // the last barline with a palette button
constexpr int kCmdBarlineLast = 2308;   // 2306-2308 change nothing
constexpr int kCmdBarlineFirst = kCmdBarlineStandard;
constexpr int kCmdPaletteFirst = kCmdDurationFirst;
constexpr int kCmdPaletteLast = 2499;

// ---- the transport ------------------------------------------------------------------------------
constexpr int kCmdRecord = 2500; // also the undo name of a recorded take
constexpr int kCmdStop = 2501;
constexpr int kCmdPlay = 2502;
constexpr int kCmdPause = 2503;
constexpr int kCmdPlayFromStart = 2504;
// The record light: the tape deck tells the transport bar.
constexpr int kCmdRecordLightOn = 2510;
constexpr int kCmdRecordLightOff = 2511;
constexpr int kCmdRecordLightToggle = 2512;
// The application hears it when a track's output port was chosen.
constexpr int kCmdTrackPortChosen = 2550;

// ---- the text editor's style bar ----------------------------------------------------------------
constexpr int kCmdBold = 2600;
constexpr int kCmdItalic = 2601;
constexpr int kCmdUnderline = 2602;
constexpr int kCmdAlignLeft = 2605;
constexpr int kCmdAlignCenter = 2606;
constexpr int kCmdAlignRight = 2607;
constexpr int kCmdOpaque = 2608;
constexpr int kCmdTextStyleFirst = kCmdBold;
constexpr int kCmdTextStyleLast = kCmdOpaque;

// ---- the palettes' and the page's editing commands ----------------------------------------------
constexpr int kCmdAddAccidental = 4000; // the Notes palette's current accidental
constexpr int kCmdAddDot = 4004;
constexpr int kCmdAddMark = 4007;
// Editing an item the cursor's click opened.
constexpr int kCmdBarNumbers = 4100;
constexpr int kCmdEditBarre = 4101; // "Barre Settings"
constexpr int kCmdEditDynamic = 4103;
constexpr int kCmdEditEnding = 4104; // dialog "Set Ending"
constexpr int kCmdEditExpression = 4105;
constexpr int kCmdHarpPedals = 4106;
constexpr int kCmdJumpSetting = 4107;   // dialog "Set Codas, Segnos, etc."
constexpr int kCmdEditMultiRest = 4108; // "Edit Multi-Rest"
constexpr int kCmdOttava = 4109;
constexpr int kCmdRepeatSetting = 4110; // dialog "Repeat Setting"
constexpr int kCmdSymbol = 4111;
constexpr int kCmdEditGuitarFrame = 4114;
constexpr int kCmdEditHairpin = 4115;
constexpr int kCmdBeamGroupFirst = 4120; // 4120-4127 beam groups of 1 to 8
// The page's clicks: deleting and erasing.
constexpr int kCmdDeleteAccidental = 4200;
constexpr int kCmdDeleteMeasurePart = 4201;
constexpr int kCmdDeleteBracket = 4202;
constexpr int kCmdDeleteEnding = 4203;
constexpr int kCmdDeletePageText = 4205;
constexpr int kCmdDeleteTrackRequest = 4206; // the track name's Delete Track
constexpr int kCmdEraseItem = 4207;
constexpr int kCmdBreakBarline = 4300;
constexpr int kCmdInsertTrackRequest = 4312; // a track of the tool box's type
constexpr int kCmdScaleItem = 4313;
constexpr int kCmdScaleStaff = 4334;
constexpr int kCmdParentheses = 4322;
constexpr int kCmdBrace = 4323;
constexpr int kCmdBracket = 4324;
constexpr int kCmdSetNoteHead = 4903;
constexpr int kCmdSetTabHead = 4904;
constexpr int kCmdAllVoices = 4906;
constexpr int kCmdNotesToRests = 4908;
constexpr int kCmdNotesToTuplet = 4909;
constexpr int kCmdOctaveUp = 4912;
constexpr int kCmdOctaveDown = 4913;

// ---- notifications: sent as commands to the document, the application or a window, or as a
// view's update hint ----------------------------------------------------------------------------
constexpr int kCmdResetAfterPlayback = 4307; // the cursor's item and the guides go
constexpr int kCmdArrowCursor = 4308;
constexpr int kCmdThruToVoices = 4309; // the thru output changed: the voices follow it
constexpr int kCmdPlayMarkerOff = 4315;
constexpr int kCmdTrackOutputChanged = 4316; // a track's routing: the track list's rows redraw
constexpr int kCmdCursorMoved = 4317;        // by a click: step input follows
constexpr int kCmdQuantizeChanged = 4318;
constexpr int kCmdBarCountChanged = 4319; // bars added or taken away: the layout is redrawn
constexpr int kCmdRefreshHover = 4320;    // the tool changed
constexpr int kCmdTracksChanged = 4321;   // tracks, their mute and solo
constexpr int kCmdNextPage = 4327;
constexpr int kCmdPrevPage = 4328;
constexpr int kCmdSelectionChanged = 4330;
constexpr int kCmdNotesChanged = 4331;
constexpr int kCmdScoreChanged = 4332; // everything may have changed: rebuild from the score
constexpr int kCmdSelectTrack = 4333;
constexpr int kCmdThruChanged = 4336;
constexpr int kCmdThruFollowsTrack = 4337; // the current track or voice changed

// ---- the menus ----------------------------------------------------------------------------------
constexpr int kCmdRevert = 32800;
constexpr int kCmdLoadLibrary = 32801;
constexpr int kCmdExportMidi = 32802;
constexpr int kCmdExtractParts = 32803;
constexpr int kCmdFileImport = 32804;
constexpr int kCmdChordSymbols = 32811;
constexpr int kCmdMerge = 32872;
constexpr int kCmdMakeInvisible = 32873;
constexpr int kCmdMakeVisible = 32874;
constexpr int kCmdMidiData = 32875;
constexpr int kCmdDisablePlayback = 32876;
constexpr int kCmdEnablePlayback = 32877;
// The Page menu.
constexpr int kCmdInsertPage = 33000;
constexpr int kCmdDeletePage = 33001;
constexpr int kCmdIncreaseSystems = 33004;
constexpr int kCmdDecreaseSystems = 33005;
constexpr int kCmdHideShowStaves = 33006;
constexpr int kCmdInsertTrack = 33007; // "Insert Track...": the dialog first
constexpr int kCmdDeleteTrack = 33008;
constexpr int kCmdSetupTrack = 33009; // also the undo name of a track's changed setup
constexpr int kCmdRedrawPage = 33012;
constexpr int kCmdAllotment = 33013;
constexpr int kCmdFontMap = 33014;
constexpr int kCmdTitlePage = 33015;
constexpr int kCmdEngraverSettings = 33016;
constexpr int kCmdPageFirst = kCmdInsertPage;
constexpr int kCmdPageLast = kCmdEngraverSettings;
// The graphic window's tools.
constexpr int kCmdSelectTool = 33192;
constexpr int kCmdDrawTool = 33193;
constexpr int kCmdLineTool = 33194;
constexpr int kCmdEraseTool = 33195;
constexpr int kCmdScrubTool = 33196;
constexpr int kCmdSnapToGrid = 33197;
// The score's context menu.
constexpr int kCmdInvisibleBarline = 33224;
constexpr int kCmdAppendMeasure = 33225;
constexpr int kCmdInsertMeasureBefore = 33227;
// The Measure menu.
constexpr int kCmdInsertMeasure = 34000;
constexpr int kCmdDeleteMeasure = 34001;
constexpr int kCmdSetKey = 34004;   // "Set Key Signature"
constexpr int kCmdSetMeter = 34005; // "Set Time Signature"
constexpr int kCmdSetTempo = 34006;
constexpr int kCmdJustify = 34012;
constexpr int kCmdMeasureFirst = kCmdInsertMeasure;
constexpr int kCmdMeasureLast = kCmdJustify;
// The Notes menu.
constexpr int kCmdTranspose = 35000;
constexpr int kCmdModifyNotes = 35001; // also the undo name of notes changed with the mouse
constexpr int kCmdBeamByMeter = 35200;
constexpr int kCmdBeamManually = 35201; // its undo name "Beam"
constexpr int kCmdTremoloEighths = 35202;
constexpr int kCmdTremoloSixtyFourths = 35205;
constexpr int kCmdVoiceFirst = 35900; // 35900-35907 Set to Voice 1-8
constexpr int kCmdVoiceLast = 35907;
constexpr int kCmdNotesFirst = kCmdTranspose;
constexpr int kCmdNotesLast = kCmdVoiceLast;
// The Show menu.
constexpr int kCmdViewFirst = 36000;
constexpr int kCmdBeatChart = 36001;
constexpr int kCmdHandles = 36002;
constexpr int kCmdMargin = 36003;
constexpr int kCmdRulers = 36004;
constexpr int kCmdInvisibles = 36005;
constexpr int kCmdIncorrectRhythms = 36006;
constexpr int kCmdRangeErrors = 36007;
constexpr int kCmdTracksTransposed = 36008;
constexpr int kCmdFilledRests = 36009;
constexpr int kCmdSystemSeparations = 36010;
constexpr int kCmdChordPositions = 36011;
constexpr int kCmdLyricPositions = 36012;
constexpr int kCmdSlashPositions = 36013;
constexpr int kCmdBeatChartEveryBar = 36014; // Alt+? only: the beat chart of every bar
constexpr int kCmdVoiceColours = 36015;
constexpr int kCmdViewLast = kCmdVoiceColours;
// The Options menu.
constexpr int kCmdAutoBeam = 36100;     // "Automatically beam all notes"
constexpr int kCmdAutoPosition = 36101; // "Automatically space new notes"
constexpr int kCmdAutoTranscribe = 36102;
constexpr int kCmdKeyboardThru = 36103;
constexpr int kCmdHoldTiming = 36104; // "Hold timing constant as notes are added and deleted"
constexpr int kCmdClickInRecord = 36201;
constexpr int kCmdClickInPlay = 36202;
constexpr int kCmdClickCountOffOnly = 36203;
constexpr int kCmdMetronomeSound = 36204;
constexpr int kCmdPlayStyleFirst = 36300; // 36300-36304
constexpr int kCmdAsRecorded = 36301;
constexpr int kCmdInSwing = 36302;
constexpr int kCmdAsWritten = 36303;
constexpr int kCmdRepeats = 36304;
constexpr int kCmdPlayStyleLast = kCmdRepeats;
constexpr int kCmdRecordOptions = 36400;
constexpr int kCmdMidiDevices = 36401;
constexpr int kCmdInstruments = 36402;
constexpr int kCmdPreferences = 36601;
// The Window menu.
constexpr int kCmdDebugBar = 4400; // the debugging bar: no menu item, an accelerator only
constexpr int kCmdTransportBar = 37000;
constexpr int kCmdTracksWindow = 37001;
constexpr int kCmdGraphicWindow = 37002;
constexpr int kCmdChordsWindow = 37003;
constexpr int kCmdLyricsWindow = 37004;
constexpr int kCmdStepInput = 37005;
constexpr int kCmdMainToolBar = 37010;
constexpr int kCmdStandardToolBar = 37011;
// The View menu's zoom and page modes.
constexpr int kCmdZoom250 = 38000;
constexpr int kCmdZoom200 = 38001;
constexpr int kCmdZoom150 = 38002;
constexpr int kCmdZoom100 = 38003;
constexpr int kCmdSinglePage = 38004;
constexpr int kCmdHorizontalPages = 38005;
constexpr int kCmdVerticalPages = 38006;
constexpr int kCmdZoomIn = 38007;
constexpr int kCmdZoomOut = 38008;
constexpr int kCmdFitInWindow = 38009;
constexpr int kCmdZoom70 = 38010;
constexpr int kCmdZoom50 = 38011;
constexpr int kCmdViewPercent = 38012; // "X%...": the View Percentage dialog
constexpr int kCmdZoom75 = 38013;
constexpr int kCmdZoomFirst = kCmdZoom250;
constexpr int kCmdZoomLast = kCmdZoom75;
// The File and Edit menus.
constexpr int kCmdFileNew = 57600;
constexpr int kCmdFileOpen = 57601;
constexpr int kCmdFileClose = 57602;
constexpr int kCmdFileSave = 57603;
constexpr int kCmdFileSaveAs = 57604;
constexpr int kCmdPageSetup = 57606;
constexpr int kCmdPrint = 57607;
constexpr int kCmdPrintDirect = 57608;
constexpr int kCmdPrintPreview = 57609;
constexpr int kCmdClear = 57632; // also the undo name of a step back in step input
constexpr int kCmdCopy = 57634;
constexpr int kCmdCut = 57635;
constexpr int kCmdPaste = 57637;
constexpr int kCmdPasteSpecial = 57639;
constexpr int kCmdSelectAll = 57642;
constexpr int kCmdUndo = 57643;
constexpr int kCmdRedo = 57644;
// The Window menu's arrangements, and the Help and File menus' last commands.
constexpr int kCmdArrangeIcons = 57649;
constexpr int kCmdCascade = 57650;
constexpr int kCmdTileHorizontally = 57651;
constexpr int kCmdTileVertically = 57652;
constexpr int kCmdAppAbout = 57664;
constexpr int kCmdAppExit = 57665;
constexpr int kCmdHelpFinder = 57667;  // Help > Contents
constexpr int kCmdContextHelp = 57669; // help on what the next click meets
constexpr int kCmdHelp = 57670;        // F1 and the dialogs' Help buttons
constexpr int kCmdDefaultHelp = 57671;
// The status bar; its window has the same id.
constexpr int kCmdStatusBar = 59393;

// ---- the graphic window's own commands and update hints ----------------------------------------
constexpr int kCmdRollScaleUp = 101;   // shorter note rows
constexpr int kCmdRollScaleDown = 102; // taller note rows
constexpr int kCmdRollZoomIn = 103;
constexpr int kCmdRollZoomOut = 104;
constexpr int kCmdPianoRoll = 106;
constexpr int kCmdChooseGrid = 107;
constexpr int kHintCursorTime = 32000;
constexpr int kHintCurrentTrack = 32002;
constexpr int kHintPreferencesChanged = 32003; // the piano keyboard is drawn again
