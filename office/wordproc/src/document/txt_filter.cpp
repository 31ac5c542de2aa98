#include "wordproc/txt_filter.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "ebase/tq_file.h"
#include "ebase/tq_text.h"
#include "model/bidi_arrange.h"
#include "model/kdw_composer.h"
#include "model/kdw_doc.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/viewer_request.h"
#include "wordproc/xse_composer.h"

#include "text_codes.h"

namespace {

constexpr uint16_t kLineFeed = 10;
constexpr uint16_t kCarriageReturn = 13;
using text_codes::kLineEndMark;
using text_codes::kTab;
constexpr int32_t kMargin = 200;
constexpr int32_t kLineStep = 266;
constexpr int32_t kLineHeight = 200;
constexpr int32_t kUnitWidth = 100;
constexpr int kTabSpaces = 3;

// A heap-pool block freed on every way out.
struct PoolBlock {
    explicit PoolBlock(uint32_t size) : bytes(static_cast<uint8_t*>(TqMalloc(static_cast<int>(size)))) {}
    ~PoolBlock() { TqFree(bytes); }
    PoolBlock(const PoolBlock&) = delete;
    PoolBlock& operator=(const PoolBlock&) = delete;
    uint8_t* bytes;
};

struct OpenTextFile {
    explicit OpenTextFile(const char* path) : file(TqFileOpen(path, "rb", 0)) {}
    ~OpenTextFile()
    {
        if (file != nullptr) {
            TqFileClose(file);
        }
    }
    OpenTextFile(const OpenTextFile&) = delete;
    OpenTextFile& operator=(const OpenTextFile&) = delete;
    TqFILE* file;
};

// Fails with an error word; a refused allocation on the way keeps its own (-1).
int FailWith(int32_t code)
{
    if (Tqcontext.fatalErrorPending == 0) {
        g_FennikThreadAtom.errorCode = code;
    }
    return 0;
}

void Yield() { FennikThreadYield(Tqcontext); }

void AdvanceProgress(int32_t step)
{
    FennikThreadAtom& status = g_FennikThreadAtom;
    status.progressDone = std::min(status.progressTotal, status.progressDone + step);
}

void SwapPairs(uint8_t* bytes, uint32_t length)
{
    for (uint32_t i = 0; i + 1 < length; i += 2) {
        std::swap(bytes[i], bytes[i + 1]);
    }
}

// Code pages whose bytes above 0x80 lead a two-byte character; 0 is the device's (CP949).
bool IsDoubleByteCodePage(int codePage)
{
    switch (codePage) {
        case 0:
        case 932:
        case 936:
        case 949:
        case 950:
        case 1361:
        case 20936:
        case 54936: return true;
        default: return false;
    }
}

// UTF-8 in shape over the bytes; a character cut by the block's end passes when `cutEnd`.
bool IsUtf8(const uint8_t* bytes, uint32_t length, bool cutEnd, bool refuseNul)
{
    if (refuseNul && std::memchr(bytes, 0, length) != nullptr) {
        return false;
    }
    Utf8Check check;
    check.take(bytes, length);
    return check.shaped() && (cutEnd || !check.shapeOpen());
}

// A text after a UTF-16 byte-order mark (already in little-endian order): UTF-16 when
// it is empty, its first unit has a zero byte or it is not NUL-free UTF-8.
bool ReadsAsUtf16(const uint8_t* text, uint32_t length, bool cutEnd)
{
    if (length == 0 || (length >= 2 && (text[0] == 0 || text[1] == 0))) {
        return true;
    }
    return !IsUtf8(text, length, cutEnd, true);
}

// Where the document's text ends before a chunk goes in, so that a chunk that fails half
// way, or that the engine's stop unwinds half way, is taken out again whole (it is read
// again by the next step); a chunk that went in whole is kept.
class ChunkInsertion {
public:
    explicit ChunkInsertion(FennikDoc* doc)
        : doc_(doc),
          line_(doc->getLastLine()),
          chars_(line_ != nullptr ? line_->getCharNum() : 0),
          paraPosition_(line_ != nullptr ? line_->getStatus(CLine::kParaPosition) : 0)
    {}
    ~ChunkInsertion()
    {
        if (!kept_) {
            takeOut();
        }
    }
    ChunkInsertion(const ChunkInsertion&) = delete;
    ChunkInsertion& operator=(const ChunkInsertion&) = delete;

