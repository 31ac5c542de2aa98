#pragma once

#include "kwd/result.h"

// The store's badge counts the updates it offers; asking for one update lowers it by one,
// never below zero, and only while the store itself is installed (its id is a setting, else
// the running app's own). A failure is logged and returned.
Kwd::result GostraLowerStoreUpdateBadge();
