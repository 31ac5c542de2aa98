#pragma once

#include "kwd/base/string.h"

// Typed values in the running application's registry, which the platform keeps with the
// application. Without an application, GetRegValue gives the default and SetRegValue false.
namespace Util {

// The key's value; a missing key is added with the default and the registry saved.
int GetRegValue(const Kwd::Base::String& key, int defaultValue);
double GetRegValue(const Kwd::Base::String& key, double defaultValue);
Kwd::Base::String GetRegValue(const Kwd::Base::String& key, const Kwd::Base::String& defaultValue);
// Sets or adds the value and saves the registry; whether the save succeeded.
bool SetRegValue(const Kwd::Base::String& key, int value);
bool SetRegValue(const Kwd::Base::String& key, double value);
bool SetRegValue(const Kwd::Base::String& key, const Kwd::Base::String& value);

}  // namespace Util