    void keep() { kept_ = true; }

private:
    void takeOut() const
    {
        if (line_ == nullptr) {
            while (CLine* added = doc_->getFirstLine()) {
                added->remove();
            }
            return;
        }
        while (CLine* added = line_->getNext()) {
            added->remove();
        }
        if (CCharSetArray* kept = line_->charSets(); kept != nullptr) {
            kept->resize(static_cast<uint32_t>(chars_));
        }
        line_->setStatus(CLine::kParaPosition, paraPosition_);
    }

    FennikDoc* doc_;
    CLine* line_;
    int chars_;
    int paraPosition_;
    bool kept_ = false;
};

bool IsRightToLeftCode(uint16_t code) { return code >= 0x0590 && code <= 0x06FF; }

// True when the unit at `i` is the CR of a CR LF pair.
bool IsLineEndPair(const uint16_t* text, int length, int i)
{
    return text[i] == kCarriageReturn && i + 1 < length && text[i + 1] == kLineFeed;
}

}  // namespace

CConv2TxtFilter::CConv2TxtFilter() = default;

CConv2TxtFilter::~CConv2TxtFilter()
{
    KDWDelete(page_);
    KDWDelete(doc_);
}

int CConv2TxtFilter::init(const char* path)
{
    if (path == nullptr) {
        return FailWith(-4);
    }
    path_ = BString::fromLatin1(path);
    if (path_.length() != std::strlen(path)) {
        return FailWith(-1);
    }
    OpenTextFile reader(path);
    if (reader.file == nullptr) {
        return FailWith(-4);
    }
    if (TqFileSeek(reader.file, 0, 2) != 0) {
        return FailWith(-1);
    }
    const int end = TqFileTell(reader.file);
    if (end < 0 || TqFileSeek(reader.file, 0, 0) != 0) {
        return FailWith(-1);
    }
    const auto size = static_cast<uint32_t>(end);
    pageStarts_.resize(0);
    if (size == 0) {
        // An empty file is one page of nothing.
        return pageStarts_.Add(0) != nullptr && pageStarts_.Add(0) != nullptr ? 1 : FailWith(-1);
    }
    const int32_t step =
        size <= kBlockBytes ? 25 : std::max<int32_t>(1, 50 / static_cast<int32_t>((size / kBlockBytes + 1) * 2));
    PoolBlock block(std::min(size, kBlockBytes));
    if (block.bytes == nullptr) {
        return FailWith(-1);
    }
    for (uint32_t offset = 0; offset < size;) {
        const uint32_t n = std::min(kBlockBytes, size - offset);
        if (TqFileRead(reader.file, block.bytes, static_cast<int>(n)) != static_cast<int>(n)) {
            return FailWith(-1);
        }
        Yield();
        if (makePageInformation(block.bytes, n, offset, offset == 0, offset + n == size) == 0) {
            return FailWith(-1);
        }
        Yield();
        AdvanceProgress(step);
        offset += n;
    }
    return 1;
}

int CConv2TxtFilter::increaseOnePage(uint32_t offset)
{
    if (pageStarts_.Add(offset) == nullptr) {
        scanFailed_ = 1;
        return 0;
    }
    return 1;
}

void CConv2TxtFilter::endLine(uint32_t nextOffset)
{
    columns_ = 0;
    if (++lines_ >= (alternativeLayout != 0 ? kAlternativePageLines : kPageLines)) {
        increaseOnePage(nextOffset);
        lines_ = 0;
    }
}

