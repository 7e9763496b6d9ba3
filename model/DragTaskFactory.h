#pragma once
// IDragTaskFactory: how items reach the drag tasks, which belong to the editing subsystem. An item
// asks for the kind of task its hit calls for; editing installs the factory that builds them
// (SetDragTaskFactory). Without one no task is made, as when memory runs out, so the score model
// and notation work on their own (headless tools, tests).
class CDragTask;

// The drag tasks items make.
enum class EDragTaskKind
{
    kPlain,      // CDragTask: the item's own drag operations decide
    kNote,       // CDragNote: a note's head in time or pitch
    kAccidental, // CDragAcc: a head's accidental sideways
    kStem,       // CDragStem: a note's stem length and direction
    kMark,       // CDragMark: an attached mark of a note or rest
    kBeam,       // CDragBeam: a beam's ends and slope
    kPedal,      // CDragPedal: a pedal line's points
    kEnding,     // CDragEnding: a repeat ending's end across bars
    kBeatChart,  // CDragBeatChart: a beat column of a bar's chart
};

class IDragTaskFactory
{
public:
    virtual ~IDragTaskFactory() = default;
    // A new task of the kind; null when none can be made.
    virtual CDragTask* CreateDragTask(EDragTaskKind /*kind*/) { return nullptr; }
};

// The installed factory, or the built-in one that makes nothing.
IDragTaskFactory& GetDragTaskFactory();
// Installs a factory (null: the built-in one); the caller keeps it alive while installed.
void SetDragTaskFactory(IDragTaskFactory* factory);
