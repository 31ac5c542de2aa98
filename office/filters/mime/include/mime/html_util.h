// The HTML filter's text helpers, declared beside the tag tables they go with.
#pragma once

#include "wordproc/html_util.h"
