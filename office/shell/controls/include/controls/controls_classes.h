// The controls the class factory makes by id: the button (4126), the check box (4127), the radio button (4128)
// the static text (4135), the spin box (4136) and the message box (4132), a new one
// each time, the autofill store (4142, the one
// instance) and its items (4143).
#pragma once

namespace controls {

// Registers them with the class factory; calling it again changes nothing.
void RegisterClasses();

}  // namespace controls
