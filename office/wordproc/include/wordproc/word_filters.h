// The word processor as the painter's filter of word-processor (mode 1) and plain-text
// (mode 32) documents.
#pragma once

struct Painter;

// Registers both page calls with the painter: false when its table is full.
bool RegisterWordDocumentFilters();
// The background step of word-processor documents (the engine's background page load of
// mode 1): reads on until the document grows or is whole, clearing the painter's
// pagesLoading once it is; 0 when steps no longer move it on (the document ends there).
int LoadWordPagesInBackground(Painter* painter, int page);
