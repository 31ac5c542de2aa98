// The word processor as the painter's filter of word-processor (mode 1) and plain-text
// (mode 32) documents.
#pragma once

class KDWDoc;
struct Painter;

// Registers both page calls with the painter: false when its table is full.
bool RegisterWordDocumentFilters();
// The background step of word-processor documents (the engine's background page load of
// mode 1): reads on until the document grows or is whole, clearing the painter's
// pagesLoading once it is; 0 when steps no longer move it on (the document ends there).
int LoadWordPagesInBackground(Painter* painter, int page);
// What a background step does without the painter: the face reads on, page `page` asked
// for, until its document grows or is whole; 0 when steps no longer move it on.
// `viewerDoc` is the viewer's document the face tells its page numbers.
int ReadWordPagesOn(KDWDoc* viewerDoc, int page);
