// The controls the class factory makes by id: the check box (4127), the radio button (4128),
// a new one each time, and the autofill store (4142, the one instance).
#pragma once

namespace controls {

// Registers them with the class factory; calling it again changes nothing.
void RegisterClasses();

}  // namespace controls
