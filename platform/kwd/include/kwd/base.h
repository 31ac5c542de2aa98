#pragma once

// Kwd::Base: strings, buffers, time values, numbers, collections and utilities.
#include "kwd/base/byte_buffer.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/base/collection/hash_map.h"
#include "kwd/base/collection/linked_list.h"
#include "kwd/base/collection/templates.h"
#include "kwd/base/date_time.h"
#include "kwd/base/numbers.h"
#include "kwd/base/object.h"
#include "kwd/base/string.h"
#include "kwd/base/utility/string_util.h"
#include "kwd/log.h"
#include "kwd/memory.h"
#include "kwd/result.h"
