#pragma once

#include <string>

// Texts kept one to a line in the device's own files (logs, state, registries): "\\", "\t",
// "\n" and "\r" stand for a backslash, a tab and the two line breaks, so that no text can
// start a line, and "\s" for a blank that starts or ends the text, so that no reader trims it.
namespace Kwd::Internal {

std::string EscapeLineText(const std::string& text);
std::string UnescapeLineText(const std::string& text);

}  // namespace Kwd::Internal
