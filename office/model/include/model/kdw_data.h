// The base of every data object of a viewer page, the record kinds, and the two helpers
// every record uses: a body reader that never leaves the record's declared body, and the
// framing of a record that writes its own header.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

#include "model/kdw_stream.h"
#include "rt/mem_pool.h"

// Record kinds of the page stream.
enum KDWKind : uint8_t {
    kKDWDocProperty = 50,
    kKDWFont = 51,
    kKDWFormat = 52,
    kKDWSheetFormat = 53,
    kKDWPageProperty = 54,
    kKDWTextLine = 55,
    kKDWImageInfo = 56,
    kKDWGraph = 57,
    kKDWSheet = 58,
    kKDWSheetInfo = 59,
    kKDWRCInfo = 60,
    kKDWRow = 61,
    kKDWCell = 62,
    kKDWMergedCell = 63,
    kKDWPolyData = 64,
    kKDWHyperLink = 77,
    kKDWBookMark = 78,
    kKDWEmbedPage = 79,
    kKDWImage = 81,
    kKDWBandCountInfo = 83,
    kKDWBitmapFontTextLine = 94,
    kKDWBitmapFont = 95,
    kKDWTextImageInfo = 96,
    kKDWCacheImageTable = 97,
    kKDWCacheImageInfo = 98,
    kKDWTemplate = 101,
    kKDWTemplateGroup = 102,
    kKDWCurveData = 104,
    kKDWDirectDraw = 105,
    kKDWPdfContent = 106,
    kKDWPdfObject = 107,
    kKDWTag = 108,
    kKDWMediaLink = 109,
};

// A record from the heap pool, constructed in place; null when the pool refuses. A
// constructor that ends in an engine error gives its block back.
template <class T, class... Args>
T* KDWNew(Args&&... args)
{
    void* block = TqMalloc(static_cast<int>(sizeof(T)));
    if (block == nullptr) {
        return nullptr;
    }
    try {
        return new (block) T(std::forward<Args>(args)...);
    } catch (...) {
        TqFree(block);
        throw;
    }
}

// Destroys and frees a record made by KDWNew (null does nothing).
template <class T>
void KDWDelete(T* record)
{
    if (record != nullptr) {
        record->~T();
        TqFree(record);
    }
}

// Reads the fields of one record body of `length` bytes. A field the body has no room for
// keeps its default and is not read, and Finish leaves the stream at the body's end: a
// reader never leaves its body, whatever the counts inside it say.
class KDWBodyReader {
public:
    KDWBodyReader(KDWStream* stream, uint32_t length) : stream_(stream), start_(stream->Tell()), length_(length) {}

    uint32_t Consumed() const { return consumed_; }
    uint32_t Left() const { return length_ - consumed_; }
    // The optional-group test: the body goes on past what was read.
    bool More() const { return consumed_ < length_; }
    // Room for count elements of `each` bytes.
    bool Fits(uint64_t count, uint32_t each) const { return count * each <= Left(); }

    template <class T>
    KDWBodyReader& operator>>(T& v)
    {
        if (Left() >= WireSize<T>()) {
            *stream_ >> v;
            consumed_ += WireSize<T>();
        } else {
            consumed_ = length_;
        }
        return *this;
    }
    // n UTF-16 units; an empty string when the body lacks them.
    void Text(BString& s, uint32_t n);
    // n bytes into a new heap-pool buffer (null for 0, or when the body or the pool lacks
    // them: then the bytes are passed over).
    char* Bytes(uint32_t n);
    void Skip(uint32_t n);
    KDWStream* stream() const { return stream_; }
    // Leaves the stream at the body's end; the bytes consumed.
    uint32_t Finish()
    {
        stream_->Seek(start_ + length_);
        return consumed_;
    }

    template <class T>
    static constexpr uint32_t WireSize()
    {
        if constexpr (std::is_same_v<T, _TqRect>) {
            return 16;
        } else {
            return sizeof(T);
        }
    }

private:
    KDWStream* stream_;
    uint32_t start_;
    uint32_t length_;
    uint32_t consumed_ = 0;
};

// Writes a record that frames itself: a placeholder header, the body, then the true header
// seeked back in; the stream is left after the body. Returns 4 + body length.
template <class Body>
int KDWWriteFramed(KDWStream* stream, uint8_t kind, Body&& body)
{
    uint32_t start = stream->Tell();
    stream->WriteCommonHeader(0, 0);
    body();
    uint32_t end = stream->Tell();
    uint32_t length = end - start - kKDWCommonHeaderSize;
    stream->Seek(start);
    stream->WriteCommonHeader(kind, length);
    stream->Seek(end);
    return static_cast<int>(length + kKDWCommonHeaderSize);
}

class KDWData {
public:
    KDWData() = default;
    KDWData(const KDWData&) = delete;
    KDWData& operator=(const KDWData&) = delete;
    virtual ~KDWData() = default;

    virtual int32_t GetX(char) { return x; }
    virtual int32_t GetY(char) { return y; }
    virtual int32_t GetWidth(char) { return width; }
    virtual int32_t GetHeight(char) { return height; }
    virtual void AddReflowData(int32_t, int32_t, int32_t, int32_t) {}
    virtual int8_t GetType() = 0;
    virtual int Read(KDWStream* stream, uint32_t length) = 0;
    virtual int Write(KDWStream* stream) = 0;
    virtual void GetSaveSize(int& total) = 0;

    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The reflow family: an alternative rectangle for the painter's reflow view, never stored.
class KDWReflowData : public KDWData {
public:
    ~KDWReflowData() override { TqFree(reflowRect); }

    int32_t GetX(char reflow) override { return Pick(reflow, 0, x); }
    int32_t GetY(char reflow) override { return Pick(reflow, 1, y); }
    int32_t GetWidth(char reflow) override { return Pick(reflow, 2, width); }
    int32_t GetHeight(char reflow) override { return Pick(reflow, 3, height); }
    void AddReflowData(int32_t rx, int32_t ry, int32_t rw, int32_t rh) override;

    int32_t* reflowRect = nullptr;

private:
    int32_t Pick(char reflow, int i, int32_t own) const
    {
        return reflow != 0 && reflowRect != nullptr ? reflowRect[i] : own;
    }
};

// Sizes an array to n elements; the count it then holds (0 when memory fails, the array
// emptied), so that a reader never walks elements it did not get.
template <class T>
uint32_t KDWResize(BArray<T>& a, uint32_t n)
{
    if (a.resize(n) != 0) {
        return n;
    }
    a.resize(0);
    return 0;
}

// A new data object of a page-stream kind with its defaults; null for other kinds.
KDWData* KDWCreateData(uint8_t kind);
