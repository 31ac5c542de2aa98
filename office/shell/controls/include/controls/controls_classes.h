// The controls the class factory makes by id, a new one each time: the button (4126), the
// check box (4127), the radio button (4128), the edit box (4129), the combo box (4130), the
// list (4131), the message box (4132), the static text (4135) and the spin box (4136); and the
// autofill store (4142, the one instance) and its items (4143).
#pragma once

namespace controls {

// Registers them with the class factory; calling it again changes nothing.
void RegisterClasses();

}  // namespace controls