void CConv2TxtFilter::endLineAtCarriageReturn(uint32_t nextOffset)
{
    endLine(nextOffset);
    afterCarriageReturn_ = 1;
}

void CConv2TxtFilter::endLineAtLineFeed(uint32_t lineFeedOffset, uint32_t nextOffset)
{
    if (afterCarriageReturn_ == 0) {
        endLine(nextOffset);
        return;
    }
    // CR LF is one line end: a page the CR began starts after the LF, so that no page's text
    // opens with the pair's second half.
    afterCarriageReturn_ = 0;
    const uint32_t pages = pageStarts_.count();
    if (pages > 0 && pageStarts_[pages - 1] == lineFeedOffset) {
        pageStarts_[pages - 1] = nextOffset;
    }
}

void CConv2TxtFilter::scanUnits(const uint8_t* bytes, uint32_t from, uint32_t length, uint32_t base)
{
    for (uint32_t i = from; i + 1 < length; i += 2) {
        const auto unit = static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8);
        if (unit == kLineFeed) {
            endLineAtLineFeed(base + i, base + i + 2);
        } else if (unit == kCarriageReturn) {
            endLineAtCarriageReturn(base + i + 2);
        } else {
            afterCarriageReturn_ = 0;
            columns_ += bytes[i + 1] != 0 ? 2 : 1;
            if (columns_ >= kLineColumns) {
                endLine(base + i + 2);
            }
        }
    }
}

void CConv2TxtFilter::scanBytes(const uint8_t* bytes, uint32_t from, uint32_t length, uint32_t base)
{
    const bool doubleByte = utf8_ == 0 && IsDoubleByteCodePage(codePage_);
    uint32_t i = from;
    while (i < length) {
        const uint8_t lead = bytes[i];
        if (lead == kLineFeed) {
            endLineAtLineFeed(base + i, base + i + 1);
            ++i;
            continue;
        }
        if (lead == kCarriageReturn) {
            endLineAtCarriageReturn(base + i + 1);
            ++i;
            continue;
        }
        afterCarriageReturn_ = 0;
        uint32_t n = doubleByte && lead > 128 ? 2 : 1;
        if (utf8_ != 0) {
            bool whole = false;
            bool cut = false;
            n = Utf8Step(bytes + i, length - i, whole, cut);
            if (cut) {
                n = Utf8Length(lead);  // the rest of it comes with the next block
            }
        }
        // A character's tail never swallows a line end: damaged text keeps its lines.
        for (uint32_t k = 1; k < n && i + k < length; ++k) {
            if (bytes[i + k] == kLineFeed || bytes[i + k] == kCarriageReturn) {
                n = k;
                break;
            }
        }
        columns_ += static_cast<int>(n);
        if (i + n > length) {
            // The character ends in the next block; the line may end after it all the same.
            pendingBytes_ = i + n - length;
            if (columns_ >= kLineColumns) {
                endLine(base + i + n);
            }
            return;
        }
        i += n;
        if (columns_ >= kLineColumns) {
            endLine(base + i);
        }
    }
}

