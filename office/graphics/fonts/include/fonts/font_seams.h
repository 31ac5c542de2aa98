// What tests steer of the font manager: the platform's font files, the folders the built-in
// data is read from, and refusals of the font pool under FreeType and the glyph cache.
#pragma once

#include <string>
#include <vector>

namespace fonts_testing {

// The platform lists these files as its fonts (empty: none, the host's default).
void SetPlatformFontFiles(const std::vector<std::string>& paths);
// Built-in roles read from this folder instead of Debian's (a missing file leaves its role
// empty); "" restores the default. Takes effect at the next LoadEmbeddedFontData or
// EmbeddedFont after ForgetEmbeddedFontData.
void SetFontFolders(const std::string& debianFolder, const std::string& generatedFolder);
void ForgetEmbeddedFontData();

// The font pool refuses the manager's `n`th request from now on (1 = the next one), every
// later one while `sticky`; 0 refuses none.
void RefuseFontPoolRequest(long n, bool sticky = false);
bool FontPoolRefusalPending();
// Font-pool blocks the font manager, its cache and FreeType hold.
long FontPoolBlocksInUse();

}  // namespace fonts_testing
