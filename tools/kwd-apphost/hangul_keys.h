// Korean typed on the keypad jamo by jamo: each key's jamo joins the syllable being composed
// (initial consonant, vowel, final consonant) or ends it and starts the next, as the phone's
// two-set keypad composes. A final consonant followed by a vowel moves on to open the next
// syllable. Compound vowels and finals are keys of their own here, not made of two keys.
#pragma once

#include <string>
#include <vector>

namespace apphost {

// What the keypad shows after each of the jamo of `keys` (UTF-8 compatibility jamo): the
// character being composed, or "" where the composition ends (the composed character stays),
// or, where a final consonant moves on, the syllable it left and the one it opens (the last
// still being composed).
// False, with the first character that is not a jamo in `wrong`, when `keys` holds one.
bool ComposeHangul(const std::string& keys, std::vector<std::string>& shown, std::string& wrong);

}  // namespace apphost
