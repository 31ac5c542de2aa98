#include "new_refusal_fixture.h"

#include "new_failure_fixture.h"

// One replacement of the program's operator new serves both fixtures: the refusal counts
// through new_failure's.
namespace alloc_testing {

ArrayAllocationRefusal::ArrayAllocationRefusal(int64_t which) { new_failure::FailNthNew(static_cast<long>(which) + 1); }

ArrayAllocationRefusal::~ArrayAllocationRefusal() { new_failure::FailNthNew(0); }

bool ArrayAllocationRefusal::Refused() const { return new_failure::Failed(); }

}  // namespace alloc_testing
