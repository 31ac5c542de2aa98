#include "word97/dviz_doc.h"

#include <algorithm>
#include <new>
#include <numeric>
#include <utility>

#include "cfb/load_ole_file.h"
#include "cfb/ole_stream.h"
#include "ole/ms_draw_manager.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "word97/word97_sprms.h"
#include "word97/word97_work.h"
#include "wordproc/fennik_doc.h"

namespace {

constexpr uint32_t kPlcfSedEntry = 12;
constexpr uint32_t kPcdSize = 8;

// Reads `count` bytes at `offset` of the stream; false when it holds fewer.
bool ReadAt(SvOleStream* stream, uint32_t offset, void* out, uint32_t count)
{
    if (stream == nullptr || offset > stream->Size() || count > stream->Size() - offset) {
        return false;
    }
    return stream->Seek(offset) == offset && stream->Read(out, count) == count;
}

// The first index of [from, to) whose value is above `value`, by bisection (`to` when none):
// for values in order the end of the interval holding it; any order still ends. Each value
// looked at counts a step.
size_t FirstAbove(const std::vector<uint32_t>& values, size_t from, size_t to, uint32_t value, long& steps)
{
    while (from < to) {
        ++steps;
        const size_t middle = from + (to - from) / 2;
        if (values[middle] <= value) {
            from = middle + 1;
        } else {
            to = middle;
        }
    }
    return from;
}

// `count` records of their kSize bytes from `at` of the structure, each read by its setData;
// false for a negative count or records past the structure.
template <typename Record>
bool ReadRecords(const W97Bytes& structure, int64_t count, size_t at, std::vector<Record>& out)
{
    if (count < 0 || !structure.holds(at, static_cast<size_t>(count) * Record::kSize)) {
        return false;
    }
    out.resize(static_cast<size_t>(count));
    for (Record& record : out) {
        record.setData(structure, at);
    }
    return true;
}

}  // namespace

DOvizDoc::DOvizDoc(Word97Context& ctx, LoadOleFile& source, FennikDoc& document)
    : context(ctx), storage(source), doc(document)
{}

DOvizDoc::~DOvizDoc() = default;

void DOvizDoc::fail(int32_t code) const
{
    // A step sets its own code only when none is set yet.
    if (doc.resultCode == 1 || code != kOutOfMemory) {
        doc.resultCode = doc.resultCode == 1 ? code : doc.resultCode;
    }
}

bool DOvizDoc::readFib()
{
    SvOleStream* word = context.wordDocumentStream;
    std::vector<uint8_t> head(CMsFIB::kSize);
    return ReadAt(word, 0, head.data(), CMsFIB::kSize) && fib.setData(head.data(), CMsFIB::kSize);
}

int DOvizDoc::readData()
{
    context.wordDocumentStream = storage.openStream("WordDocument");
    if (context.wordDocumentStream == nullptr || !readFib()) {
        fail(kNotWord97);
        return 0;
    }
    if (fib.fEncrypted() || fib.fWriteReservation()) {
        doc.passwordFlag = 1;
        fail(kRefused);
        return 0;
    }
    // Each character is stored in a byte of the stream at least: pieces that read the same
    // bytes again never make more text than the stream holds.
    textChars = std::min<uint32_t>(fib.ccpText, context.wordDocumentStream->Size());
    if (!readTableStream()) {
        return 0;
    }
    doc.readOnlyRecommended = fib.fReadOnlyRecommended() ? 1 : 0;
    if (processTableStream() == 0) {
        return 0;
    }
    if (fib.fReadOnlyRecommended()) {
        doc.editProtected = 1;
    }
    return 1;
}

bool DOvizDoc::readTableStream()
{
    SvOleStream* tableStream = storage.openStream(fib.fWhichTblStm() ? "1Table" : "0Table");
    if (tableStream == nullptr) {
        fail(kNoTableStream);
        return false;
    }
    context.dataStream = storage.openStream("Data");
    // The structures' stream is read once; the text and the pages are read on demand.
    table.resize(tableStream->Size());
    if (!ReadAt(tableStream, 0, table.data(), static_cast<uint32_t>(table.size()))) {
        fail(kOutOfMemory);
        return false;
    }
    return true;
}

int DOvizDoc::processTableStream()
{
    const bool read = readDop() && readSEPX() && readPlcfbteChpx() && readPlcfbtePapx() && readFFN() && readLIST() &&
                      readStyleSheet() && readPlcfPcd() && readFieldInfo() && readHeaderFooter() && readNoteInfo() &&
                      readBookMark() && readTextBoxInfo() && readDggInfo();
    if (!read) {
        fail(kOutOfMemory);
        return 0;
    }
    return 1;
}

bool DOvizDoc::structure(CMsFIB::Pair pair, W97Bytes& out, bool required) const
{
    const uint64_t fc = fib.fc(pair);
    const uint64_t lcb = fib.lcb(pair);
    if (lcb == 0) {
        out = {};
        return !required;
    }
    // Never outside the table stream.
    if (fc > table.size() || lcb > table.size() - fc) {
        return false;
    }
    out = tableView().sub(static_cast<size_t>(fc), static_cast<size_t>(lcb));
    return true;
}

bool DOvizDoc::readFieldContents(std::vector<CDocField>& out, CMsFIB::Pair pair, uint32_t lastCp) const
{
    out.clear();
    W97Bytes plc;
    if (!structure(pair, plc, false)) {
        return false;
    }
    // n + 1 CPs, then n two-byte FLDs: 6n + 4 bytes.
    if (plc.size < 10) {
        return true;
    }
    const size_t n = (plc.size - 4) / 6;
    const size_t flds = 4 * (n + 1);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t cp = plc.u32(4 * i);
        if (cp > lastCp || (!out.empty() && cp < out.back().cp)) {
            break;  // past the story, or out of order: the rest is not the story's
        }
        CDocField field;
        field.ch = plc.u8(flds + 2 * i) & 0x1F;
        field.flt = plc.u8(flds + 2 * i + 1);
        field.cp = cp;
        if (field.ch >= kFieldBegin && field.ch <= kFieldEnd) {
            out.push_back(field);
        }
    }
    return true;
}

