// What the file appenders ask of a configuration parameter.
#pragma once

#include "yx/base/logger.h"
#include "yx/base/hash.h"

namespace yx::appender {

// Whether the parameter's "name" attribute is the given name, regardless of case.
inline bool named(YxConfigurationProvider* param, const char16_t* name)
{
    const char16_t* own = param->getAttribute(u"name");
    return own && qxv_wcsicmp(own, name) == 0;
}

}  // namespace yx::appender
