// The engine's book-clip file kept in step with one file operation: the clips of documents
// moved, copied or deleted follow them. The file is read whole when the helper is made and,
// when an operation changed it, written whole when the helper goes.
#pragma once

#include <cstdint>
#include <vector>

#include "painter/bookclip_file.h"
#include "painter/bookmark_file.h"

// One record of the file without its signature: the document's path, zero-filled; the clip's
// name and the engine's reading position, both kept byte for byte.
struct dvBookClipItem {
    static constexpr int kPositionSize = kBookClipRecordSize - 24 - kBookmarkPathSize - kBookClipNameSize;
    char path[kBookmarkPathSize];
    uint8_t name[kBookClipNameSize];
    uint8_t position[kPositionSize];
};

class dvBookClipHelper {
public:
    static constexpr const char* kClipFile = "./kdwbookclip.dat";

    dvBookClipHelper();
    ~dvBookClipHelper();
    dvBookClipHelper(const dvBookClipHelper&) = delete;
    dvBookClipHelper& operator=(const dvBookClipHelper&) = delete;

    // Each answers 0 when the file held no clips, else 1.
    int MoveBookClipItem(const char* from, const char* to);
    // The clips of `to` give way to copies of those of `from`, appended in file order.
    int CopyBookClipItem(const char* from, const char* to);
    int DeleteBookClipItem(const char* path);

    const std::vector<dvBookClipItem>& Items() const { return items_; }

private:
    void Read();
    bool Write() const;
    void DropPath(const char* path);

    std::vector<dvBookClipItem> items_;
    bool changed_ = false;
};