int CConv2TxtFilter::makePageInformation(uint8_t* bytes, uint32_t length, uint32_t base, bool first, bool last)
{
    if (length == 0 || bytes == nullptr) {
        return 0;
    }
    uint32_t start = 0;
    if (first) {
        // A mark alone (two bytes) is an empty text in its encoding.
        if (length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
            start = 2;
            (ReadsAsUtf16(bytes + 2, length - 2, !last) ? utf16_ : utf8_) = 1;
        } else if (length >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
            SwapPairs(bytes + 2, length - 2);
            byteSwapped_ = 1;
            start = 2;
            (ReadsAsUtf16(bytes + 2, length - 2, !last) ? utf16_ : utf8_) = 1;
        } else if (length > 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
            utf8_ = 1;
            start = 3;
        }
        if (utf16_ == 0 && utf8_ == 0) {
            if (IsUtf8(bytes, length, !last, false)) {
                utf8_ = 1;
            } else {
                codePage_ = GetCodePageOfString(bytes, static_cast<int>(length));
                // UTF-8 with damaged bytes in it: the code page's converter ends the text at
                // the first of them, where UTF-8 reading gives each one U+FFFD and goes on.
                utf8_ = codePage_ == kCodePageUtf8 ? 1 : 0;
            }
        }
        pageStarts_.resize(0);
        if (increaseOnePage(base + start) == 0) {
            return 0;
        }
        lines_ = 0;
        columns_ = 0;
        pendingBytes_ = 0;
        afterCarriageReturn_ = 0;
    } else if (byteSwapped_ != 0) {
        SwapPairs(bytes, length);
    }
    // The rest of a character the last block cut: only bytes that can go on with it, so that
    // a damaged one never hides the start of the next character from the scan.
    for (; pendingBytes_ > 0 && start < length && (utf8_ == 0 || (bytes[start] & 0xC0) == 0x80); ++start) {
        --pendingBytes_;
    }
    pendingBytes_ = start < length ? 0 : pendingBytes_;
    if (utf16_ != 0) {
        scanUnits(bytes, start, length, base);
    } else {
        scanBytes(bytes, start, length, base);
    }
    const uint32_t end = base + length;
    if (last && (pageStarts_.count() < 2 || pageStarts_[pageStarts_.count() - 1] != end)) {
        increaseOnePage(end);
    }
    return scanFailed_ != 0 ? 0 : 1;
}

BString CConv2TxtFilter::makeBString(const uint8_t* bytes, int length)
{
    BString text;
    const int units = length / 2;
    if (units <= 0 || !text.setLength(static_cast<uint32_t>(units))) {
        return BString();
    }
    for (int i = 0; i < units; ++i) {
        const auto unit = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        text.ref(static_cast<uint32_t>(i)) = BChar(unit != 0 ? unit : uint16_t{' '});
    }
    return text;
}

BString CConv2TxtFilter::makeBString(const uint16_t* units, int count)
{
    BString text;
    if (count <= 0 || !text.setLength(static_cast<uint32_t>(count))) {
        return BString();
    }
    for (int i = 0; i < count; ++i) {
        text.ref(static_cast<uint32_t>(i)) = BChar(units[i] != 0 ? units[i] : uint16_t{' '});
    }
    return text;
}

bool CConv2TxtFilter::convert(const uint8_t* bytes, int length, BString& text)
{
    if (utf16_ != 0) {
        text = makeBString(bytes, length);
        return length < 2 || !text.isEmpty();
    }
    if (length > 1 && bytes[0] == 0) {
        ++bytes;
        --length;
    }
    const int capacity = length + 16;
    PoolBlock units(static_cast<uint32_t>(capacity) * sizeof(uint16_t));
    if (units.bytes == nullptr) {
        return false;
    }
    auto* out = reinterpret_cast<uint16_t*>(units.bytes);
    std::memset(out, 0, static_cast<size_t>(capacity) * sizeof(uint16_t));
    const char* chars = reinterpret_cast<const char*>(bytes);
    int count = 0;
    if (utf8_ != 0) {
        count = DecodeUtf8(bytes, length, out);
    } else {
        if (codePage_ == -1) {
            codePage_ = GetCodePageOfString(bytes, length);
        }
        count = TqMultiByteToWideChar(codePage_, chars, length, out, capacity);
    }
    count = std::clamp(count, 0, capacity);
    text = makeBString(out, count);
    return count == 0 || !text.isEmpty();
}

