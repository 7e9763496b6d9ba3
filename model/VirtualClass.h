#pragma once
// The root of the program's array classes: it carries only the table of virtual operations.
class CVirtualClass
{
public:
    virtual ~CVirtualClass() = default;
    // Does nothing; the first slot of every array class's table.
    virtual void Placeholder() {}
};
