#pragma once

// Kwd::Content: the device's audio content, its metadata and its search.
#include "kwd/content/content.h"
