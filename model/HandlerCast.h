#pragma once
// A record's handler seen as one of the handler bases (a head's, a chord's, a curve's...), null
// when the record's class has another handler. Handlers are program-wide objects that never
// change, so the cast is made once per record class on first use and kept in a table: looking a
// handler up afterwards is an index into it.
#include "model/ItemClass.h"
#include "model/KindRegistry.h"
#include "model/ScoreItem.h"

#include <array>
#include <cstdint>

template <class THandler> const THandler* FindHandlerAs(const CScoreItem& item)
{
    using TTable = std::array<const THandler*, kItemClassCount>;
    static const TTable table = [] {
        TTable handlers{};
        for (uint32_t c = 0; c < kItemClassCount; ++c)
            handlers[c] = dynamic_cast<const THandler*>(&GetClassHandler(c));
        return handlers;
    }();
    const uint32_t classWord = item.Header().classWord;
    return table[classWord < kItemClassCount ? classWord : uint32_t(kClassScoreItem)];
}
