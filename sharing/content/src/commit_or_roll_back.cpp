#include "content/commit_or_roll_back.h"

namespace Vexel {

Kwd::result CommitOrRollBack(Kwd::Io::Database& db)
{
    const Kwd::result r = db.CommitTransaction();
    if (IsFailed(r)) {
        db.RollbackTransaction();
    }
    return r;
}

}  // namespace Vexel
