// What a C library format asks of its arguments, for the formats the porting API hands on to
// the C library's printf family.
#pragma once

namespace porting {

// True when a conversion of `format` stores through its argument ("%n" in any of its forms:
// "%hhn", "%1$n", "%-5ln", ...): the porting API refuses such a format whole, as the wide
// print does, since a format that reaches it with a "%n" writes where its argument points.
bool StoresThroughArgument(const char* format);

}  // namespace porting
