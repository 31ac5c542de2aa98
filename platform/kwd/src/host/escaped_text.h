#pragma once

#include <string>

// Texts kept one to a line in the device's own files (logs, state): "\\", "\t", "\n" and "\r"
// stand for a backslash, a tab and the two line breaks, so that no text can start a line.
namespace Kwd::Internal {

std::string EscapeLineText(const std::string& text);
std::string UnescapeLineText(const std::string& text);

}  // namespace Kwd::Internal
