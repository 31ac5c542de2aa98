// Picture documents: a still picture decoded once and laid on a page of its own, fitted to
// the screen.
#pragma once

#include <cstdint>

#include "ebase/tq_geometry.h"

class KDWPage;
struct Painter;

// Where the open picture is: memory when `length` is above 0, else the path at `source`.
struct PictureSource {
    const void* source;
    int length;
};
// The open's memory block for an open from memory (source nibble 1), else the document file.
PictureSource OpenedPicture();
// Makes `page` the document's one page and the Painter's page (the old one deleted), the
// document's record that of a picture; false (the page deleted, error -1) when memory fails.
bool AdoptPicturePage(Painter* painter, KDWPage* page);

// The device size a picture of `picture` pixels is shown at: scaled so that one side just
// reaches the screen and the other stays within it (shrunk or enlarged), unscaled in
// preview; never below 5 pixels a side. The picture must have pixels on both sides.
BSize FitPictureToScreen(const BSize& picture, const BSize& screen, bool preview);

// Decodes the open picture and makes it the document's one page, the Painter's new page: the
// page, or null with the error code set (-1 a picture that cannot be decoded, has no pixels
// or finds memory short; -4 a file that cannot be opened or a damaged header). An animated
// picture sets the engine's animation flag and the Painter's `animatedGif`.
KDWPage* MakePicturePage(Painter* painter, uint32_t pageNumber);

// Picture documents only: the picture's type code, width, height and resolutions (dots per
// inch); nonzero when its information could be read.
int getSizeInfo_Painter(Painter* painter, int32_t* type, int32_t* width, int32_t* height, int32_t* dpiX, int32_t* dpiY);