bool DOvizDoc::readFieldInfo()
{
    const struct {
        CMsFIB::Pair pair;
        uint64_t base;
        uint32_t length;
    } stories[kFieldStories] = {
        {CMsFIB::kPlcffldMom, 0, textChars},
        {CMsFIB::kPlcffldFtn, fib.ccpText, fib.ccpFtn},
        {CMsFIB::kPlcffldHdr, headerBase(), fib.ccpHdd},
        {CMsFIB::kPlcffldEdn, endnoteBase(), fib.ccpEdn},
        {CMsFIB::kPlcffldTxbx, textBoxBase(false), fib.ccpTxbx},
        {CMsFIB::kPlcffldHdrTxbx, textBoxBase(true), fib.ccpHdrTxbx},
    };
    for (int s = 0; s < kFieldStories; ++s) {
        FieldStory& story = fieldStories[s];
        story.base = stories[s].base;
        story.length = stories[s].length;
        if (!readFieldContents(story.fields, stories[s].pair, story.length)) {
            return false;
        }
    }
    return true;
}

uint64_t DOvizDoc::textBoxBase(bool header) const
{
    // The text boxes' story follows the endnotes; the headers' text boxes follow it.
    return endnoteBase() + fib.ccpEdn + (header ? fib.ccpTxbx : 0);
}

uint64_t DOvizDoc::endnoteBase() const
{
    // The endnotes follow the headers, the macros' text and the comments.
    return uint64_t{fib.ccpText} + fib.ccpFtn + fib.ccpHdd + fib.ccpMcr + fib.ccpAtn;
}

uint32_t DOvizDoc::headerBase() const
{
    return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{fib.ccpText} + fib.ccpFtn, UINT32_MAX));
}

const CDocField* DOvizDoc::fieldAt(uint32_t cp) const
{
    for (const FieldStory& story : fieldStories) {
        if (cp < story.base || cp - story.base >= story.length) {
            continue;
        }
        const auto at = static_cast<uint32_t>(cp - story.base);
        const auto found = std::lower_bound(story.fields.begin(), story.fields.end(), at,
                                            [](const CDocField& f, uint32_t c) { return f.cp < c; });
        return found != story.fields.end() && found->cp == at ? &*found : nullptr;
    }
    return nullptr;
}

bool DOvizDoc::readPicture(uint32_t fcPic, PIC& pic, uint32_t& pictureRecord) const
{
    constexpr uint16_t kStoreEntry = 0xF007;
    constexpr uint16_t kFirstPicture = 0xF018, kLastPicture = 0xF117;
    constexpr uint32_t kStoreEntrySize = 36;
    SvOleStream* data = context.dataStream;
    uint8_t head[PIC::kHeaderSize];
    if (!ReadAt(data, fcPic, head, sizeof head)) {
        return false;
    }
    pic.setData({head, sizeof head}, 0);
    const uint64_t end = uint64_t{fcPic} + static_cast<uint32_t>(std::max(pic.lcb, 0));
    if (pic.cbHeader != PIC::kHeaderSize || end > data->Size()) {
        return false;
    }
    uint64_t at = uint64_t{fcPic} + PIC::kHeaderSize;
    if (pic.mm == PIC::kNamedShapeFile) {
        uint8_t length = 0;
        if (!ReadAt(data, static_cast<uint32_t>(at), &length, 1)) {
            return false;
        }
        at += 1 + length;
    }
    // The records in turn, each whole inside the picture's length: the shape's container is
    // passed over; a store entry's picture follows its fixed part and name.
    while (at + 8 <= end) {
        uint8_t header[8];
        if (!ReadAt(data, static_cast<uint32_t>(at), header, sizeof header)) {
            return false;
        }
        const W97Bytes h{header, sizeof header};
        const uint16_t type = h.u16(2);
        const uint64_t next = at + 8 + h.u32(4);
        if (next > end) {
            return false;
        }
        if (type == kStoreEntry) {
            uint8_t name = 0;
            if (h.u32(4) < kStoreEntrySize || !ReadAt(data, static_cast<uint32_t>(at + 8 + 33), &name, 1)) {
                return false;
            }
            const uint64_t picture = at + 8 + kStoreEntrySize + name;
            if (picture + 8 > next) {
                return false;
            }
            pictureRecord = static_cast<uint32_t>(picture);
            return true;
        }
        if (type >= kFirstPicture && type <= kLastPicture) {
            pictureRecord = static_cast<uint32_t>(at);
            return true;
        }
        at = next;  // a shape's container, or a record the picture has no use for
    }
    return false;
}

bool DOvizDoc::drawingAt(uint32_t cp, bool header, CFSPA& anchor, CMSShape*& shape) const
{
    // n + 1 CPs, then n FSPAs: 30 bytes an anchor and 4 more.
    W97Bytes plc;
    if (!structure(header ? CMsFIB::kPlcfspaHdr : CMsFIB::kPlcfspaMom, plc, false) || plc.size < 4 + 30) {
        return false;
    }
    const size_t n = (plc.size - 4) / 30;
    size_t low = 0, high = n;
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (plc.u32(4 * mid) < cp) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    if (low >= n || plc.u32(4 * low) != cp) {
        return false;
    }
    anchor.setData(plc, 4 * (n + 1) + CFSPA::kSize * low);
    shape = drawings != nullptr ? drawings->findShape(anchor.spid) : nullptr;
    return !anchor.impossible() && shape != nullptr;
}

bool DOvizDoc::readCps(CMsFIB::Pair pair, std::vector<uint32_t>& out, size_t count) const
{
    out.clear();
    W97Bytes plc;
    if (!structure(pair, plc, false)) {
        return false;
    }
    for (size_t at = 0; plc.holds(at, 4) && (count == 0 || out.size() < count); at += 4) {
        out.push_back(plc.u32(at));
    }
    return true;
}

