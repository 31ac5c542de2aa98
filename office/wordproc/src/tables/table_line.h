// The one line object every table border is painted with (a line and its pen), made when
// the program starts; adjusting a border's ends and painting it share it.
#pragma once

#include "wordproc/separator_line.h"
#include "wordproc/pen_obj.h"

struct CTableLine {
    CSeparatorLine line;
    CPenObj pen;
};

CTableLine& SharedTableLine();
