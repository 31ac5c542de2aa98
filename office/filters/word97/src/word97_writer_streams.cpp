// The Word structures into their streams: the table stream ("1Table") in the order its FIB
// lays it out, the "WordDocument" stream (FIB, text, formatted disk pages, section
// properties), each into its temporary file, then the compound file made of them.
#include <algorithm>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include "cfb/load_ole_file.h"
#include "cfb/ole_stream.h"
#include "cfb/save_ole_file.h"
#include "ebase/tq_file.h"
#include "ebase/tq_file_sync.h"
#include "fonts/bdatastream.h"
#include "fonts/bfile.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "word97/word97_drawing.h"
#include "word97/word97_writer.h"
#include "word97/word97_writer_breaks.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/font_table.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"

namespace {

constexpr int32_t kOutOfMemory = -1;
constexpr int32_t kStreamWriteFailed = -18;
constexpr uint32_t kTextStart = 1024;
constexpr uint32_t kSector = 512;
constexpr uint32_t kLeastStream = 4096;
constexpr char kTableFile[] = ".fTable";
constexpr char kDocumentFile[] = ".fDocument";
constexpr char kDataFile[] = ".fData";
constexpr char kSummaryFile[] = ".Summary";
constexpr char kDocSummaryFile[] = ".DocSummary";
constexpr char kSummaryStream[] = "\005SummaryInformation";
constexpr char kDocSummaryStream[] = "\005DocumentSummaryInformation";

std::u16string FaceOf(const uint16_t* name)
{
    std::u16string face;
    for (int i = 0; name != nullptr && i < FaceNameLength(name); ++i) {
        face.push_back(static_cast<char16_t>(name[i]));
    }
    return face;
}

// The bytes of a compound file's stream into `bytes` (empty when it has none); false when
// the stream is there and cannot be read whole.
bool StreamBytes(LoadOleFile& file, const char* name, std::string& bytes)
{
    bytes.clear();
    SvOleStream* stream = file.openStream(name);
    if (stream == nullptr) {
        return true;
    }
    bytes.assign(stream->Size(), '\0');
    stream->Seek(0);
    return stream->Read(bytes.data(), static_cast<uint32_t>(bytes.size())) == bytes.size() &&
           file.GetError() == LoadOleFile::kOleNoError;
}

// A PLC of CPs and no data.
std::string CpList(const std::vector<uint32_t>& cps, uint32_t base)
{
    std::string b;
    for (uint32_t cp : cps) {
        w97::Add32(b, cp - base);
    }
    return b;
}

// The document's default tab: its first paragraph's (the readers give each paragraph the
// file's), else 800 twips; within what the properties' field holds.
int16_t DefaultTab(FennikDoc& doc)
{
    constexpr int32_t kFallback = 800;
    const CLine* first = doc.getFirstLine();
    const int32_t tab = first != nullptr ? doc.paraAttArray.getAttr(first->m_nParaAttrID)->defaultTab : kFallback;
    return static_cast<int16_t>(std::clamp<int32_t>(tab > 0 ? tab : kFallback, 1, 31680));
}

}  // namespace

DOvizWriter::DOvizWriter(FennikDoc& document, std::string workFolder) : doc(document), folder(std::move(workFolder)) {}

DOvizWriter::~DOvizWriter()
{
    for (const char* suffix : {kTableFile, kDocumentFile, kDataFile, kSummaryFile, kDocSummaryFile}) {
        TqFileRemove(streamFile(suffix).c_str());
    }
}

void DOvizWriter::deleteExportData() { sfc.reset(); }

int DOvizWriter::writeFile(const char* suffix, const std::string& bytes)
{
    TqFILE* file = TqFileOpen(streamFile(suffix).c_str(), "wb+", 0);
    if (file == nullptr) {
        doc.resultCode = kOutOfMemory;
        return 0;
    }
    bool written = true;
    constexpr size_t kChunk = 64 * 1024;
    for (size_t at = 0; at < bytes.size() && written; at += kChunk) {
        const int n = static_cast<int>(std::min(kChunk, bytes.size() - at));
        written = TqFileWrite(file, bytes.data() + at, n) == n;
    }
    written = TqFileClose(file) == 0 && written;
    if (!written) {
        doc.resultCode = kStreamWriteFailed;
        TqFileRemove(streamFile(suffix).c_str());
    }
    return written ? 1 : 0;
}