void CDocBookMark::setBKFData(const W97Bytes& b, size_t offset)
{
    ibkl = b.u16(offset);
    const uint16_t bits = b.u16(offset + 2);
    itcFirst = bits & 0x7F;
    fPub = (bits >> 7) & 1;
    itcLim = (bits >> 8) & 0x7F;
    fCol = (bits >> 15) & 1;
}

bool DOvizDoc::readTextBoxInfo()
{
    // n + 1 CPs, then n 22-byte descriptors.
    const CMsFIB::Pair pairs[2] = {CMsFIB::kPlcftxbxTxt, CMsFIB::kPlcfHdrtxbxTxt};
    for (int kind = 0; kind < 2; ++kind) {
        textBoxCps[kind].clear();
        textBoxes[kind].clear();
        W97Bytes plc;
        if (!structure(pairs[kind], plc, false)) {
            return false;
        }
        const size_t n = plc.size >= 4 ? (plc.size - 4) / (4 + FTXBXS::kSize) : 0;
        for (size_t i = 0; i <= n && n > 0; ++i) {
            textBoxCps[kind].push_back(plc.u32(4 * i));
        }
        // Out of order, the rest would make stories over the others'.
        textBoxCps[kind].erase(std::is_sorted_until(textBoxCps[kind].begin(), textBoxCps[kind].end()),
                               textBoxCps[kind].end());
        for (size_t i = 0; i + 1 < textBoxCps[kind].size(); ++i) {
            FTXBXS box;
            box.setData(plc, 4 * (n + 1) + FTXBXS::kSize * i);
            textBoxes[kind].push_back(box);
        }
        sortTextBoxesById(kind);
    }
    return true;
}

void DOvizDoc::sortTextBoxesById(int kind)
{
    const std::vector<FTXBXS>& boxes = textBoxes[kind];
    std::vector<uint32_t>& byId = textBoxesById[kind];
    byId.resize(boxes.size());
    std::iota(byId.begin(), byId.end(), 0u);
    // Stable: of boxes naming one shape, the first in the file is the shape's.
    std::stable_sort(byId.begin(), byId.end(),
                     [&boxes](uint32_t a, uint32_t b) { return boxes[a].lid < boxes[b].lid; });
}

bool DOvizDoc::textBoxStory(bool header, int32_t spid, uint32_t& start, uint32_t& end) const
{
    const std::vector<FTXBXS>& boxes = textBoxes[header ? 1 : 0];
    const std::vector<uint32_t>& byId = textBoxesById[header ? 1 : 0];
    const std::vector<uint32_t>& cps = textBoxCps[header ? 1 : 0];
    if (spid == 0) {
        return false;
    }
    // Anchors may name shapes many times over: a walk of the boxes for each would cost
    // anchors times boxes.
    const auto box = std::lower_bound(byId.begin(), byId.end(), spid, [&boxes](uint32_t index, int32_t id) {
        ++w97::Work().textBoxSteps;
        return boxes[index].lid < id;
    });
    if (box == byId.end() || boxes[*box].lid != spid) {
        return false;
    }
    const uint64_t base = textBoxBase(header);
    const uint32_t length = header ? fib.ccpHdrTxbx : fib.ccpTxbx;
    const size_t index = *box;
    const uint32_t from = std::min(cps[index], length);
    const uint32_t to = std::min(cps[index + 1], length);
    if (to <= from || base + to > UINT32_MAX) {
        return false;
    }
    start = static_cast<uint32_t>(base + from);
    end = static_cast<uint32_t>(base + to);
    return true;
}

bool DOvizDoc::readDggInfo()
{
    drawings.reset();
    W97Bytes data;
    if (!structure(CMsFIB::kDggInfo, data, false)) {
        fail(kNotWord97);
        return true;  // drawing data outside the table stream: the text without its drawings
    }
    if (data.size == 0) {
        return true;
    }
    drawings.reset(new (std::nothrow) CMSDrawManager());
    if (drawings == nullptr) {
        return false;
    }
    // The picture store's pictures lie in "WordDocument", after the text.
    drawings->m_pictureSource.streamKind = 1;
    if (drawings->readDrawingData(data.data, static_cast<uint32_t>(data.size)) == 0) {
        fail(kNotWord97);
    }
    return true;
}

bool DOvizDoc::readBookMark()
{
    bookmarkList.clear();
    W97Bytes names;
    if (!structure(CMsFIB::kSttbfBkmk, names, false)) {
        return false;
    }
    // An extended string table: 0xFFFF, the count, the extra bytes of each entry, then each
    // entry's character count, characters and extra bytes.
    if (names.size < 6 || names.u16(0) != 0xFFFF) {
        return true;
    }
    const size_t count = names.u16(2);
    const size_t extra = names.u16(4);
    size_t at = 6;
    for (size_t i = 0; i < count && names.holds(at, 2); ++i) {
        const size_t length = names.u16(at);
        if (!names.holds(at + 2, 2 * length)) {
            break;
        }
        CDocBookMark mark;
        for (size_t c = 0; c < length; ++c) {
            mark.name.push_back(static_cast<char16_t>(names.u16(at + 2 + 2 * c)));
        }
        bookmarkList.push_back(std::move(mark));
        at += 2 + 2 * length + extra;
    }
    std::vector<uint32_t> starts, ends;
    W97Bytes bkf;
    if (!readCps(CMsFIB::kPlcfBkf, starts, bookmarkList.size()) || !structure(CMsFIB::kPlcfBkf, bkf, false) ||
        !readCps(CMsFIB::kPlcfBkl, ends, 0)) {
        return false;
    }
    // The BKFs follow the table's own n + 1 starts, however many names there are; a
    // bookmark without a name, a start or an end is dropped.
    const size_t held = bkf.size >= 4 ? (bkf.size - 4) / 8 : 0;
    const size_t n = std::min({bookmarkList.size(), held, starts.size()});
    bookmarkList.resize(n);
    for (size_t i = 0; i < n; ++i) {
        CDocBookMark& mark = bookmarkList[i];
        mark.start = std::min(starts[i], textChars);
        mark.setBKFData(bkf, 4 * (held + 1) + 4 * i);
        mark.end = mark.ibkl < ends.size() ? std::clamp(ends[mark.ibkl], mark.start, textChars) : mark.start;
    }
    return true;
}

