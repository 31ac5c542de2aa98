#pragma once

// Kwd::Uix: touch feedback and the motion detector.
#include "kwd/uix/motion.h"
#include "kwd/uix/touch_effect.h"
