// The layer's classes that the class factory makes by id: the applet (4105), the window
// (4106), the drawing context (4107), the font object (4110) and the image (4111), a new one
// each time, and the language object (4124, the one instance), the network manager (4114, the
// one instance) and the socket (4116, a new one each time).
#pragma once

#include "common/component.h"

namespace pal {

constexpr ECLSID kLanguageClassId = 4124;

// Registers them with the class factory; calling it again changes nothing.
void RegisterClasses();

}  // namespace pal