std::string DOvizWriter::WriteFndRef(const std::vector<uint32_t>& refs) const
{
    std::string ref = CpList(refs, 0);
    w97::Add32(ref, sfc->ccpText);
    for (size_t i = 0; i < refs.size(); ++i) {
        w97::Add16(ref, 1);  // auto-numbered, as every note of the document is
    }
    return ref;
}

std::string DOvizWriter::WriteFndTxt(const std::vector<uint32_t>& texts, uint32_t storyStart,
                                     uint32_t storyLength) const
{
    std::string text = CpList(texts, storyStart);
    w97::Add32(text, storyLength);
    return text;
}

std::string DOvizWriter::WritePlcfsed() const
{
    // The SEPXs stand after the pages in "WordDocument", at `sepxFcs`.
    std::string sed;
    w97::Add32(sed, 0);
    for (const MsSection& section : sfc->sections) {
        w97::Add32(sed, section.endCp);
    }
    for (size_t i = 0; i < sfc->sections.size(); ++i) {
        w97::Add16(sed, 0);
        w97::Add32(sed, sepxFcs[i]);
        w97::Add16(sed, 0);
        w97::Add32(sed, 0xFFFFFFFF);
    }
    return sed;
}

std::string DOvizWriter::WriteHeaderFooter() const
{
    std::string hdd = CpList(sfc->headerStories, sfc->ccpText + sfc->ccpFtn);
    w97::Add32(hdd, sfc->ccpHdd);
    return hdd;
}

std::string DOvizWriter::WritePlcfbkmk() const
{
    std::string names;
    w97::Add16(names, 0xFFFF);
    w97::Add32(names, static_cast<uint32_t>(sfc->bookmarks.all().size()));
    for (const MsBookmark& b : sfc->bookmarks.all()) {
        w97::Add16(names, static_cast<uint32_t>(b.name.size()));
        for (char16_t c : b.name) {
            w97::Add16(names, c);
        }
    }
    return names;
}

std::vector<size_t> DOvizWriter::bookmarkEndOrder() const
{
    const std::vector<MsBookmark>& marks = sfc->bookmarks.all();
    std::vector<size_t> order(marks.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return marks[a].end < marks[b].end; });
    return order;
}

uint32_t DOvizWriter::bookmarksLastCp() const
{
    // Past every story's CPs: the bookmarks of headers, notes and text boxes stand past the
    // main text.
    return static_cast<uint32_t>(sfc->text.size());
}

std::string DOvizWriter::WritePlcfbkf() const
{
    // Each start names its end by the ends' CP order.
    const std::vector<size_t> order = bookmarkEndOrder();
    std::vector<uint32_t> rank(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        rank[order[i]] = static_cast<uint32_t>(i);
    }
    std::string starts;
    for (const MsBookmark& b : sfc->bookmarks.all()) {
        w97::Add32(starts, b.start);
    }
    w97::Add32(starts, bookmarksLastCp());
    for (uint32_t r : rank) {
        w97::Add16(starts, r);
        w97::Add16(starts, 0);
    }
    return starts;
}

std::string DOvizWriter::WritePlcfbkl() const
{
    std::string ends;
    for (size_t i : bookmarkEndOrder()) {
        w97::Add32(ends, sfc->bookmarks.all()[i].end);
    }
    w97::Add32(ends, bookmarksLastCp());
    return ends;
}

std::string DOvizWriter::WriteFFN() const
{
    std::string ffn;
    w97::Add32(ffn, static_cast<uint32_t>(fonts.size()));
    constexpr uint8_t kVariablePitch = 2;
    for (int id : fonts) {
        const std::u16string face = FaceOf(doc.fontArray.getFaceName(id));
        // The face's own pitch and character set: a symbol face's set tells a reader its
        // codes are the face's own.
        const CFontEx* font = id >= 0 ? doc.fontArray.at(static_cast<uint32_t>(id)) : nullptr;
        const uint8_t pitch =
            font != nullptr && (font->pitchAndFamily & 3) != 0 ? font->pitchAndFamily & 3 : kVariablePitch;
        ffn += CFFN::Write(face.empty() ? std::u16string(u"Times New Roman") : face, pitch,
                           font != nullptr ? font->charSet : 0);
    }
    return ffn;
}

