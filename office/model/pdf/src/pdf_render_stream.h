// The rendering library's input stream over the adapter's file blocks: the rendering
// document reads the file through the engine's file layer, as the adapter's own document
// does, and never opens the path itself (on the phone it names the platform's file).
#pragma once

#include <memory>

struct _GInputStream;
class PdfFileBlocks;
struct PdfRenderCalls;

// A seekable stream over `file` (one reference, dropped with g_object_unref) made through
// the loaded `calls`; null when the stream's type cannot be registered.
_GInputStream* PdfNewBlocksInputStream(const PdfRenderCalls& calls, std::shared_ptr<PdfFileBlocks> file);
