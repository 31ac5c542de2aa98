// The bookmark information file: one record per document (at most 100, least recently saved
// first) with its last reading position and a label, shared by every document. Numbers are
// big-endian; the file is written whole to a new file that then replaces the old one, so a
// failed write leaves the old file as it was.
#pragma once

#include <cstdint>

#include "painter/painter.h"
#include "rt/event_queue.h"

constexpr int kBookmarkSignatureSize = 25;  // "Quenlith_info_file_V3.52" and its NUL
constexpr int kBookmarkRecordSize = 1314;
constexpr int kBookmarkMaxRecords = 100;
constexpr int kBookmarkPathSize = 1024;
constexpr int kBookmarkLabelSize = 256;

// A decoded position: found, zoom, view x and y (sheets: top row and left column), page,
// rotation in degrees, continuous layout.
struct _BookMark_info {
    uint8_t found = 0;
    int16_t zoom = 100;
    int16_t x = 0;
    int16_t y = 0;
    int16_t page = 1;
    int16_t rotation = 0;
    uint8_t continuous = 0;
};

// A label as the UI lists it: its text and its document's path (both NUL-terminated).
struct _tagFENNIKBOOKMARKLABEL {
    char label[kBookmarkLabelSize];
    char path[kBookmarkPathSize];
};

// Saves the open document's position as its record, moved to the end (its label kept; a new
// one labelled with the file name). `save` 0 does nothing. 1 when the file was written.
int setBookmarkInfo(Painter* painter, int save, const char* label);
// The open document's record decoded into `info` when its file's size and time still match.
// 1 when the file was read (found or not); 0 on failure. A damaged record empties the file.
int getBookmarkInfo(Painter* painter, _BookMark_info* info);
// 1 when `path` has a record among the first 100 (and, with `checkFile`, its file's size and
// time are still those saved).
int IsUsableBookmark(const char* path, int checkFile);
// 1 + the number of complete records (at most 100); 0 without a file or after a wrong
// signature (which empties it).
int getBookmarkCount(Painter* painter);
// Record `index`'s label and path: 1; -259 bad argument or index; -4 no file, bad signature
// or no label; -1 no memory.
int getBookmarkLabel(Painter* painter, int index, _tagFENNIKBOOKMARKLABEL* label);
// With `all` the file keeps its signature alone; else `path`'s record goes. 1 when written.
int removeBookmarkInfo(Painter* painter, int all, const char* path);
// The two halves of restoring the saved position while a document opens: before the first
// page is read (`beforeRead` 1: the record read into a new `*infoOut`, its page and, for
// text documents, its rotation taken) and after (zoom, rotation and position). The page to
// read. Nothing is restored with saved positions off or for a document that keeps none.
uint32_t SetBookmarkInfo_Painter(Painter* painter, _BookMark_info** infoOut, int beforeRead);
// With `apply`, moves the view to the open document's saved position when its file is
// unchanged since: 1 when applied, else 0.
int applyBookmarkInfo(Painter* painter, int apply, FennikResultCallback callback);
// Labels a record: the open document's (null `label`, a text without path, or its path),
// else the one of the label's path; with `withPosition` the open document's record takes
// the current position too, and is made when missing (the oldest dropped past 100). 1; 0
// when no positions are kept now; -3 stored messages and pictures kept out; -4 no file
// path or a failed write; -1 no memory; -259 nothing to label.
int setBookmarkLabel(Painter* painter, const _tagFENNIKBOOKMARKLABEL* label, int withPosition);