bool CConv2TxtFilter::readSlice(uint32_t from, uint32_t to, BString& text)
{
    text = BString();
    if (to <= from) {
        return true;
    }
    OpenTextFile reader(path_.latin1());
    if (reader.file == nullptr) {
        return FailWith(-4) != 0;
    }
    PoolBlock block(to - from);
    if (block.bytes == nullptr || TqFileSeek(reader.file, static_cast<int>(from), 0) != 0 ||
        TqFileRead(reader.file, block.bytes, static_cast<int>(to - from)) != static_cast<int>(to - from)) {
        return FailWith(-1) != 0;
    }
    // The scan swapped its own copy: every slice read again from a big-endian file is
    // swapped as well.
    if (byteSwapped_ != 0) {
        SwapPairs(block.bytes, to - from);
    }
    Yield();
    // A failed conversion gives an empty page.
    if (!convert(block.bytes, static_cast<int>(to - from), text)) {
        return FailWith(-1) != 0;
    }
    Yield();
    return true;
}

bool CConv2TxtFilter::readPageText(int n, BString& text)
{
    if (!readSlice(pageStart(n - 1), pageStart(n), text)) {
        return false;
    }
    if (text.isEmpty()) {
        text = BString(" ");
    }
    return !text.isEmpty();
}

int CConv2TxtFilter::createDocData()
{
    if (doc_ == nullptr) {
        doc_ = KDWNew<KDWDoc>(BString());
        if (doc_ == nullptr) {
            return 0;
        }
    }
    KDWDelete(page_);
    page_ = KDWNew<KDWPage>();
    if (page_ == nullptr) {
        return 0;
    }
    page_->property.width = kPageWidth;
    page_->property.height = kPageHeight;
    return 1;
}

int CConv2TxtFilter::AddKDWFont(int16_t& index)
{
    ViewerFontValues plain;
    plain.size = 200;
    return doc_ != nullptr && AddSharedFont(*doc_, index, plain, false) != nullptr ? 1 : 0;
}

int16_t CConv2TxtFilter::GetFontIndex()
{
    int16_t index = -1;
    return AddKDWFont(index) != 0 ? index : -1;
}

int CConv2TxtFilter::makePageData(int n, ViewerPageRequest* request)
{
    if (request == nullptr || pageCount() == 0) {
        return 0;
    }
    n = std::clamp(n, 1, pageCount());
    if (createDocData() == 0) {
        return FailWith(-1);
    }
    BString text;
    if (!readPageText(n, text)) {
        return 0;
    }
    std::vector<uint16_t> units(text.length());
    for (uint32_t i = 0; i < text.length(); ++i) {
        units[i] = text.at(i).unicode;
    }
    if (makePageKdwData(units.data(), static_cast<int>(units.size())) == 0) {
        return FailWith(-1);
    }
    request->document = doc_;
    request->masterPage = nullptr;
    request->page = page_;
    doc_ = nullptr;
    page_ = nullptr;
    return 1;
}

