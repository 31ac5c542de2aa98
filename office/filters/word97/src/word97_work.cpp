#include "word97/word97_work.h"

namespace w97 {

WorkCounts& Work()
{
    static WorkCounts counts;
    return counts;
}

}  // namespace w97
