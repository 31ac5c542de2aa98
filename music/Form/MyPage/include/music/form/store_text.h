#pragma once

#include <initializer_list>

#include "kwd/base/string.h"

// Messages of the store forms made of the app's string texts. The texts carry printf-style
// conversions, but no text is ever handed to a formatting call: each conversion is replaced by
// the next argument as it stands, so that a text or a price from the service cannot read
// arguments that are not there.
namespace StoreText {

// The parts joined: a part that starts with "STR_" is the text of that id, any other is taken
// as it stands.
Kwd::Base::String Join(std::initializer_list<const wchar_t*> parts);
// Each "%d", "%s" or "%ls" of `format` replaced in order by the next argument ("%%" is "%");
// conversions beyond the arguments stay as they are. Cut to `limit` characters.
Kwd::Base::String Fill(const Kwd::Base::String& format, std::initializer_list<Kwd::Base::String> arguments, int limit);
Kwd::Base::String Number(int value);

}  // namespace StoreText
