// The characters the symbol and dingbat faces show at their codes 0x20 to 0xFF (and at
// U+F020 to U+F0FF, where such faces keep their glyphs): what a document's text in those
// faces reads as, and what the engine's own symbol faces draw there.
#pragma once

#include <cstdint>

enum class SymbolSet { kSymbol, kDingbats };

// The set a face name keeps its glyphs in ("Symbol"; "Wingdings"), or false for any other.
bool SymbolSetOfName(const char16_t* name, SymbolSet* set);

// The Unicode character of `code` (0x20 to 0xFF, or U+F020 to U+F0FF) in `set`; 0 when the
// code shows none.
char32_t SymbolSetCharacter(SymbolSet set, uint32_t code);
