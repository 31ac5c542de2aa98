#include "ftl/testing/stl_counters.h"

#include "VLX_STL_Internal.h"

namespace ftl_testing {

static_assert(uint32_t(StlCause::Count) == STL_NUM_CAUSES);
static_assert(uint32_t(StlCause::User) == STL_CAUSE_USER && uint32_t(StlCause::Compaction) == STL_CAUSE_COMPACT &&
              uint32_t(StlCause::WearLevelling) == STL_CAUSE_WL && uint32_t(StlCause::Meta) == STL_CAUSE_META);

StlCounters stl_counters(uint32_t nClst)
{
    StlCounters counters{};
    const STLClstObj* c = VLX_STL_GetClstObj(nClst);
    if (!c)
        return counters;
    for (uint32_t cause = 0; cause < STL_NUM_CAUSES; ++cause)
        counters.pages_programmed[cause] = c->stStats.anPgsProgrammed[cause];
    counters.erases = c->stStats.nErases;
    counters.pages_read = c->stStats.nPgsRead;
    return counters;
}

}  // namespace ftl_testing
