#pragma once

// Kwd::Uix: touch feedback, the motion detector and speech.
#include "kwd/uix/motion.h"
#include "kwd/uix/text_to_speech.h"
#include "kwd/uix/touch_effect.h"
