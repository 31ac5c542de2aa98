// The PDF library's process-wide state as the adapter sets it up: its global parameters and
// an error callback that records and returns, and the rendering document of a file.
#pragma once

#include <memory>
#include <string>

class PdfFileBlocks;

struct _PopplerDocument;
struct PdfRenderCalls;

// Installs the library's global parameters (when none are installed) and the error callback.
void PdfLibraryReady();
// Releases the global parameters the adapter installed.
void PdfLibraryRelease();
// How many errors the library reported since start, and the last one's text.
unsigned PdfLibraryErrorCount();
std::string PdfLibraryLastError();
// The rendering library's document of the file read through `file`'s blocks, opened with a
// password (null: none) through the loaded `calls`; null when it cannot be opened.
_PopplerDocument* PdfOpenRenderDocument(const PdfRenderCalls& calls, std::shared_ptr<PdfFileBlocks> file,
                                        const char* password);
