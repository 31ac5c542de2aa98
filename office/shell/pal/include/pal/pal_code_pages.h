// The engine's code-page calls (common/porting.h) on the language object, made by class id
// for each call, and its window handle from the middleware's globals.
#pragma once

namespace pal {

// The engine's code-page calls go to the language object from now on (its classes are
// registered with the class factory on the way).
void UseLanguageCodePages();

}  // namespace pal
