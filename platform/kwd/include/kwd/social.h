#pragma once

// Kwd::Social: the device's address books and calendars and their change events, the life
// log, and the social services (SNS gateway, buddies, profiles, privacy).
#include "kwd/social/addressbook.h"
#include "kwd/social/calendarbook.h"
#include "kwd/social/lifelogger.h"
#include "kwd/social/record.h"
#include "kwd/social/recurrence.h"
#include "kwd/social/services/buddy_service.h"
#include "kwd/social/services/privacy_manager.h"
#include "kwd/social/services/profile_service.h"
#include "kwd/social/services/sns_authenticator.h"
#include "kwd/social/services/sns_gateway.h"
