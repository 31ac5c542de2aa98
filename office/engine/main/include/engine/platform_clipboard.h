// The platform clipboard as a paste reads it. The engine does not reach the platform's
// clipboard services itself: the module that loads it on the platform hands it their
// readers, and without them a paste finds no data (the document's own clipboard serves).
#pragma once

#include <cstdint>

struct FennikEditRequest;

struct PlatformClipboard {
    // The clipboard's text as a new block and its length in characters; null for none.
    uint16_t* (*text)(int32_t* length) = nullptr;
    // The clipboard's data as `caller` may have it (the engine's own data only for another
    // caller), a new block with its kind and length; null for none.
    void* (*data)(uint32_t caller, int32_t* kind, int32_t* length) = nullptr;
    // The platform's own data (what another application put there), a new block with its
    // kind and length; null for none.
    void* (*native)(int32_t* kind, int32_t* length) = nullptr;
    // Frees a block one of the readers gave.
    void (*release)(void* block) = nullptr;
};

// The readers put in place (an empty record takes them away again).
void SetPlatformClipboard(const PlatformClipboard& readers);
const PlatformClipboard& ThePlatformClipboard();

// The paste request's clipboard fields for `format` (2 text) and the native flag: the
// format, the flag, the content's kind, the content and its length. False, the request as it
// was, when no data is found.
bool FillPasteRequest(FennikEditRequest& request, uint32_t format, uint16_t native);
// A block the readers gave, freed (nothing for null or without readers).
void ReleasePlatformClipboardBlock(const void* block);
