#pragma once
// What the Modify Notes dialog remembers between uses: the operation and target last chosen and,
// for every pair of them, a value and a sign; for a duration the value is quarters and the
// ticks part is kept per operation. Until the dialog first opens everything is 0; it then sets
// the starting values once.
#include <cstdint>

struct TModifyMemory
{
    static constexpr int kOperations = 6; // Set, Scale, Add Amount, Max Limit, Min Limit, Legato
    static constexpr int kTargets = 3;    // Duration, Key Velocity, Release Velocity
    enum : int16_t
    {
        kSet,
        kScale,
        kAdd,
        kMaxLimit,
        kMinLimit,
        kLegato
    };
    enum : int16_t
    {
        kDuration,
        kKeyVelocity,
        kReleaseVelocity
    };

    int16_t operation = 0;
    int16_t target = 0;
    int16_t value[kTargets][kOperations] = {};
    int16_t units[kOperations] = {};
    int16_t sign[kTargets][kOperations] = {};

    // The starting values, set once (while the Scale value of a duration is still 0).
    void SetDefaults();
    // A duration counted in quarters and ticks (Set, Add Amount and the limits).
    static bool InQuarters(int operation, int target)
    {
        return target == kDuration && operation != kScale && operation != kLegato;
    }
    // The amount of the current pair: ticks for a duration in quarters, else the value; negative
    // when the pair's sign is set.
    int32_t Amount() const;
};

extern TModifyMemory gModifyMemory;
