// What the HTML reader shares with the document while it reads: the picture loaders of
// the document's sources, one per source, and the caret put at a frame's text end. The
// loaders only keep their source until the HTML reader decodes pictures through them.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "wordproc/pool_object.h"

class CFrame;
class FennikDoc;

class CImageLoader_HTML : public WpPoolObject {
public:
    // From a part of an MHT file in memory, or from a file path; `a` and `b` are the
    // reader's own values, kept for it.
    CImageLoader_HTML(const BString& identity, const void* mimePart, const void* memoryFile, int32_t a, int32_t b);
    CImageLoader_HTML(const BString& identity, const BString& path, int32_t a, int32_t b);
    virtual ~CImageLoader_HTML() = default;
    CImageLoader_HTML(const CImageLoader_HTML&) = delete;
    CImageLoader_HTML& operator=(const CImageLoader_HTML&) = delete;

    const BString& GetIdentity() const { return identity_; }
    const BString& path() const { return path_; }
    const void* mimePart() const { return mimePart_; }
    const void* memoryFile() const { return memoryFile_; }
    int32_t valueA() const { return a_; }
    int32_t valueB() const { return b_; }

    CImageLoader_HTML* m_pNext = nullptr;  // the document's chain; the chain owns its loaders

private:
    BString identity_;
    BString path_;
    const void* mimePart_ = nullptr;
    const void* memoryFile_ = nullptr;
    int32_t a_ = 0;
    int32_t b_ = 0;
};

class CHtmlText {
public:
    // The caret at the end of the frame's text; nothing for a frame without lines.
    static void setCaretToFrame(FennikDoc* doc, CFrame* frame);
};
