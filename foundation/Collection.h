#pragma once
// The root of the collections: destroying a collection frees its own storage, never what its
// elements point to.
class CCollection
{
public:
    CCollection() = default;
    CCollection(const CCollection&) = delete;
    CCollection& operator=(const CCollection&) = delete;
    virtual ~CCollection() = default;
};