int CConv2TxtFilter::makePageKdwData(const uint16_t* text, int length)
{
    if (doc_ == nullptr || page_ == nullptr) {
        return 0;
    }
    const int16_t font = GetFontIndex();
    if (font < 0) {
        return 0;
    }
    std::vector<uint16_t> line;
    line.reserve(kMaxLineCharacters + 2);
    int32_t widthUnits = 0;
    int32_t widest = 0;
    int written = 0;
    bool rightToLeft = false;
    auto flush = [&]() -> bool {
        if (line.empty()) {
            return true;
        }
        auto* textLine = static_cast<KDWTextLine*>(KDWComposer::CreateObject(kKDWTextLine));
        if (textLine == nullptr || page_->dataObjects.Add(textLine) == nullptr) {
            KDWDelete(textLine);
            return false;
        }
        textLine->x = kMargin;
        textLine->y = kMargin + kLineStep * written + kMargin;
        textLine->width = widthUnits * kUnitWidth;
        textLine->height = kLineHeight;
        textLine->align = 0;
        KDWText* run = KDWNew<KDWText>();
        if (run != nullptr && textLine->runs.Add(run) == nullptr) {
            KDWDelete(run);
            run = nullptr;
        }
        if (run == nullptr || KDWResize(run->chars, static_cast<uint32_t>(line.size())) != line.size()) {
            return false;
        }
        std::copy(line.begin(), line.end(), run->chars.at(0));
        run->charCount = static_cast<int16_t>(line.size());
        run->fontId = font;
        if (rightToLeft) {
            MakeBidiInfoFromString(textLine);
        }
        widest = std::max(widest, textLine->width);
        ++written;
        line.clear();
        widthUnits = 0;
        rightToLeft = false;
        return true;
    };
    for (int i = 0; i < length; ++i) {
        const uint16_t code = text[i];
        if (code == kLineFeed || code == kCarriageReturn) {
            line.push_back(kLineEndMark);
            if (!flush()) {
                return 0;
            }
            i += IsLineEndPair(text, length, i) ? 1 : 0;
            continue;
        }
        if (code == kTab) {
            const bool room = line.size() + 2 < static_cast<size_t>(kMaxLineCharacters) + 1;
            for (int k = 0; k < (room ? kTabSpaces : 1); ++k) {
                line.push_back(' ');
                ++widthUnits;
            }
        } else {
            line.push_back(code);
            widthUnits += code > 255 && i + 1 < length ? 2 : 1;
            rightToLeft = rightToLeft || IsRightToLeftCode(code);
        }
        if (line.size() > static_cast<size_t>(kMaxLineCharacters)) {
            line.push_back(kLineEndMark);
            if (!flush()) {
                return 0;
            }
        }
    }
    if (!flush()) {
        return 0;
    }
    doc_->property.pageCount = pageCount();
    if (alternativeLayout == 0) {
        page_->property.height = kMargin + kLineStep * written + kMargin;
        page_->property.width = widest + kMargin;
    }
    return 1;
}

int CConv2TxtFilter::makeZadPageData(FennikDoc* doc)
{
    if (doc == nullptr || doc->isFullyLoaded()) {
        return doc != nullptr ? 1 : 0;
    }
    const int pages = pageCount();
    const int from = std::min(nextImportPage_, pages);
    const int to = std::min(from + kImportChunkPages, pages);
    BString text;
    if (!readSlice(pageStart(from), pageStart(to), text)) {
        return 0;
    }
    std::vector<uint16_t> units(text.length());
    for (uint32_t i = 0; i < text.length(); ++i) {
        units[i] = text.at(i).unicode;
    }
    ChunkInsertion chunk(doc);
    if (insertZADString(doc, units.data(), static_cast<int>(units.size())) == 0) {
        return FailWith(-1);
    }
    chunk.keep();
    nextImportPage_ = to;
    if (nextImportPage_ >= pages) {
        doc->setLoadFlag(FennikDoc::kFullyLoaded, true);
    }
    return 1;
}

int CConv2TxtFilter::insertZADString(FennikDoc* doc, const uint16_t* text, int length)
{
    if (doc == nullptr || (text == nullptr && length > 0)) {
        return 0;
    }
    uint16_t piece[kInsertPieceUnits + 1];
    int count = 0;
    int units = 0;
    for (int i = 0; i < length; ++i) {
        if (IsLineEndPair(text, length, i)) {
            continue;  // its LF ends the line
        }
        // A lone CR ends a line as an LF does.
        const uint16_t code = text[i] == kCarriageReturn ? kLineFeed : text[i];
        piece[count++] = code;
        if (code != kLineFeed && code != kTab) {
            units += code >= 256 && i + 1 < length ? 2 : 1;
        }
        const bool ends = code == kLineFeed || units >= kLineColumns || count == kInsertPieceUnits;
        if (ends) {
            if (doc->cmdEngine.appendImportedString(piece, count) == 0) {
                return 0;
            }
            count = 0;
            units = 0;
        }
    }
    return count == 0 || doc->cmdEngine.appendImportedString(piece, count) != 0 ? 1 : 0;
}
