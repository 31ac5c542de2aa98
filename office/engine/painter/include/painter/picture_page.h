// Picture documents: a still picture, or one page of a picture of several pages, decoded and
// laid on a page of its own, fitted to the screen.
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
// Makes `page` the Painter's page (the old one deleted) and the document's record that of a
// picture of `pageCount` pages; false (the page deleted, error -1) when memory fails.
bool AdoptPicturePage(Painter* painter, KDWPage* page, int32_t pageCount = 1);

// The device size a picture of `picture` pixels is shown at: scaled so that one side just
// reaches the screen and the other stays within it (shrunk or enlarged), unscaled in
// preview; never below 5 pixels a side. The picture must have pixels on both sides.
BSize FitPictureToScreen(const BSize& picture, const BSize& screen, bool preview);

struct tagIMG_INFO;
// The pages of a picture: a TIFF's page count, 1 for every other picture.
int32_t PicturePageCount(const tagIMG_INFO& info);

// Decodes page `pageNumber` of the open picture (brought within 1 to its page count, which
// `pageCount` receives) into a new page the caller owns, the document untouched: the page, or
// null with the error code set as MakePicturePage's.
KDWPage* MakeStillPicturePage(Painter* painter, uint32_t* pageNumber, int32_t* pageCount);

// Decodes page `pageNumber` of the open picture (set to the page read: within the picture's
// pages, 1 for an animation) and makes it the Painter's new page, the document's record that
// of the picture: the page, or null with the error code set (-1 a picture that cannot be
// decoded, has no pixels or finds memory short; -4 a file that cannot be opened or a damaged
// header). An animated picture sets the engine's animation flag and the Painter's
// `animatedGif`.
KDWPage* MakePicturePage(Painter* painter, uint32_t* pageNumber);

// Picture documents only: the picture's type code, width, height and resolutions (dots per
// inch); nonzero when its information could be read.
int getSizeInfo_Painter(Painter* painter, int32_t* type, int32_t* width, int32_t* height, int32_t* dpiX, int32_t* dpiY);