bool DOvizDoc::readNoteInfo()
{
    // References: n + 1 CPs and n two-byte FRDs (6n + 4 bytes); texts: n + 2 CPs.
    const CMsFIB::Pair refs[2] = {CMsFIB::kPlcffndRef, CMsFIB::kPlcfendRef};
    const CMsFIB::Pair texts[2] = {CMsFIB::kPlcffndTxt, CMsFIB::kPlcfendTxt};
    for (int kind = 0; kind < 2; ++kind) {
        const uint32_t lcb = fib.lcb(refs[kind]);
        if (!readCps(refs[kind], noteRefs[kind], lcb >= 4 ? (lcb - 4) / 6 : 0) ||
            !readCps(texts[kind], noteTexts[kind], 0)) {
            return false;
        }
        if (lcb < 10) {
            noteRefs[kind].clear();
        }
        // Out of order, the rest names no reference the text reaches in turn, and no text
        // apart from the others': each note's text is converted once at most.
        for (std::vector<uint32_t>* cps : {&noteRefs[kind], &noteTexts[kind]}) {
            cps->erase(std::is_sorted_until(cps->begin(), cps->end()), cps->end());
        }
    }
    return true;
}

bool DOvizDoc::noteAt(bool endnote, uint32_t cp, size_t& index) const
{
    const std::vector<uint32_t>& refs = noteRefs[endnote ? 1 : 0];
    const auto found = std::lower_bound(refs.begin(), refs.end(), cp);
    if (found == refs.end() || *found != cp) {
        return false;
    }
    index = static_cast<size_t>(found - refs.begin());
    return true;
}

bool DOvizDoc::noteStory(bool endnote, size_t index, uint32_t& start, uint32_t& end) const
{
    const std::vector<uint32_t>& texts = noteTexts[endnote ? 1 : 0];
    // The footnotes follow the main text; the endnotes the headers and the comments.
    const uint64_t base = endnote ? endnoteBase() : uint64_t{fib.ccpText};
    const uint32_t length = endnote ? fib.ccpEdn : fib.ccpFtn;
    if (index + 1 >= texts.size()) {
        return false;
    }
    const uint32_t from = std::min(texts[index], length);
    const uint32_t to = std::min(texts[index + 1], length);
    if (to <= from || base + to > UINT32_MAX) {
        return false;
    }
    start = static_cast<uint32_t>(base + from);
    end = static_cast<uint32_t>(base + to);
    return true;
}

bool DOvizDoc::readHeaderFooter()
{
    headerCps.clear();
    W97Bytes plc;
    if (!structure(CMsFIB::kPlcfHdd, plc, false)) {
        return false;
    }
    for (size_t at = 0; plc.holds(at, 4); at += 4) {
        headerCps.push_back(plc.u32(at));
    }
    // Out of order, the rest would make stories over the others'.
    headerCps.erase(std::is_sorted_until(headerCps.begin(), headerCps.end()), headerCps.end());
    return true;
}

bool DOvizDoc::headerStory(size_t section, HeaderStory which, uint32_t& start, uint32_t& end) const
{
    // Six note separators first, then six stories a section.
    const uint64_t index = kStories + uint64_t{section} * kStories + which;
    if (fib.ccpHdd == 0 || index + 1 >= headerCps.size()) {
        return false;
    }
    const uint32_t from = std::min(headerCps[static_cast<size_t>(index)], fib.ccpHdd);
    const uint32_t to = std::min(headerCps[static_cast<size_t>(index) + 1], fib.ccpHdd);
    if (to <= from) {
        return false;
    }
    start = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{headerBase()} + from, UINT32_MAX));
    end = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{headerBase()} + to, UINT32_MAX));
    return true;
}

bool DOvizDoc::readDop()
{
    W97Bytes bytes;
    if (!structure(CMsFIB::kDop, bytes, true)) {
        return false;
    }
    dop.setData(bytes);
    // Protection the document asks for: its editing locked, or in the later part of the
    // properties, its forms protected.
    if (doc.editProtected == 0 && (dop.fProtEnabled || (bytes.size > 500 && (bytes.u16(594) & 1) != 0))) {
        doc.editProtected = 1;
    }
    return true;
}

bool DOvizDoc::readSEPX()
{
    W97Bytes plc;
    if (!structure(CMsFIB::kPlcfSed, plc, true)) {
        return false;
    }
    // n + 1 CPs and n 12-byte SEDs: 16 bytes a section, 4 more for the last CP.
    const size_t n = plc.size < 4 ? 0 : (plc.size - 4) / (4 + kPlcfSedEntry);
    if (n == 0) {
        return false;
    }
    sectionCps.resize(n + 1);
    sepxFcs.resize(n);
    for (size_t i = 0; i <= n; ++i) {
        sectionCps[i] = plc.u32(4 * i);
    }
    // Each section's properties are read when it starts: a table of many sections costs
    // what its entries are, not a SEP each.
    for (size_t i = 0; i < n; ++i) {
        sepxFcs[i] = plc.u32(4 * (n + 1) + kPlcfSedEntry * i + 2);
    }
    context.currentSep = section(0);
    return true;
}

SEP DOvizDoc::section(size_t index) const
{
    ++w97::Work().sectionReads;
    SEP sep;
    const uint32_t fcSepx = index < sepxFcs.size() ? sepxFcs[index] : 0xFFFFFFFFu;
    SvOleStream* word = context.wordDocumentStream;
    uint8_t count[2];
    // 0xFFFFFFFF: a section without its own properties.
    if (fcSepx == 0xFFFFFFFFu || !ReadAt(word, fcSepx, count, 2)) {
        return sep;
    }
    const uint16_t size = static_cast<uint16_t>(count[0] | count[1] << 8);
    std::vector<uint8_t> grpprl(size);
    if (size != 0 && ReadAt(word, fcSepx + 2, grpprl.data(), size)) {
        sep.updateSEP({grpprl.data(), grpprl.size()});
    }
    return sep;
}

