#pragma once

// Kwd::Social: the device's address books and calendars, and their change events.
#include "kwd/social/addressbook.h"
#include "kwd/social/calendarbook.h"
#include "kwd/social/record.h"
