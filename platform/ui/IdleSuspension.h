#pragma once
// While one is held, the application's idle passes do not run: a long operation that lets window
// events through (the progress dialog's steps) must not have idle work (caret, hover, window
// titles) touch what it is still building. Suspensions nest; the user-interface thread alone
// holds them.
class CIdleSuspension
{
public:
    CIdleSuspension();
    ~CIdleSuspension();
    CIdleSuspension(const CIdleSuspension&) = delete;
    CIdleSuspension& operator=(const CIdleSuspension&) = delete;

    static bool IsActive();
};
