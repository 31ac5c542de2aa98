#include "hwp/hwp30_import.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "ebase/bstring.h"
#include "ebase/tq_file.h"
#include "hwp/hwp_common.h"
#include "hwp50_tags.h"
#include "hwp_frames.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/imported_lines.h"
#include "wordproc/line.h"
#include "wordproc/section_info.h"

namespace hwp {

namespace {

// A file larger than this is not read: no HWP 3.0 document comes near it.
constexpr size_t kLargestFile = size_t{256} << 20;
constexpr int kLanguageGroups = 7;
constexpr uint32_t kPictureBlock = 1, kOleBlock = 2, kBackgroundBlock = 6, kLastBlockId = 10;

}  // namespace

const uint8_t CHwpImport::HwpIDStr[kSignatureLength] = {'H', 'W', 'P', ' ', 'D',  'o', 'c', 'u', 'm', 'e',
                                                        'n', 't', ' ', 'F', 'i',  'l', 'e', ' ', 'V', '3',
                                                        '.', '0', '0', ' ', 0x1A, 1,   2,   3,   4,   5};

CHwpImport::CHwpImport() = default;
CHwpImport::~CHwpImport() = default;

int CHwpImport::importFirst(FennikDoc& document, const BString& name, int pageLimit)
{
    return doImportHwp(document, name, pageLimit);
}

int CHwpImport::importMore(FennikDoc& document, int pageLimit) { return openedFile(document, pageLimit); }

int CHwpImport::doImportHwp(FennikDoc& document, const BString& path, int pageLimit)
{
    if (first) {
        TqFILE* in = TqFileOpen(path.latin1(), "rb", 0);
        if (in == nullptr) {
            document.resultCode = kNotHwp;
            first = false;
            return 0;
        }
        char chunk[4096];
        int n = 0;
        while (file.size() < kLargestFile && (n = TqFileRead(in, chunk, sizeof(chunk))) > 0) {
            file.append(chunk, static_cast<size_t>(n));
            FennikThreadYield(Tqcontext);
        }
        TqFileClose(in);
        image = reinterpret_cast<const uint8_t*>(file.data());
        imageLength = file.size();
    }
    return openedFile(document, pageLimit);
}

int CHwpImport::doImportHwp(FennikDoc& document, const void* bytes, uint32_t length, int pageLimit)
{
    if (first) {
        image = static_cast<const uint8_t*>(bytes);
        imageLength = bytes != nullptr ? length : 0;
    }
    return openedFile(document, pageLimit);
}

int CHwpImport::openedFile(FennikDoc& document, int pageLimit)
{
    doc = &document;
    if (first) {
        first = false;
        FennikThreadYield(Tqcontext);
        if (doVerifyHwp() == 0) {
            return 0;
        }
        FennikThreadYield(Tqcontext);
        document.fontArray.init();
    }
    const int result = doParseHwp(pageLimit);
    if (memoryShort) {
        document.resultCode = kOutOfMemory;
        return 0;
    }
    return result;
}

int CHwpImport::doVerifyHwp()
{
    return readFileInfo() && readDocumentInfo() && readDocumentSumInfo() && readInfoBlock() && doDecompHwp() ? 1 : 0;
}

bool CHwpImport::readFileInfo()
{
    if (imageLength < kSignatureLength) {
        doc->resultCode = kNotHwp;
        return false;
    }
    if (std::memcmp(image, HwpIDStr, kSignatureLength) != 0) {
        doc->resultCode = kWrongSignature;
        return false;
    }
    matched = true;
    position = kSignatureLength;
    return true;
}

bool CHwpImport::readDocumentInfo()
{
    if (imageLength - position < kDocInfoLength) {
        doc->resultCode = kNotHwp;
        return false;
    }
    std::memcpy(docInfo, image + position, kDocInfoLength);
    position += kDocInfoLength;
    const uint8_t revision = docInfo[125];
    const uint16_t password = CHwpCommon::GetWORD(docInfo, 96);
    if (revision == 1 && password != 0) {
        // Refused, never decrypted.
        doc->resultCode = kPassword;
        return false;
    }
    if (revision != 1) {
        doc->resultCode = kNotHwp;
        return false;
    }
    return true;
}

bool CHwpImport::readDocumentSumInfo()
{
    position += std::min(kSummaryLength, imageLength - position);
    return true;
}

bool CHwpImport::readInfoBlock()
{
    const size_t length = CHwpCommon::GetWORD(docInfo, 126);
    if (length > imageLength - position) {
        // The block runs past the file: there is no body to read.
        doc->resultCode = kNotHwp;
        return false;
    }
    position += length;
    return true;
}

bool CHwpImport::doDecompHwp()
{
    const bool compressed = docInfo[124] != 0;
    std::string rest(reinterpret_cast<const char*>(image) + position, imageLength - position);
    file.clear();
    file.shrink_to_fit();
    image = nullptr;
    imageLength = 0;
    // An empty body still reads as a document without paragraphs.
    body.install(std::move(rest), compressed);
    return true;
}

size_t CHwpImport::readData(void* out, size_t n) { return body.readAvailable(out, n); }

bool CHwpImport::skipBytes(uint64_t n) { return body.skipBytes(n); }

uint8_t CHwpImport::readBYTE()
{
    uint8_t b = 0xFF;
    return readData(&b, 1) == 1 ? b : 0xFF;
}

uint16_t CHwpImport::readWORD()
{
    uint8_t b[2];
    return readData(b, 2) == 2 ? CHwpCommon::GetWORD(b, 0) : 0xFFFF;
}

uint32_t CHwpImport::readDWORD()
{
    uint8_t b[4];
    return readData(b, 4) == 4 ? CHwpCommon::GetDWORD(b, 0) : 0xFFFFFFFF;
}

bool CHwpImport::readFontNameInfo()
{
    uint8_t name[kFontNameLength];
    for (int group = 0; group < kLanguageGroups; ++group) {
        const uint16_t count = readWORD();
        if (count == 0xFFFF) {
            return false;
        }
        for (uint16_t i = 0; i < count; ++i) {
            if (group >= 2) {
                if (!skipBytes(kFontNameLength)) {
                    return false;
                }
                continue;
            }
            if (readData(name, sizeof(name)) != sizeof(name)) {
                return false;
            }
            std::u16string face = CHwpCommon::GetKchars(name, 0, sizeof(name));
            if (group == 1) {
                latinFonts.push_back(std::move(face));
            } else if (face.size() >= 2) {
                // Shorter Hangul names are dropped: the later ones move up one index.
                hangulFonts.push_back(std::move(face));
            }
        }
    }
    return true;
}

bool CHwpImport::readStyleInfo()
{
    const uint16_t count = readWORD();
    if (count == 0xFFFF) {
        return false;
    }
    uint8_t record[kStyleLength];
    for (uint16_t i = 0; i < count; ++i) {
        if (readData(record, sizeof(record)) != sizeof(record)) {
            return false;
        }
        styleNames.push_back(CHwpCommon::GetKchars(record, 0, 20));
    }
    return true;
}

int CHwpImport::doParseHwp(int pageLimit)
{
    if (!headRead) {
        headRead = true;
        if (!readFontNameInfo() || !readStyleInfo()) {
            // A body cut before its paragraphs: nothing of the document can be shown.
            doc->resultCode = kNotHwp;
            return 0;
        }
    }
    estimatedPages = std::max<int32_t>(1, static_cast<int32_t>(doc->bodyPages.count()));
    int64_t counter = 0;
    while (!bodyEnded) {
        if (readOnePara(false, counter) <= 0) {
            bodyEnded = true;
            break;
        }
        FennikThreadYield(Tqcontext);
        if (pageLimit != INT_MAX && estimatedPages > static_cast<int64_t>(pageLimit) + 1) {
            return 1;
        }
    }
    if (memoryShort) {
        return 0;
    }
    if (doc->getFirstLine() == nullptr && !append(10, 0, false)) {
        return 0;
    }
    if (endnoteLines != nullptr && !MoveLinesToBodyEnd(*doc, *endnoteLines)) {
        return 0;
    }
    endnoteLines.reset();
    readAddedInfoBlock();
    doc->setLoadFlag(FennikDoc::kFullyLoaded, true);
    return memoryShort ? 0 : 1;
}

int CHwpImport::readParaList(bool skip, int64_t& counter)
{
    if (depth >= kDeepestList) {
        return 0;
    }
    ++depth;
    int result = 1;
    for (;;) {
        const int read = skip ? skipOnePara(counter) : readOnePara(skip, counter);
        if (read <= 0) {
            result = read < 0 ? 0 : 1;
            break;
        }
    }
    --depth;
    return result;
}

bool CHwpImport::readAddedInfoBlock()
{
    while (readOneAddedInfo()) {
        FennikThreadYield(Tqcontext);
    }
    return true;
}

bool CHwpImport::readOneAddedInfo()
{
    const uint32_t id = readDWORD();
    const uint32_t length = readDWORD();
    if (id == 0xFFFFFFFF || length == 0xFFFFFFFF || id > kLastBlockId || (id == 0 && length == 0)) {
        return false;
    }
    if (id == kBackgroundBlock) {
        return readBackground(length);
    }
    if (id == kPictureBlock) {
        return readEmbeddedPicture(length);
    }
    if (id == kOleBlock) {
        return readOleBlock(length);
    }
    // The hypertext targets are passed over by the block's length, not record by record as
    // the document counts its fields: a count that disagrees leaves the next blocks in step.
    return skipBytes(length);
}

bool CHwpImport::readBackground(uint32_t length)
{
    // The fields, the colour among them, then the picture's data.
    constexpr size_t kNameAt = 24, kPresentAt = 280, kColourAt = 284, kColourEnd = 288, kLengthAt = 320, kHead = 324;
    uint8_t head[kHead];
    const size_t read = readData(head, std::min<size_t>(length, kHead));
    if (read < std::min<size_t>(length, kHead)) {
        return false;
    }
    if (read >= kColourEnd) {
        if (const uint32_t colour = CHwpCommon::GetDWORD(head, kColourAt); colour <= 0x0FFFFFFF) {
            doc->backgroundColor = static_cast<int32_t>(colour);
        }
    }
    if (read < kHead || head[kPresentAt] == 0 || length <= kHead) {
        return skipBytes(length - read);
    }
    // The picture, within the block and the cap: the document shows it tiled over its pages,
    // the one way it draws a background picture.
    const uint64_t size = std::min<uint64_t>(CHwpCommon::GetDWORD(head, kLengthAt), length - kHead);
    if (size == 0 || size > kLargestPicture) {
        return skipBytes(length - kHead);
    }
    std::vector<uint8_t> data(size);
    if (readData(data.data(), data.size()) != data.size()) {
        return false;
    }
    std::u16string name;
    for (size_t i = kNameAt; i < kPresentAt && head[i] != 0; ++i) {
        name.push_back(head[i]);  // the name's file type, for a picture its bytes do not tell
    }
    int type = 0;
    const int32_t id = AddPicture(*doc, data, ToBString(name), type);
    if (id < 0) {
        memoryShort = true;
        return false;
    }
    if (id > 0) {
        doc->makeTileBitmap(nullptr, doc->backgroundColor, id);
    }
    return skipBytes(length - kHead - size);
}

}  // namespace hwp
