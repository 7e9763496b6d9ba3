#pragma once
// The root of the program's own object classes that are owned and deleted through a base pointer
// (the editing tasks): it carries only the virtual destructor.
class CObject
{
public:
    CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
    virtual ~CObject() = default;
};
