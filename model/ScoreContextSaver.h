#pragma once
// Keeps the score model's current context (ScoreContext.h) for the length of a scope and puts it
// back when the scope ends, also when an exception leaves it.
#include "model/ScoreContext.h"

class CScoreContextSaver
{
public:
    CScoreContextSaver() : m_saved(gScoreContext) {}
    CScoreContextSaver(const CScoreContextSaver&) = delete;
    CScoreContextSaver& operator=(const CScoreContextSaver&) = delete;
    ~CScoreContextSaver() { gScoreContext = m_saved; }

private:
    TScoreContext m_saved;
};
