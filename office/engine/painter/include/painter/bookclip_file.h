// The book-clip file: named reading positions of any document, at most 100 records of 1,319
// bytes in the file, each with its own signature; a temporary file collects the clips of a
// document that has no file of its own yet. Written whole to a new file that replaces the
// old one, so a failed write loses nothing.
#pragma once

#include <cstdint>

#include "painter/bookmark_file.h"
#include "painter/painter.h"
#include "rt/event_queue.h"

constexpr int kBookClipRecordSize = 1319;
constexpr int kBookClipMaxRecords = 100;
constexpr int kBookClipNameSize = 256;
// Every record begins with it, its terminating zero included.
constexpr char kBookClipSignature[24] = "Quenlith_BookClip_V3.51";

// A clip as the UI names it: its name, and the book-clip file to use (empty: the default).
struct _tagFENNIKBOOKCLIP {
    char name[kBookClipNameSize];
    char path[kBookmarkPathSize];
};

// Results of the book-clip operations.
enum : int {
    kBookClipWritten = 0,
    kBookClipRefused = 1,  // the engine keeps no positions now
    kBookClipSameName = 2,
    kBookClipSamePosition = 3,
    kBookClipBadFile = 5,
    kBookClipPageGone = 6,
    kBookClipWriteFailed = -4,
    // The viewer is busy, suspended or shows no document: nothing was read or written.
    kBookClipBusy = -257,
};

// The book-clip file when the open document's file can be read, else the temporary one.
const char* getBookclipPath();
// Adds a clip named `clip` at the current position: 0 written, -4 when writing failed, 1
// refused, 2 the name exists for this document, 3 a clip of it at this very position.
int setBookClip(Painter* painter, const _tagFENNIKBOOKCLIP* clip);
// The open document's clips (0 for a null argument or a bad file).
int getBookClipCount(Painter* painter, const _tagFENNIKBOOKCLIP* clip);
// The name of the document's clip `index`; a stale one (file size changed, page gone) is
// deleted and its name comes back empty unless `keepStale`. 0, 1 null arguments, 5 bad file.
int getBookClipName(Painter* painter, int index, _tagFENNIKBOOKCLIP* clip, int keepStale);
// The clip named `clip` decoded into `info` (found 0 when there is none); 1, 0 for null
// arguments or a bad signature.
int getBookClipInfo(Painter* painter, const _tagFENNIKBOOKCLIP* clip, _BookMark_info* info);
// Moves the view to the clip: 1; 0 when there is no such clip or its page cannot be read;
// 6 when its page is past the document's end (the clip is deleted).
int applyBookClip(Painter* painter, const char* name, const char* clipFile, FennikResultCallback callback);
// Removes the document's first clip of that name: 0, or 5 after a bad signature.
int deleteBookClipData(Painter* painter, const _tagFENNIKBOOKCLIP* clip);
// Moves the view to a decoded position, the parts as the saved-position bit set (bit 0
// every part, 1 page, 2 zoom, 3 position, 4 rotation): 1, or 0 when the page cannot be read.
int applyBookmark(Painter* painter, const _BookMark_info* info, int parts);

// The clips of one document as its file is deleted, renamed, moved or copied, in the clip
// file that `clip` names (its path; null or empty: the default file). 0 done or nothing to
// do, 5 after a bad signature, -4 when the file could not be read or written.
int deleteBookClipforfile(Painter* painter, const _tagFENNIKBOOKCLIP* clip, const char* path);
int moveBookclipforFile(Painter* painter, const _tagFENNIKBOOKCLIP* clip, const char* oldPath, const char* newPath);
// Copies past 100 records drop the file's oldest ones.
int copyBookclipforFile(Painter* painter, const _tagFENNIKBOOKCLIP* clip, const char* path, const char* newPath);
// Re-points the temporary clips of `oldPath` (a document saved under a new name): 0, 1 for a
// missing argument, 5 after a bad signature, -4 when the file could not be read or written.
int changeBookclipFileNameforFile(Painter* painter, const char* oldPath, const char* newPath);
// Moves the temporary clips to the end of the clip file (the oldest dropped past 100), then
// empties the temporary file: 1, 0 when either file could not be read or written (the
// temporary clips are kept until the clip file holds them).
int appendBookclipInfo(Painter* painter);
// Empties the temporary clip file: 1, or 0 when it could not be written.
int deleteTempBookclipData();
// Sets the stored file size of the open document's clip named `clip`: 0, 5 bad signature,
// -4 when the file could not be read or written.
int updateBookclipInfo(Painter* painter, const _tagFENNIKBOOKCLIP* clip, uint32_t size);
// The document's file changed size since it was opened: its clips take the new size.
void updateBookclip(Painter* painter);
// The document file's size as the open found it, which updateBookclip compares with.
void recordDocumentSize_Painter(Painter* painter);
// Drops the first of `count` records held in `buffer` (a full file): the count left.
int deleteFirstBookClipData(Painter* painter, uint8_t* buffer, int count);
// The saved-position parts: bit 0 every part, 1 page, 2 zoom, 3 position, 4 rotation, 5 no
// saved position for images.
int getBookmarkType();
