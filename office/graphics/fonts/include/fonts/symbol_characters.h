// The characters the symbol and dingbat faces show at their codes 0x20 to 0xFF (and at
// U+F020 to U+F0FF, where such faces keep their glyphs): what a document's text in those
// faces reads as, and what the engine's own symbol faces draw there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class SymbolSet { kSymbol, kDingbats };

// The set a face name keeps its glyphs in ("Symbol"; "Wingdings"), or false for any other.
bool SymbolSetOfName(const char16_t* name, SymbolSet* set);

// The Unicode character of `code` (0x20 to 0xFF, or U+F020 to U+F0FF) in `set`; 0 when the
// code shows none.
char32_t SymbolSetCharacter(SymbolSet set, uint32_t code);

// A bullet's text in the face `face`: where that face is a symbol or dingbat face, each code it
// shows a character at becomes that character, and `*mapped` tells the caller to draw the
// bullet in the text's own face; any other code of the faces' private area (U+F000 to U+F0FF)
// becomes its low byte.
std::u16string SymbolBulletText(const char16_t* face, std::u16string_view text, bool* mapped);
