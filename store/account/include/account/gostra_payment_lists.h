#pragma once

#include <vector>

#include "kwd/base/string.h"

// The list texts the store server sends with payments.

// Pieces between each `separator`, empty ones kept in place ("a;;b" is three).
std::vector<Kwd::Base::String> GostraSplitKeepingEmpty(const Kwd::Base::String& text, wchar_t separator);
// The entries of a provider list or of balance information: separated by ";", tab, line
// feed, carriage return or form feed; empty entries dropped.
std::vector<Kwd::Base::String> GostraListEntries(const Kwd::Base::String& text);
// The fields of one entry, separated by "@" (tab, line feed, carriage return and form feed
// too), in place: field i of "a@@c" is "" for i 1, and a field past the end reads "".
std::vector<Kwd::Base::String> GostraEntryFields(const Kwd::Base::String& entry);
Kwd::Base::String GostraFieldAt(const std::vector<Kwd::Base::String>& fields, std::size_t index);
// A price or balance text as a number; false when it is not one whole.
bool GostraParseAmount(const Kwd::Base::String& text, double& value);
