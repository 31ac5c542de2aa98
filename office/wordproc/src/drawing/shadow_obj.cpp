// A drawing object's shadow.
#include "wordproc/drawing/shadow_obj.h"