int DOvizWriter::createf1Table()
{
    const CSFC& s = *sfc;
    std::string& t = tableStream;
    t.clear();
    // Each structure in the order of the FIB's layout, its length moving those after it.
    const auto put = [&](int pair, const std::string& bytes) {
        t += bytes;
        fib.SetLcb(static_cast<CMsFIB::Pair>(pair), static_cast<uint32_t>(bytes.size()));
    };
    put(CMsFIB::kStshf, WriteStyleSheet());
    fib.fib.fcLcb[2 * CMsFIB::kStshfOrig + 1] = fib.lcb(CMsFIB::kStshf);
    if (!s.footnoteRefs.empty()) {
        put(CMsFIB::kPlcffndRef, WriteFndRef(s.footnoteRefs));
        put(CMsFIBWriter::kPlcffndTxt, WriteFndTxt(s.footnoteTexts, s.ccpText, s.ccpFtn));
    }
    if (!s.endnoteRefs.empty()) {
        put(CMsFIBWriter::kPlcfendRef, WriteFndRef(s.endnoteRefs));
        put(CMsFIBWriter::kPlcfendTxt, WriteFndTxt(s.endnoteTexts, s.ccpText + s.ccpFtn + s.ccpHdd, s.ccpEdn));
    }
    for (const auto& [textPair, breakPair, drawings] :
         {std::tuple{static_cast<int>(CMsFIB::kPlcftxbxTxt), CMsFIBWriter::kPlcftxbxBkd, &s.mainDrawings},
          {CMsFIB::kPlcfHdrtxbxTxt, CMsFIBWriter::kPlcftxbxHdrBkd, &s.headerDrawings}}) {
        if (drawings->ccpTextBoxes > 0) {
            put(textPair, WriteTextBoxStory(*drawings));
            put(breakPair, WriteTextBoxBkd(*drawings));
        }
    }
    put(CMsFIB::kPlcfSed, WritePlcfsed());
    // Past 256 characters Word 97 keeps a page descriptor and a break descriptor there.
    if (fib.fib.fcMac > 1536) {
        std::string pgd, bkd;
        CPgd().Write(pgd);
        CBkd breaks(1);
        breaks.AddCp(s.mainDrawings.ccpTextBoxes, 0);
        breaks.Write(bkd);
        put(CMsFIBWriter::kPgdMother, pgd);
        put(CMsFIBWriter::kBkdMother, bkd);
    }
    if (!s.headerStories.empty()) {
        put(CMsFIB::kPlcfHdd, WriteHeaderFooter());
    }
    put(CMsFIB::kPlcfbteChpx, chpBins);
    put(CMsFIB::kPlcfbtePapx, papBins);
    for (const auto& [pair, fields, last] :
         {std::tuple{static_cast<int>(CMsFIB::kPlcffldMom), &s.fieldsMain, s.ccpText},
          {CMsFIBWriter::kPlcffldHdr, &s.fieldsHdr, s.ccpHdd},
          {CMsFIBWriter::kPlcffldFtn, &s.fieldsFtn, s.ccpFtn},
          {CMsFIBWriter::kPlcffldEdn, &s.fieldsEdn, s.ccpEdn},
          {CMsFIBWriter::kPlcffldTxbx, &s.mainDrawings.fields, s.mainDrawings.ccpTextBoxes},
          {CMsFIBWriter::kPlcffldHdrTxbx, &s.headerDrawings.fields, s.headerDrawings.ccpTextBoxes}}) {
        if (!fields->empty()) {
            put(pair, fields->Write(last));
        }
    }
    if (!s.mainDrawings.objects.empty() || !s.headerDrawings.objects.empty()) {
        const std::string drawings = WriteDggInfo();
        if (drawings.empty()) {
            doc.resultCode = kOutOfMemory;
            return 0;
        }
        put(CMsFIB::kDggInfo, drawings);
        for (const auto& [anchorPair, anchored] :
             {std::pair{CMsFIB::kPlcfspaMom, &s.mainDrawings}, {CMsFIB::kPlcfspaHdr, &s.headerDrawings}}) {
            if (!anchored->objects.empty()) {
                put(anchorPair, CFSPA::Write(anchored->objects));
            }
        }
    }
    if (!s.bookmarks.empty()) {
        put(CMsFIBWriter::kSttbfBkmk, WritePlcfbkmk());
        put(CMsFIBWriter::kPlcfBkf, WritePlcfbkf());
        put(CMsFIBWriter::kPlcfBkl, WritePlcfbkl());
    }
    put(CMsFIBWriter::kSttbSavedBy, std::string(48, '\0'));
    if (!s.lists.empty()) {
        std::string lfo, names;
        const std::string lst = WriteBulletStruct(lfo, names);
        put(CMsFIB::kPlcfLst, lst);
        put(CMsFIB::kPlfLfo, lfo);
        put(CMsFIBWriter::kSttbListNames, names);
    }
    put(CMsFIBWriter::kCmds, std::string(2, '\0'));
    put(CMsFIBWriter::kWss, std::string(36, '\0'));
    CClx clx;
    clx.SetCPe(static_cast<uint32_t>(s.text.size()));
    put(CMsFIB::kClx, clx.Write());
    put(CMsFIB::kSttbfFfn, WriteFFN());
    put(CMsFIB::kDop,
        w97::DocumentProperties(DefaultTab(doc), sfc->blips > 0 || !sfc->storePictures.empty(), sfc->facingPages,
                                doc.typesetInfo.m_footnote.m_bNote0, doc.typesetInfo.m_endnote.m_bNote0));
    // At least 4096 bytes, else up to the next 512 past the end.
    const uint32_t padded =
        t.size() < kLeastStream ? kLeastStream : (static_cast<uint32_t>(t.size()) / kSector + 1) * kSector;
    fib.SetlcbSttbAssoc(padded - static_cast<uint32_t>(t.size()));
    t.resize(padded, '\0');
    return writeFile(kTableFile, t);
}

