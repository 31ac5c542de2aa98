#pragma once

#include "kwd/media/image.h"
