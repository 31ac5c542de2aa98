// Which block of Unicode a character falls in, for the scripts' width and shaping rules.
#pragma once

inline bool InRange(int c, int first, int last) { return c >= first && c <= last; }
inline bool IsThai(int c) { return InRange(c, 0x0E01, 0x0E5B); }
