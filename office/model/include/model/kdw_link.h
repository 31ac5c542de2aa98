// What a page carries besides text and drawing: the document's hyperlinks, bookmarks, tags
// with paragraph layout, media links, the memo placeholder and raw PDF material.
#pragma once

#include <cstdint>

#include "model/kdw_data.h"

class KDWHyperLink {
public:
    virtual ~KDWHyperLink() = default;
    virtual void GetSaveSize(int& total) { total += 5 + 2 * static_cast<int>(target.length()); }
    int Read(KDWStream* stream, uint32_t length);
    int Write(KDWStream* stream);

    BString target;
    int16_t targetLength = 0;
    int8_t linkKind = 0;
    int16_t page = -1;
};

class KDWBookMark : public KDWReflowData {
public:
    int8_t GetType() override { return kKDWBookMark; }
    int Read(KDWStream* stream, uint32_t length) override;
    int Write(KDWStream* stream) override;
    void GetSaveSize(int& total) override { total += 14 + 2 * static_cast<int>(name.length()); }

    BString name;
    int16_t nameLength = 0;
    uint8_t flags[3] = {};
};

struct KDWParagraph {
    int32_t first = 0;
    _TqRect rect{};
    uint8_t align = 0;
    int32_t values[3] = {};
    uint8_t last = 0;
};

class KDWTag : public KDWData {
public:
    ~KDWTag() override { KDWDelete(paragraph); }
    int8_t GetType() override { return kKDWTag; }
    int Read(KDWStream* stream, uint32_t length) override;
    int Write(KDWStream* stream) override;
    void GetSaveSize(int& total) override { total += paragraph != nullptr ? 59 : 25; }
    // 0 when the paragraph record cannot be made.
    int SetParagraphInfo(int32_t first, const _TqRect& rect, uint8_t align, int32_t v1, int32_t v2, int32_t v3,
                         uint8_t last);

    uint32_t tagKind = 8;
    uint8_t hasParagraph = 0;
    KDWParagraph* paragraph = nullptr;
};

class KDWMediaLink : public KDWData {
public:
    int8_t GetType() override { return kKDWMediaLink; }
    int Read(KDWStream* stream, uint32_t length) override;
    int Write(KDWStream* stream) override;
    void GetSaveSize(int& total) override { total += 25 + 2 * static_cast<int>(path.length()); }

    uint8_t mediaKind = 0;
    uint32_t pathLength = 0;
    BString path;
};

// A placeholder a page never writes.
class KDWMemo : public KDWData {
public:
    ~KDWMemo() override { TqFree(memo); }
    int8_t GetType() override { return 0; }
    int Read(KDWStream*, uint32_t) override { return 0; }
    int Write(KDWStream*) override { return 0; }
    void GetSaveSize(int&) override {}

    void* memo = nullptr;
};

class KDWPdfContent : public KDWData {
public:
    ~KDWPdfContent() override { TqFree(data); }
    int8_t GetType() override { return kKDWPdfContent; }
    int Read(KDWStream* stream, uint32_t length) override;
    int Write(KDWStream* stream) override;
    void GetSaveSize(int& total) override { total += static_cast<int>(dataLength) + 12; }

    uint32_t value = 0;
    uint32_t dataLength = 0;
    char* data = nullptr;
};

class KDWPdfObject : public KDWData {
public:
    ~KDWPdfObject() override { TqFree(bytes); }
    int8_t GetType() override { return kKDWPdfObject; }
    int Read(KDWStream* stream, uint32_t length) override;
    int Write(KDWStream* stream) override;
    void GetSaveSize(int& total) override { total += 4 + static_cast<int>(ValueSize()); }
    // Bytes of the value of the object's kind.
    uint32_t ValueSize() const;
    static bool HasBytes(uint32_t kind) { return kind == 3 || kind == 4 || kind == 10; }

    uint32_t objectKind = 0;
    int32_t intValue = 0;
    double realValue = 0;
    int32_t objectNumber = 0;
    int32_t generation = 0;
    uint32_t byteLength = 0;
    char* bytes = nullptr;
};
