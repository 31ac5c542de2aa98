#pragma once

#include "kwd/graphics/bitmap.h"
#include "kwd/graphics/canvas.h"
#include "kwd/graphics/enriched_text.h"
#include "kwd/graphics/font.h"
#include "kwd/graphics/geometry.h"