void DOvizWriter::WriteFKP(std::string& stream) const
{
    for (const std::vector<FkpPage>* pages : {&chpPages, &papPages}) {
        for (const FkpPage& page : *pages) {
            stream += page.image;
        }
    }
}

int DOvizWriter::createDocument()
{
    const CSFC& s = *sfc;
    std::string d = fib.Serialize();
    d.resize(1018, '\0');
    for (uint8_t b : {0x02, 0x00, 0xD9, 0x00, 0x00, 0x00}) {
        w97::Add8(d, b);
    }
    for (char16_t c : s.text) {
        w97::Add16(d, c);
    }
    d.resize((d.size() / kSector + 1) * kSector, '\0');
    WriteFKP(d);
    for (const MsSection& section : s.sections) {
        w97::Add16(d, static_cast<uint32_t>(section.sprms.size()));
        d += section.sprms;
    }
    WriteImage(d);
    if (d.size() < kLeastStream) {
        d.resize(kLeastStream, '\0');
    }
    w97::Set32(d, 64, static_cast<uint32_t>(d.size()));
    return writeFile(kDocumentFile, d);
}

int DOvizWriter::layOutStreams()
{
    const CSFC& s = *sfc;
    std::vector<FkpRun> chpRuns;
    for (const CNode& node : s.runs.nodes()) {
        chpRuns.push_back({node.count, CFkp::ChpxRecord(chpxOf(node))});
    }
    std::vector<FkpRun> papRuns;
    uint32_t start = 0;
    for (const MsPara& para : s.paras) {
        papRuns.push_back({para.endCp - start, CFkp::PapxRecord(para.sprms)});
        start = para.endCp;
    }
    // The characters past the last mark (none, as every story ends with one) take the last
    // paragraph's properties.
    if (start < s.text.size() && !papRuns.empty()) {
        papRuns.back().characters += static_cast<uint32_t>(s.text.size()) - start;
    }
    chpPages = CFkp(1, kTextStart).Arrange(chpRuns);
    papPages = CFkp(13, kTextStart).Arrange(papRuns);
    if ((chpPages.empty() && !chpRuns.empty()) || (papPages.empty() && !papRuns.empty())) {
        return 0;
    }
    const uint32_t textEnd = kTextStart + 2 * static_cast<uint32_t>(s.text.size());
    const uint32_t firstPage = textEnd / kSector + 1;
    chpBins = CBin::Write(chpPages, firstPage);
    papBins = CBin::Write(papPages, firstPage + static_cast<uint32_t>(chpPages.size()));
    uint32_t sepx = (firstPage + static_cast<uint32_t>(chpPages.size() + papPages.size())) * kSector;
    sepxFcs.clear();
    for (const MsSection& section : s.sections) {
        sepxFcs.push_back(sepx);
        sepx += 2 + static_cast<uint32_t>(section.sprms.size());
    }
    CMsFIB& f = fib.fib;
    f.fcMac = textEnd;
    f.ccpText = s.ccpText;
    f.ccpFtn = s.ccpFtn;
    f.ccpHdd = s.ccpHdd;
    f.ccpEdn = s.ccpEdn;
    f.ccpTxbx = s.mainDrawings.ccpTextBoxes;
    f.ccpHdrTxbx = s.headerDrawings.ccpTextBoxes;
    f.pnChpFirst = firstPage;
    f.cpnBteChp = static_cast<uint32_t>(chpPages.size());
    f.pnPapFirst = firstPage + static_cast<uint32_t>(chpPages.size());
    f.cpnBtePap = static_cast<uint32_t>(papPages.size());
    return 1;
}

