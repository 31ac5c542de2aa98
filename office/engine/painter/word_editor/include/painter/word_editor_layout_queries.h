// What the word and slide editors' interface asks of the document's layout on screen: sizes
// of the document and its pages at a zoom, which page the screen and the caret are on, the
// scroll range, the columns. Nothing here changes the document (but the over-wide query,
// which brings the view back to the left edge when nothing is over-wide).
#pragma once

#include <cstdint>

struct Painter;

// The document's extent, and page `curPage`'s (the document's when the page does not exist),
// in pixels at `zoom` by the vertical resolution (for widths too); 0 without a document.
int32_t GetDocumentWidth_ZAD(Painter* painter, int32_t zoom);
int32_t GetDocumentHeight_ZAD(Painter* painter, int32_t zoom);
int32_t GetPageWidth_ZAD(Painter* painter, int32_t zoom);
int32_t GetPageHeight_ZAD(Painter* painter, int32_t zoom);
// Editing page `curPage`'s paper in twips; 0 without it.
int32_t GetCurPageWidth_ZAD(Painter* painter);
int32_t GetCurPageHeight_ZAD(Painter* painter);

// The page under the screen: 1 in the web layout, 0 without a document.
int GetScreenCurrentPageNum_ZAD(Painter* painter);
// The caret's page number; 0 without a caret on a page.
int GetCursorPageNum_ZAD();

// The scroll extent in pixels (width, height) and whether an over-wide object makes it, with
// the view's offset: 1, 0 without a document.
int GetScrollInfo_ZAD(Painter* painter, int32_t* width, int32_t* height, int32_t* x, int32_t* y, int32_t* over);
// Whether an object wider than the screen is on it (web layout); when not, the view's x
// offset becomes 0.
int GetOverWidthObjectOnScreen_ZAD(Painter* painter);
// The point kept 10 pixels inside the current page's extent at the Painter's zoom.
void getMinPosOfPage_Painter_ZAD(Painter* painter, int32_t* x, int32_t* y);

// The first region's column count of the current page's set-up; 0 without a current page.
int GetColumnCnt_ZAD();
// 1 when a page has several column regions, or a later page another first-region column
// count than page 1.
int IsComplexColumn_ZAD();
