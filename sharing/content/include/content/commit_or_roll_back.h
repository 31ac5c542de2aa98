#pragma once

#include "kwd/io/database.h"
#include "kwd/result.h"

namespace Vexel {

// Commits the open transaction of `db`. A commit can be refused (another reader holds the
// database) with the transaction left open, the database locked and every later write
// failing: such a transaction is rolled back, so that the former rows stay and the next
// write can begin. The commit's result either way.
Kwd::result CommitOrRollBack(Kwd::Io::Database& db);

}  // namespace Vexel