bool DOvizDoc::readBinTable(CMsFIB::Pair pair, std::vector<uint32_t>& fcs, std::vector<uint32_t>& pages)
{
    W97Bytes plc;
    if (!structure(pair, plc, true) || plc.size < 12) {
        fail(kNotWord97);
        return false;
    }
    const size_t n = (plc.size - 4) / 8;
    fcs.resize(n + 1);
    pages.resize(n);
    for (size_t i = 0; i <= n; ++i) {
        fcs[i] = plc.u32(4 * i);
    }
    for (size_t i = 0; i < n; ++i) {
        pages[i] = plc.u32(4 * (n + 1) + 4 * i) & 0x3FFFFF;
    }
    return true;
}

bool DOvizDoc::readFFN()
{
    W97Bytes sttb;
    if (!structure(CMsFIB::kSttbfFfn, sttb, false)) {
        return false;
    }
    if (sttb.size == 0) {
        return true;
    }
    const uint32_t count = sttb.u32(0);
    if (count == 0) {
        fail(kNotWord97);
        return false;
    }
    size_t at = 4;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t size = static_cast<size_t>(sttb.u8(at)) + 1;
        if (!sttb.holds(at, size)) {
            return false;
        }
        fonts.emplace_back(sttb.data + at, sttb.data + at + size);
        at += size;
    }
    return true;
}

std::u16string DOvizDoc::getFontName(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= fonts.size() || fonts[static_cast<size_t>(index)].size() <= 40) {
        return {};
    }
    const std::vector<uint8_t>& ffn = fonts[static_cast<size_t>(index)];
    const W97Bytes b{ffn.data(), ffn.size()};
    std::u16string face;
    // At most the record's bytes after offset 40, or 62 of them when that is more than 63.
    const size_t bytes = ffn.size() - 40 > 63 ? 62 : ffn.size() - 40;
    for (size_t i = 0; i < bytes / 2; ++i) {
        const char16_t c = static_cast<char16_t>(b.u16(40 + 2 * i));
        if (c == 0) {
            break;
        }
        if (c != u',') {
            face.push_back(c);
        }
    }
    return face;
}

bool DOvizDoc::readStyleSheet()
{
    W97Bytes stsh;
    if (!structure(CMsFIB::kStshf, stsh, false)) {
        return false;
    }
    styles.clear();
    if (stsh.size == 0) {
        return true;
    }
    const uint16_t cbStshi = stsh.u16(0);
    stshi.setData(stsh, 2);
    stshi.cbStshi = cbStshi;
    size_t at = 2 + static_cast<size_t>(cbStshi);
    for (uint16_t istd = 0; istd < stshi.cstd && stsh.holds(at, 2); ++istd) {
        const uint16_t cbStd = stsh.u16(at);
        at += 2;
        if (cbStd == 0) {
            continue;
        }
        if (!stsh.holds(at, cbStd)) {
            return false;  // the style runs past the sheet
        }
        auto style = std::make_unique<CDocSTD>(istd);
        if (!style->setData(stsh.sub(at, cbStd), stshi.cbSTDBaseInFile)) {
            return false;
        }
        if (!style->name.empty()) {
            styles.push_back(std::move(style));
        }
        at += cbStd;
    }
    for (const auto& style : styles) {
        style->createStyle(styles);
    }
    return true;
}

bool DOvizDoc::readPlcfPcd()
{
    W97Bytes clx;
    if (!structure(CMsFIB::kClx, clx, true)) {
        return false;
    }
    size_t at = 0;
    while (clx.u8(at) == 1 && clx.holds(at, 3)) {
        const uint16_t size = clx.u16(at + 1);
        if (!clx.holds(at + 3, size)) {
            return false;
        }
        grpprls.emplace_back(clx.data + at + 3, clx.data + at + 3 + size);
        at += 3 + static_cast<size_t>(size);
    }
    if (clx.u8(at) != 2 || !clx.holds(at, 5)) {
        fail(kNotWord97);
        return false;
    }
    const uint32_t lcb = clx.u32(at + 1);
    if (lcb < 4 || !clx.holds(at + 5, lcb)) {
        fail(kNotWord97);
        return false;
    }
    const W97Bytes plc = clx.sub(at + 5, lcb);
    const size_t n = (plc.size - 4) / (4 + kPcdSize);
    pieceCps.resize(n + 1);
    pieces.resize(n);
    for (size_t i = 0; i <= n; ++i) {
        pieceCps[i] = plc.u32(4 * i);
    }
    for (size_t i = 0; i < n; ++i) {
        pieces[i].setData(plc, 4 * (n + 1) + kPcdSize * i);
    }
    return n > 0;
}

