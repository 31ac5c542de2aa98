// The record through which the word processor's filters hand the painter one viewer page.
#pragma once

#include <cstdint>

class KDWDoc;
class KDWPage;

struct ViewerPageRequest {
    KDWDoc* document = nullptr;     // in: the painter's viewer document or null; out: the page's document
    KDWPage* masterPage = nullptr;  // out: null from the word processor
    KDWPage* page = nullptr;        // out: the page; the caller owns it
    uint8_t slide = 0;              // in: set by the slide entries only
    int32_t reflowWidth = 0;        // in: non-zero lays the document out to this width (twips)
    int32_t reflowHeight = 0;
};