int DOvizWriter::WriteData()
{
    int result = 0;
    FennikPMTTry(
        Tqcontext,
        [&] {
            if (convertFennikToDoc() == 0) {
                doc.resultCode = doc.resultCode == 1 ? kOutOfMemory : doc.resultCode;
                return;
            }
            FennikThreadYield(Tqcontext);
            if (layOutStreams() == 0 || createf1Table() == 0 || createDocument() == 0 || createData() == 0) {
                doc.resultCode = doc.resultCode == 1 ? kOutOfMemory : doc.resultCode;
                return;
            }
            result = copySummaryStreams();
        },
        [&](FennikPMTTryHelper& frame) {
            sfc.reset();
            ReThrowTqThreadError(Tqcontext, frame.errorType);
        });
    return result;
}

int DOvizWriter::createData()
{
    dataWritten = false;
    // Only long paragraph properties and inline pictures have a place there.
    if (sfc->data.empty()) {
        return 1;
    }
    std::string data = sfc->data;
    if (data.size() < kLeastStream) {
        data.resize(kLeastStream, '\0');
    }
    if (writeFile(kDataFile, data) == 0) {
        return 0;
    }
    dataWritten = true;
    return 1;
}

int DOvizWriter::copySummaryStreams()
{
    summaries.clear();
    const char* source = doc.path.latin1();
    if (doc.docType != 3 || source == nullptr || source[0] == '\0' || TqFileExist(source) == 0) {
        return 1;
    }
    LoadOleFile file;
    file.Open(doc.path);
    // A source that cannot be read now fails the save: its summary would be lost unseen.
    if (file.GetError() != LoadOleFile::kOleNoError) {
        doc.resultCode = kOutOfMemory;
        return 0;
    }
    const int copied = copySummaryStream(file) != 0 && copyDocumentSummaryStream(file) != 0 ? 1 : 0;
    file.close();
    return copied;
}

int DOvizWriter::copyStreamOf(LoadOleFile& source, const char* name, const char* suffix)
{
    std::string bytes;
    if (!StreamBytes(source, name, bytes)) {
        doc.resultCode = kOutOfMemory;
        return 0;
    }
    if (bytes.empty()) {
        return 1;
    }
    if (writeFile(suffix, bytes) == 0) {
        return 0;
    }
    summaries.emplace_back(name, suffix);
    return 1;
}

int DOvizWriter::copySummaryStream(LoadOleFile& source) { return copyStreamOf(source, kSummaryStream, kSummaryFile); }

int DOvizWriter::copyDocumentSummaryStream(LoadOleFile& source)
{
    return copyStreamOf(source, kDocSummaryStream, kDocSummaryFile);
}

int DOvizWriter::Serialize(const std::string& path)
{
    BFile file;
    if (file.Open(BString::fromLatin1(path.c_str()), "wb+") == 0) {
        doc.resultCode = -16;
        return 0;
    }
    bool written = false;
    {
        BDataStream out(&file);
        SaveOleFile writer(&out);
        bool added =
            writer.createStream("WordDocument", BString::fromLatin1(streamFile(kDocumentFile).c_str())) != nullptr &&
            writer.createStream("1Table", BString::fromLatin1(streamFile(kTableFile).c_str())) != nullptr;
        if (dataWritten) {
            added = added && writer.createStream("Data", BString::fromLatin1(streamFile(kDataFile).c_str())) != nullptr;
        }
        for (const auto& [stream, suffix] : summaries) {
            added = added && writer.createStream(stream, BString::fromLatin1(streamFile(suffix).c_str())) != nullptr;
            FennikThreadYield(Tqcontext);
        }
        if (!added) {
            doc.resultCode = kOutOfMemory;
        } else {
            written = writer.serialize();
        }
    }
    written = file.Sync() != 0 && written;
    written = file.Close() == 0 && written;
    if (!written && doc.resultCode == 1) {
        doc.resultCode = 16;
    }
    return written ? 1 : 0;
}