bool DOvizDoc::readLIST()
{
    lists.clear();
    overrides.clear();
    overrideLists.clear();
    W97Bytes plc, plf;
    if (!structure(CMsFIB::kPlcfLst, plc, false) || !structure(CMsFIB::kPlfLfo, plf, false)) {
        return false;
    }
    // The list definitions after their 16-bit count, the overrides after their 32-bit one.
    if ((plc.size != 0 && !ReadRecords(plc, plc.s16(0), 2, lists)) ||
        (plf.size != 0 && !ReadRecords(plf, plf.s32(0), 4, overrides))) {
        return false;
    }
    // The definitions' levels follow them in the table stream.
    size_t position = fib.fc(CMsFIB::kPlcfLst) + 2 + lists.size() * LSTF::kSize;
    for (LSTF& list : lists) {
        list.levels.resize(list.levelCount());
        for (LVLF& level : list.levels) {
            if (level.setData(tableView(), position, table.size()) < 0) {
                return false;
            }
        }
    }
    // Every item names its list through an override: each override's list found once, the
    // first definition of its lsid, so that no item searches the definitions.
    std::vector<std::pair<uint32_t, uint32_t>> byId;
    byId.reserve(lists.size());
    for (size_t i = 0; i < lists.size(); ++i) {
        byId.emplace_back(lists[i].lsid, static_cast<uint32_t>(i));
    }
    std::stable_sort(byId.begin(), byId.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    overrideLists.assign(overrides.size(), 0);
    for (size_t i = 0; i < overrides.size(); ++i) {
        const auto found =
            std::lower_bound(byId.begin(), byId.end(), overrides[i].lsid, [](const auto& entry, uint32_t lsid) {
                ++w97::Work().listLookups;
                return entry.first < lsid;
            });
        if (found != byId.end() && found->first == overrides[i].lsid) {
            overrideLists[i] = found->second + 1;
        }
    }
    return true;
}

const LSTF* DOvizDoc::listOf(int ilfo, size_t* index) const
{
    if (ilfo <= 0 || static_cast<size_t>(ilfo) > overrides.size()) {
        return nullptr;
    }
    const uint32_t list = overrideLists[static_cast<size_t>(ilfo) - 1];
    if (list == 0 || lists[list - 1].levels.empty()) {
        return nullptr;
    }
    if (index != nullptr) {
        *index = list - 1;
    }
    return &lists[list - 1];
}

size_t DOvizDoc::levelOf(const LSTF& list, int ilvl)
{
    return list.fSimpleList() || ilvl < 0 || ilvl > 8 ? 0 : static_cast<size_t>(ilvl);
}

void DOvizDoc::setBulletInfo(PAP& pap) const
{
    const LSTF* list = listOf(pap.ilfo);
    if (list == nullptr) {
        return;
    }
    const size_t level = levelOf(*list, pap.ilvl);
    if (level < list->levels.size()) {
        w97::WalkSprms(list->levels[level].papx(),
                       [&](uint16_t opcode, const W97Bytes& operand) { pap.uncompressPAPXOpCode(opcode, operand); });
    }
}

bool DOvizDoc::charAt(uint32_t cp, uint16_t& code, uint32_t& fc, uint32_t& piece)
{
    if (pieces.empty()) {
        return false;
    }
    if (lastPiece >= pieces.size() || cp < pieceCps[lastPiece]) {
        lastPiece = 0;
    }
    while (lastPiece < pieces.size() && cp >= pieceCps[lastPiece + 1]) {
        ++lastPiece;
    }
    if (lastPiece >= pieces.size() || cp < pieceCps[lastPiece]) {
        return false;
    }
    const PCD& pcd = pieces[lastPiece];
    const uint64_t index = cp - pieceCps[lastPiece];
    const uint64_t at = pcd.textFc() + (pcd.compressed() ? index : 2 * index);
    if (at > 0xFFFFFFFEu) {
        return false;
    }
    fc = static_cast<uint32_t>(at);
    piece = lastPiece;
    uint8_t bytes[2] = {0, 0};
    const uint32_t width = pcd.compressed() ? 1 : 2;
    const SvOleStream* stream = context.wordDocumentStream;
    if (stream == nullptr || fc > stream->Size() || width > stream->Size() - fc) {
        return false;
    }
    // Bytes the stream holds but does not give: the rest of the text is lost, which the
    // reading must not pass off as the document's end.
    if (!ReadAt(context.wordDocumentStream, fc, bytes, width)) {
        unreadable = true;
        fail(kNotWord97);
        return false;
    }
    ++w97::Work().textReads;
    code = pcd.compressed() ? bytes[0] : static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    if (pcd.compressed()) {
        // The 8-bit pieces' few characters outside Latin-1.
        static constexpr uint16_t k80[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                             0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
        code = code >= 0x80 && code < 0xA0 ? k80[code - 0x80] : code;
    }
    return true;
}

bool DOvizDoc::readPage(uint32_t pageNumber, uint8_t* out) const
{
    const uint64_t offset = static_cast<uint64_t>(pageNumber) * W97Page::kSize;
    return offset <= 0xFFFFFFFFu &&
           ReadAt(context.wordDocumentStream, static_cast<uint32_t>(offset), out, W97Page::kSize);
}

bool DOvizDoc::locate(const std::vector<uint32_t>& fcs, const std::vector<uint32_t>& pages, uint32_t fc, W97Page& page,
                      int bytesPerRun)
{
    // The interval holding `fc` searched, not walked: a table of many entries costs its log.
    const size_t i = FirstAbove(fcs, 0, fcs.size(), fc, w97::Work().binSteps);
    if (i == 0 || i > pages.size() || fc < fcs[i - 1] || fc >= fcs[i]) {
        return false;
    }
    if (!readPage(pages[i - 1], page.bytes)) {
        return false;
    }
    const W97Bytes b = page.view();
    const int crun = b.u8(W97Page::kSize - 1);
    // The run count's FCs and offsets must lie in the page before its count byte.
    if (4 * (crun + 1) + bytesPerRun * crun > static_cast<int>(W97Page::kSize) - 1) {
        return false;
    }
    for (int j = 0; j < crun; ++j) {
        const uint32_t from = b.u32(4 * static_cast<size_t>(j));
        const uint32_t to = b.u32(4 * static_cast<size_t>(j) + 4);
        FennikThreadYield(Tqcontext);
        if (from <= fc && fc < to) {
            page.run = j;
            page.start = from;
            page.end = to;
            return true;
        }
    }
    return false;
}

bool DOvizDoc::getCharBound(uint32_t fc, W97Page& page) { return locate(chpFcs, chpPages, fc, page, 1); }

bool DOvizDoc::getParaBound(uint32_t fc, W97Page& page) { return locate(papFcs, papPages, fc, page, 13); }

namespace {

// The style kind of a character style (the STD's stk).
constexpr uint16_t kCharacterStyle = 2;

}  // namespace

void DOvizDoc::applyCharacterStyle(CHP& chp) const
{
    // A character style's properties go over its paragraph's, as Word and LibreOffice give
    // them: its own sprms and its bases', the furthest base's first (a note's reference of
    // the style that only raises it keeps its paragraph's size). A chain that comes back
    // on itself ends.
    std::vector<const CDocSTD*> chain;
    for (const CDocSTD* style = CDocSTD::find(styles, chp.istd); style != nullptr && chain.size() < kMostStyleBases;
         style = style->istdBase == chp.istd ? nullptr : CDocSTD::find(styles, style->istdBase)) {
        if (style->stk != kCharacterStyle) {
            break;
        }
        chain.push_back(style);
    }
    const uint16_t istd = chp.istd;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const std::vector<uint8_t>& chpx = (*it)->chpx;
        w97::WalkSprms(W97Bytes{chpx.data(), chpx.size()}, [&](uint16_t opcode, const W97Bytes& operand) {
            if (opcode != w97::sprmCIstd) {
                chp.uncompressCHPXOpCode(opcode, operand);
            }
        });
    }
    chp.istd = istd;
}

CHP DOvizDoc::getCurTextAttID(const W97Page& page, uint32_t piece, uint16_t paraStyle) const
{
    CHP chp(&stshi);
    if (const CDocSTD* style = CDocSTD::find(styles, paraStyle); style != nullptr && style->chp != nullptr) {
        chp.setData(*style->chp);
        chp.istd = 10;
    }
    const W97Bytes b = page.view();
    const int crun = b.u8(W97Page::kSize - 1);
    const size_t offset = 2 * static_cast<size_t>(b.u8(4 * static_cast<size_t>(crun + 1) + page.run));
    if (offset != 0) {
        // The CHPX: its count byte and its grpprl, inside the page.
        const size_t count = b.u8(offset);
        const W97Bytes grpprl = b.sub(offset + 1, std::min<size_t>(count, W97Page::kSize - 1 - (offset + 1)));
        w97::WalkSprms(grpprl, [&](uint16_t opcode, const W97Bytes& operand) {
            chp.uncompressCHPXOpCode(opcode, operand);
            if (opcode == w97::sprmCIstd) {
                applyCharacterStyle(chp);
            }
        });
    }
    setPropertyFromPRM_CHP(chp, piece);
    return chp;
}

PAP DOvizDoc::getCurParaAttID(const W97Page* page, uint32_t piece)
{
    PAP pap;
    if (page == nullptr) {
        return pap;  // a paragraph no page holds is unformatted
    }
    const W97Bytes b = page->view();
    const int crun = b.u8(W97Page::kSize - 1);
    const size_t offset = 2 * static_cast<size_t>(b.u8(4 * static_cast<size_t>(crun + 1) + 13 * page->run));
    if (offset == 0) {
        return pap;
    }
    size_t start = offset + 1;
    size_t length = 2 * static_cast<size_t>(b.u8(offset));
    if (length == 0) {
        length = 2 * static_cast<size_t>(b.u8(offset + 1));
        start = offset + 2;
        if (length == 0) {
            return pap;
        }
    }
    // The PAPX ends at the page's count byte at the latest.
    const W97Bytes papx =
        b.sub(start, std::min<size_t>(length, W97Page::kSize - 1 - std::min<size_t>(start, W97Page::kSize - 1)));
    pap.istd = papx.u16(0);
    if (const CDocSTD* style = CDocSTD::find(styles, pap.istd); style != nullptr && style->pap != nullptr) {
        pap.setData(*style->pap);
        pap.istd = papx.u16(0);
    }
    if (papx.size > 2) {
        w97::WalkSprms(papx.sub(2, papx.size - 2), [&](uint16_t opcode, const W97Bytes& operand) {
            uncompressSPRMOpCode(pap, opcode, operand);
            // The list level's indents, then what the paragraph's own sprms after it set.
            if (pap.ilfo > 0 && (opcode == w97::sprmPIlvl || opcode == w97::sprmPIlfo)) {
                setBulletInfo(pap);
            }
        });
    }
    setPropertyFromPRM(pap, piece);
    return pap;
}

void DOvizDoc::setPropertyFromPRM_CHP(CHP& chp, uint32_t piece) const
{
    if (piece >= pieces.size() || pieces[piece].prm == 0) {
        return;
    }
    const PCD& pcd = pieces[piece];
    if (pcd.fComplex != 0) {
        const size_t index = pcd.prm >> 1;
        if (index < grpprls.size()) {
            w97::WalkSprms(
                {grpprls[index].data(), grpprls[index].size()},
                [&](uint16_t opcode, const W97Bytes& operand) { chp.uncompressCHPXOpCode(opcode, operand); });
        }
        return;
    }
    uncompressSingleSPRMOpCode_CHP(chp, pcd.isprm, pcd.val);
}

void DOvizDoc::uncompressSPRMOpCode(PAP& pap, uint16_t opcode, const W97Bytes& operand)
{
    if (opcode != w97::sprmPHugePapx) {
        pap.uncompressPAPXOpCode(opcode, operand);
        return;
    }
    if (!applyHugePapx(pap, operand.u32(0))) {
        // The paragraph's properties are lost, and with them what the page looks like.
        unreadable = true;
        fail(kNotWord97);
    }
}

bool DOvizDoc::applyHugePapx(PAP& pap, uint32_t offset) const
{
    SvOleStream* data = context.dataStream;
    uint8_t count[2];
    if (!ReadAt(data, offset, count, 2)) {
        return false;
    }
    const uint32_t size = count[0] | static_cast<uint32_t>(count[1]) << 8;
    std::vector<uint8_t> grpprl(size);
    if (size != 0 && !ReadAt(data, offset + 2, grpprl.data(), size)) {
        return false;
    }
    // Paragraph sprms only, each whole: a character or unknown group's sprm has no size
    // here, so nothing after it can be placed. Pictures and sections the paragraph does not
    // keep are passed over; a row's table properties are its own.
    size_t at = 0;
    const W97Bytes bytes{grpprl.data(), grpprl.size()};
    while (bytes.holds(at, 3)) {
        const uint16_t opcode = bytes.u16(at);
        const int group = w97::SprmGroup(opcode);
        const int operandSize = w97::getSpraOperandSize(opcode, bytes, at + 2);
        if (operandSize < 0 || group < 1 || group == 2 || group > 5) {
            return false;
        }
        if (group == 1 || group == 5) {
            pap.uncompressPAPXOpCode(opcode, bytes.sub(at + 2, static_cast<size_t>(operandSize)));
        }
        at += 2 + static_cast<size_t>(operandSize);
    }
    return true;
}

void DOvizDoc::setPropertyFromPRM(PAP& pap, uint32_t piece)
{
    if (piece >= pieces.size() || pieces[piece].prm == 0) {
        return;
    }
    const PCD& pcd = pieces[piece];
    if (pcd.fComplex != 0) {
        const size_t index = pcd.prm >> 1;
        if (index < grpprls.size()) {
            bool stop = false;
            w97::WalkSprms({grpprls[index].data(), grpprls[index].size()},
                           [&](uint16_t opcode, const W97Bytes& operand) {
                               stop = stop || w97::SprmGroup(opcode) == 2;
                               if (!stop) {
                                   uncompressSPRMOpCode(pap, opcode, operand);
                               }
                           });
        }
        return;
    }
    uncompressSingleSPRMOpCode(pap, pcd.isprm, pcd.val);
}

size_t DOvizDoc::sectionStartingAt(uint32_t at) const
{
    if (sepxFcs.size() < 2) {
        return 0;
    }
    // The later sections' CPs searched, not walked: each paragraph asks.
    const size_t i = FirstAbove(sectionCps, 1, sepxFcs.size(), at, w97::Work().sectionSteps);
    return i > 1 && sectionCps[i - 1] == at ? i - 1 : 0;
}

void DOvizDoc::uncompressSingleSPRMOpCode_CHP(CHP& chp, uint8_t isprm, uint8_t v)
{
    switch (isprm) {
        case w97::isprmCFBold: chp.fBold = v; break;
        case w97::isprmCFItalic: chp.fItalic = v; break;
        case w97::isprmCFStrike: chp.fStrike = v; break;
        case w97::isprmCFOutline: chp.fOutline = v; break;
        case w97::isprmCFShadow: chp.fShadow = v; break;
        case w97::isprmCFSmallCaps: chp.fSmallCaps = v; break;
        case w97::isprmCFCaps: chp.fCaps = v; break;
        case w97::isprmCFVanish: chp.fVanish = v; break;
        case w97::isprmCKul: chp.kul = v; break;
        case w97::isprmCIco: chp.ico = v & 31, chp.cv = static_cast<int32_t>(w97::IcoColour(chp.ico)); break;
        case w97::isprmCHpsInc: chp.hps = v != 0 ? v : 20; break;
        case w97::isprmCIss: chp.iss = v; break;
        case w97::isprmCFDStrike: chp.fDStrike = v; break;
        case w97::isprmCFImprint: chp.fImprint = v; break;
        case w97::isprmCFSpec: chp.fSpec = v; break;
        case w97::isprmCFObj: chp.fObj = v; break;
        case w97::isprmCFEmboss: chp.fEmboss = v; break;
        case w97::isprmCFRMarkDel: chp.fRMarkDel = v; break;
        case w97::isprmCFRMark: chp.fRMark = v; break;
        case w97::isprmCFFldVanish: chp.fFldVanish = v; break;
        case w97::isprmCFData: chp.fData = v; break;
        case w97::isprmCFOle2: chp.fOle2 = v; break;
        case w97::isprmCHighlight: chp.highlighted = v != 0; break;
        case w97::isprmCSfxText: chp.sfxtText = v; break;
        // A position below the baseline is a negative byte, as in the full sprm.
        case w97::isprmCHpsPosAdj: chp.hpsPos = static_cast<int8_t>(v); break;
        default: break;
    }
}

void DOvizDoc::uncompressSingleSPRMOpCode(PAP& pap, uint8_t isprm, uint8_t v)
{
    switch (isprm) {
        case w97::isprmPJc: pap.jc = v; break;
        case w97::isprmPFKeep: pap.fKeep = v; break;
        case w97::isprmPFKeepFollow: pap.fKeepFollow = v; break;
        case w97::isprmPFPageBreakBefore: pap.fPageBreakBefore = v; break;
        case w97::isprmPIlvl: pap.ilvl = v; break;
        case w97::isprmPFInTable: pap.fInTable = v; break;
        case w97::isprmPFWidowControl: pap.fWidowControl = v; break;
        case w97::isprmPFWordWrap: pap.fWordWrap = v; break;
        case w97::isprmPOutLvl: pap.outLvl = v; break;
        case w97::isprmPIncLvl: pap.istd = v; break;
        case w97::isprmPBrcl: pap.brcl = v; break;
        case w97::isprmPBrcp: pap.brcp = v; break;
        case w97::isprmPFTtp: pap.fTtp = v; break;
        case w97::isprmPFNoAutoHyph: pap.fNoAutoHyph = v; break;
        case w97::isprmPFKinsoku: pap.fKinsoku = v; break;
        case w97::isprmPFOverflowPunct: pap.fOverflowPunct = v; break;
        case w97::isprmPFTopLinePunct: pap.fTopLinePunct = v; break;
        case w97::isprmPFAutoSpaceDE: pap.fAutoSpaceDE = v; break;
        case w97::isprmPFAutoSpaceDN: pap.fAutoSpaceDN = v; break;
        default: break;
    }
}

size_t DOvizDoc::setNewSEP(uint32_t cp)
{
    const size_t index = sectionStartingAt(cp);
    if (index != 0) {
        context.currentSep = section(index);
    }
    return index;
}
