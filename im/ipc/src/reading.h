// Small helpers the response and event readers share.
#pragma once

#include <string>

#include "ipc/yx_parser.h"

namespace Yx::ADAPTER::Reading {

// The expression selecting the i-th (from 0) of the nodes `expression` selects.
inline std::string Nth(const std::string& expression, int i) { return expression + "[" + std::to_string(i + 1) + "]"; }

// Runs the reads in order, stopping at the first that fails; its result.
template <typename... Reads>
int InOrder(Reads... reads)
{
    int r = 0;
    ((r = r == 0 ? reads() : r), ...);
    return r;
}

// The reader of an answer that carries no data.
inline int NoData(yxParser*, yxPacket* p)
{
    p->ipc_data = nullptr;
    return 0;
}

}  // namespace Yx::ADAPTER::Reading
