/*
 * Turns a bank select method into its label; a number outside 0 to 3 reads as method 0.
 */
#include "InstrMgr/NodeBankSelMethod.h"

#include "InstrMgr/NameKind.h"

std::string CNodeBankSelMethod::MethodName(int method)
{
    // Indexed by method; the ids of methods 1 and 2 are not in numeric order.
    static const int kMethodNames[] = {28003, 28005, 28004, 28006};
    return InstrString(kMethodNames[method >= 0 && method <= 3 ? method : 0]);
}
