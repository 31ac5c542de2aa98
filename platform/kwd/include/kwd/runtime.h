#pragma once

// Kwd::Base::Runtime: timers, threads, the re-entrant mutex and the semaphore.
#include "kwd/runtime/mutex.h"
#include "kwd/runtime/semaphore.h"
#include "kwd/runtime/thread.h"
#include "kwd/runtime/timer.h"
