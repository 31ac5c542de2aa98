// The PowerPoint 97 export of a presentation opened from a PowerPoint 97 file: the opened
// file's records copied wherever the document left them alone. The document container is
// copied child by child with the records that name persist objects rewritten, masters and
// unchanged pages are copied whole, changed pages get their drawing rewritten, and only new
// pages are converted. Persist ids are handed out in the order the containers are written,
// so the slide lists rebuilt inside the document container and the containers written after
// it must walk the pages with the same rules.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "ebase/sv_stream.h"
#include "fcommon/tqutil.h"
#include "fonts/bdatastream.h"
#include "ole/ms_draw_records.h"
#include "ppt/ppt97_atoms.h"
#include "ppt/ppt97_conv.h"
#include "ppt/ppt97_draw_manager.h"
#include "ppt/ppt97_loader.h"
#include "ppt/ppt97_shape.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"

namespace {

constexpr uint32_t kKeepPiece = 4096;
constexpr uint32_t kKeepHeader = CMSRecordHeader::kSize;
constexpr uint16_t kKeepExObjList = 1033;
constexpr uint16_t kKeepExOleEmbed = 4044;
constexpr uint16_t kKeepExOleObjAtom = 4035;
// Where the persist id reference lies in an embedded object's atom.
constexpr uint32_t kKeepOlePersistRef = 16;
// The document atom's persist ids of the notes and handout masters.
constexpr uint32_t kKeepNotesMasterField = 24;
constexpr uint32_t kKeepHandoutMasterField = 28;
// The byte of the document's List data that tells a notes list follows.
constexpr uint32_t kKeepListNotesByte = 33;
constexpr uint16_t kKeepNotesListInstance = 2;
constexpr uint32_t kKeepPageIdBase = 0x100;
// The shape-id step of a page converted among copied ones.
constexpr int32_t kKeepNewPageShapeStep = 256;
// The page flag a changed slide carries.
constexpr uint32_t kKeepPageChanged = 0x20;
constexpr int kKeepBackgroundless1 = 19;
constexpr int kKeepBackgroundless2 = 20;

SvStream* Source(const CPPTConv& conv) { return conv.m_pLoader != nullptr ? conv.m_pLoader->getDocStream() : nullptr; }

// The record header at `offset` of the opened stream, the stream left at its body.
bool ReadHeaderAt(SvStream* source, uint32_t offset, CMSRecordHeader& header)
{
    if (source == nullptr || offset == CPPLoader::kNoOffset || offset > source->Size() ||
        source->Seek(offset) != offset) {
        return false;
    }
    return header.readHeader(source) == static_cast<int>(kKeepHeader);
}

// A body of `length` bytes from the stream's position; false when the stream is shorter.
bool ReadBody(SvStream* source, uint32_t length, std::vector<uint8_t>& body)
{
    const uint32_t at = source->Tell();
    const uint32_t size = source->Size();
    if (at > size || length > size - at) {
        return false;
    }
    body.resize(length);
    return length == 0 || source->Read(body.data(), length) == length;
}

int WriteHeader(CPPTConv& conv, uint8_t version, uint16_t instance, uint16_t type, uint32_t length)
{
    uint8_t bytes[kKeepHeader];
    CMSRecordHeader::write(bytes, version, instance, type, length);
    return conv.writeData(reinterpret_cast<const char*>(bytes), kKeepHeader, conv.m_nWritten);
}

int WriteHeader(CPPTConv& conv, const CMSRecordHeader& header)
{
    return WriteHeader(conv, header.version(), header.instance(), header.type(), header.length());
}

int WriteBody(CPPTConv& conv, const std::vector<uint8_t>& body)
{
    return conv.writeData(reinterpret_cast<const char*>(body.data()), static_cast<int>(body.size()), conv.m_nWritten);
}

// `length` bytes from the opened stream's position, read in pieces.
int CopySource(CPPTConv& conv, SvStream* source, uint32_t length)
{
    char piece[kKeepPiece];
    while (length > 0) {
        const uint32_t n = std::min(length, kKeepPiece);
        if (source->Read(piece, n) != n || conv.writeData(piece, static_cast<int>(n), conv.m_nWritten) == 0) {
            return 0;
        }
        length -= n;
    }
    return 1;
}

// The length of the header written at `headerAt` set to the bytes written after it, the
// stream back at its end.
int PatchLength(CPPTConv& conv, unsigned long headerAt)
{
    uint8_t field[4];
    TqUtil::setInt(field, 0, static_cast<int32_t>(conv.m_nWritten - headerAt - kKeepHeader));
    BDataStream* out = conv.m_pStream;
    const bool patched = out->seek(static_cast<int>(headerAt + 4)) >= 0 && out->writeRawBytes(field, 4) == 4;
    return out->seek(static_cast<int>(conv.m_nWritten)) >= 0 && patched ? 1 : 0;
}

// The children of a container of `length` bytes whose header was just read, each handed to
// `child` with the stream at its body, then the stream put past it: 0 when a child passes
// the container, the stream is short or `child` fails.
template <class Child>
int ForEachChild(SvStream* source, uint32_t length, Child child)
{
    const uint64_t end = uint64_t{source->Tell()} + length;
    while (source->Tell() < end) {
        CMSRecordHeader header;
        if (end - source->Tell() < kKeepHeader || header.readHeader(source) != static_cast<int>(kKeepHeader)) {
            return 0;
        }
        const uint64_t childEnd = uint64_t{source->Tell()} + header.length();
        if (childEnd > end || child(header) == 0) {
            return 0;
        }
        source->Seek(static_cast<uint32_t>(childEnd));
        FennikThreadYield(Tqcontext);
    }
    return 1;
}

// Containers within containers deeper than this are damage, not a file's drawing.
constexpr int kKeepMostDepth = 64;

// Whether the records of the container body of `length` bytes at the source's position
// fill it exactly, down through the containers among them; the stream left past it.
bool ChildrenFill(SvStream* source, uint32_t length, int depth)
{
    return depth <= kKeepMostDepth &&
           ForEachChild(source, length, [&](const CMSRecordHeader& child) {
               return child.version() != 0xF || ChildrenFill(source, child.length(), depth + 1) ? 1 : 0;
           }) != 0;
}

// A record whose header was just read copied whole. A container is copied only when its
// records fill it: copied blind, a child that passes its container would make the saved
// file as damaged as the opened one, where the reader had only skipped it.
int CopyRecord(CPPTConv& conv, SvStream* source, const CMSRecordHeader& header)
{
    const uint32_t body = source->Tell();
    if (header.version() == 0xF && (!ChildrenFill(source, header.length(), 0) || source->Seek(body) != body)) {
        return 0;
    }
    return WriteHeader(conv, header) != 0 && CopySource(conv, source, header.length()) != 0 ? 1 : 0;
}

// A container whose body of `length` bytes is at the source's position written with a new
// header, each child through `child`, its length then set to what was written.
template <class Child>
int RewriteContainer(CPPTConv& conv, uint16_t type, uint16_t instance, uint32_t length, Child child)
{
    const unsigned long at = conv.m_nWritten;
    if (WriteHeader(conv, 0xF, instance, type, 0) == 0) {
        return 0;
    }
    return ForEachChild(Source(conv), length, child) != 0 && PatchLength(conv, at) != 0 ? 1 : 0;
}

// A drawing record whose header was just read: the header copied, the body rewritten by a
// drawing manager made for it, the length set to what the manager wrote.
template <class Rewrite>
int RewriteDrawing(CPPTConv& conv, const CMSRecordHeader& record, Rewrite rewrite)
{
    const unsigned long at = conv.m_nWritten;
    if (WriteHeader(conv, record) == 0) {
        return 0;
    }
    CPPDrawManager manager;
    manager.m_pSrcStream = Source(conv);
    manager.m_pOutStream = conv.m_pStream;
    manager.m_pConv = &conv;
    const int written = rewrite(manager);
    if (written <= 0 || conv.m_pStream->size() != static_cast<int>(conv.m_nWritten) + written) {
        return 0;
    }
    conv.m_nWritten += static_cast<unsigned long>(written);
    return PatchLength(conv, at);
}

// Whether the page holds its slide: a page of the file not read yet is a blank stand-in.
// The slide editor's reader adds pages as it reads them, each named by its file's slide id.
bool InMemory(const CPage* page) { return page != nullptr && (page->m_nSlideIndex != 0 || page->m_nSlideId > 0); }

// The file's slide a page was built from (from 1), 0 for a page made in the editor: by the
// document's import map when the pages were laid out ahead of reading, else by the slide id
// the reader left on the page.
int FileSlideOf(FennikDoc& doc, const CPPLoader& loader, int number)
{
    if (doc.importPageMap.count() > 0) {
        return doc.getRealImportPageNumInfo(number);
    }
    const CPage* page = doc.getEditingPage(number);
    if (page == nullptr || page->m_nSlideId <= 0) {
        return 0;
    }
    const auto& list = loader.getSlideList(CPPLoader::kSlideList);
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->m_nSlideId == page->m_nSlideId) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

bool IsChanged(FennikDoc& doc, CPage* page)
{
    if ((page->m_flags & kKeepPageChanged) != 0 || page->m_bSlideChanged != 0) {
        return true;
    }
    // A moved or edited frame marks only itself.
    for (CFrame* frame = doc.frameList.getFirst(); frame != nullptr; frame = doc.frameList.getNext(frame)) {
        if (frame->m_nPageNum == page->m_nPageNum && (frame->isModifiedFrame() || frame->isNewFrame())) {
            return true;
        }
    }
    return false;
}

// The page's frames of `frames`, in list order.
std::vector<CFrame*> FramesOf(CFrameList& frames, const CPage* page)
{
    std::vector<CFrame*> own;
    for (CFrame* frame = frames.getFirst(); frame != nullptr; frame = frames.getNext(frame)) {
        if (frame->m_nPageNum == page->m_nPageNum) {
            own.push_back(frame);
        }
    }
    return own;
}

}  // namespace

namespace {

// Where a page's slide or notes page comes from in the new stream.
struct KeptPage {
    enum Kind { kSkip, kNew, kFromFile } kind = kSkip;
    const CPPSlidePersistAtom* atom = nullptr;  // the file's, for kFromFile
    uint32_t offset = CPPLoader::kNoOffset;     // the file's container, for kFromFile
};

const CPPSlidePersistAtom* FileSlideAtom(const CPPLoader& loader, int slide)
{
    const auto& list = loader.getSlideList(CPPLoader::kSlideList);
    return slide >= 1 && static_cast<size_t>(slide) <= list.size() ? list[static_cast<size_t>(slide - 1)].get()
                                                                   : nullptr;
}

const CPPSlidePersistAtom* FileNotesAtom(const CPPLoader& loader, uint32_t notesId)
{
    for (const auto& atom : loader.getSlideList(CPPLoader::kNotesList)) {
        if (notesId != 0 && static_cast<uint32_t>(atom->m_nSlideId) == notesId) {
            return atom.get();
        }
    }
    return nullptr;
}

// One rule for the slide list and the slides written after it: a page of the file keeps
// its slide when the file has the container, a page made in the editor is converted.
KeptPage SlideOf(FennikDoc& doc, CPPLoader& loader, int number)
{
    KeptPage kept;
    const int slide = FileSlideOf(doc, loader, number);
    if (slide == 0) {
        kept.kind = InMemory(doc.getEditingPage(number)) ? KeptPage::kNew : KeptPage::kSkip;
        return kept;
    }
    kept.atom = FileSlideAtom(loader, slide);
    kept.offset = loader.getSlideOffset(slide);
    kept.kind = kept.atom != nullptr && kept.offset != CPPLoader::kNoOffset ? KeptPage::kFromFile : KeptPage::kSkip;
    return kept;
}

// The same for notes pages: the notes page of the file a page names, or new notes.
KeptPage NotesOf(FennikDoc& doc, CPPLoader& loader, int number)
{
    KeptPage kept;
    CPage* page = doc.getEditingPage(number);
    const int slide = FileSlideOf(doc, loader, number);
    uint32_t notesId = 0;
    if (InMemory(page)) {
        if (page->getPPTNoteFrame() == nullptr) {
            return kept;
        }
        kept.kind = KeptPage::kNew;
        notesId = slide != 0 ? static_cast<uint32_t>(page->m_nNotesId) : 0;
    } else {
        CPPSlideAtom atom;
        if (slide == 0 || loader.getSlideAtom(slide, &atom) == 0) {
            return kept;
        }
        notesId = atom.m_nNotesId;
    }
    const CPPSlidePersistAtom* atom = FileNotesAtom(loader, notesId);
    const uint32_t offset =
        atom != nullptr ? loader.getDirectPersistOffset(atom->m_nPersistIdRef) : CPPLoader::kNoOffset;
    if (offset != CPPLoader::kNoOffset) {
        kept = KeptPage{KeptPage::kFromFile, atom, offset};
    }
    return kept;
}

uint32_t PageId(int number) { return static_cast<uint32_t>(number - 1) | kKeepPageIdBase; }

// One SlidePersistAtom record.
int WritePersistAtom(CPPTConv& conv, const CPPSlidePersistAtom& from, uint32_t persistId, uint32_t slideId)
{
    CPPSlidePersistAtom atom;
    atom.m_nPersistIdRef = persistId;
    atom.m_nFlags = from.m_nFlags;
    atom.m_nNumberTexts = from.m_nNumberTexts;
    atom.m_nSlideId = static_cast<int32_t>(slideId);
    atom.m_nReserved = from.m_nReserved;
    uint8_t body[CPPSlidePersistAtom::kSize];
    atom.getData(body);
    return WriteHeader(conv, 0, 0, kPPTSlidePersistAtom, CPPSlidePersistAtom::kSize) != 0 &&
           conv.writeData(reinterpret_cast<const char*>(body), CPPSlidePersistAtom::kSize, conv.m_nWritten) != 0;
}

// The fonts of the document that the opened file does not list, in the document's order.
std::vector<CFontEntityAtom*> AddedFonts(CPPTConv& conv)
{
    std::vector<CFontEntityAtom*> added;
    const auto& opened = conv.m_pLoader->getFonts();
    for (uint32_t i = 0; i < conv.m_fontList.size(); ++i) {
        CFontEntityAtom* font = conv.m_fontList.at(i);
        const bool listed = std::any_of(opened.begin(), opened.end(), [font](const auto& known) {
            return known->faceLength() == font->faceLength() &&
                   std::memcmp(known->faceName(), font->faceName(), font->faceLength() * sizeof(uint16_t)) == 0;
        });
        if (!listed) {
            added.push_back(font);
        }
    }
    return added;
}

}  // namespace

int CPPTConv::createOrgDiffDocumentStreamContents(BDataStream* stream)
{
    if (stream == nullptr || m_pDoc == nullptr || m_pLoader == nullptr || m_pPersistDirArray == nullptr) {
        return 0;
    }
    m_pStream = stream;
    m_nWritten = 0;
    // The writer entry may have read the document already to open the file.
    if (m_pLoader->getDocumentAtom() == nullptr && m_pLoader->readDocumentContainer() == 0) {
        return 0;
    }
    if (m_pLoader->getDocumentAtom() == nullptr) {
        return 0;  // a document container without its atom
    }
    FennikThreadYield(Tqcontext);
    const int built = getNewImageData() != 0 && createOrgDocumentContainer() != 0 && createOriginalMasterData() != 0 &&
                      createSlideData() != 0 && (m_bHasNotes == 0 || createNotesData() != 0);
    m_pCurPage = nullptr;
    return built ? 1 : 0;
}

int CPPTConv::getNewImageData()
{
    const int pages = m_pDoc->getEditingTotalPage();
    std::map<int32_t, int> fromOneSlide;
    m_bHasNotes = 0;
    for (int number = 1; number <= pages; ++number) {
        CPage* page = m_pDoc->getEditingPage(number);
        if (!InMemory(page)) {
            CPPSlideAtom atom;
            const int slide = FileSlideOf(*m_pDoc, *m_pLoader, number);
            if (slide != 0 && m_pLoader->getSlideAtom(slide, &atom) != 0 && atom.m_nNotesId != 0 &&
                m_pLoader->getNoteSlideOffset(atom.m_nNotesId) != CPPLoader::kNoOffset) {
                m_bHasNotes = 1;
            }
            continue;
        }
        if (FileSlideOf(*m_pDoc, *m_pLoader, number) != 0 && page->m_nSlideId > 0) {
            ++fromOneSlide[page->m_nSlideId];
        }
        if (page->getPPTNoteFrame() != nullptr) {
            m_bHasNotes = 1;
        }
        if (FileSlideOf(*m_pDoc, *m_pLoader, number) != 0 && !IsChanged(*m_pDoc, page)) {
            continue;
        }
        // New frames' pictures join the store; imported ones keep their index.
        for (CFrame* frame : FramesOf(m_pDoc->frameList, page)) {
            if (frame->isNewFrame() && getNormalFrameInfo(frame) == 0) {
                return 0;
            }
        }
    }
    if (m_fbseList.count() < m_imageList.count()) {
        SvStream* pictures = m_pLoader->getPicStream();
        if (createPictureStore(pictures != nullptr ? pictures->Size() : 0) == 0) {
            return 0;
        }
    }
    m_nMaxDuplicateSlides = 0;
    for (const auto& [slideId, count] : fromOneSlide) {
        m_nMaxDuplicateSlides = std::max(m_nMaxDuplicateSlides, count);
    }
    FennikThreadYield(Tqcontext);
    return 1;
}

int CPPTConv::createOrgDocumentContainer()
{
    SvStream* source = Source(*this);
    CMSRecordHeader document;
    if (!ReadHeaderAt(source, m_pLoader->getDocumentOffset(), document) || document.type() != kPPTDocument ||
        m_nWritten != 0 || WriteHeader(*this, document) == 0) {
        return 0;
    }
    const CPPDocumentAtom* opened = m_pLoader->getDocumentAtom();
    const bool hadHandout = opened->m_nHandoutMasterPersist != 0;
    const unsigned masters = static_cast<unsigned>(m_pLoader->getMasterCount());
    unsigned nextPersistId = 2;
    int lists = 0;
    if (m_fontList.size() == 0 && convertFontArray() == 0) {
        return 0;
    }
    const auto copy = [&](const CMSRecordHeader& child) -> int {
        switch (child.type()) {
            case kKeepExObjList: return readWriteExObjList(static_cast<int>(child.length()));
            case kPPTDocumentAtom: {
                std::vector<uint8_t> body;
                if (!ReadBody(source, child.length(), body) || body.size() < CPPDocumentAtom::kSize) {
                    return 0;
                }
                // Persist ids of the masters written after the main masters.
                uint32_t notesMaster = 0;
                uint32_t handout = 0;
                if (m_bHasNotes != 0) {
                    notesMaster = masters + 2;
                    handout = hadHandout ? notesMaster + 1 : 0;
                } else {
                    handout = hadHandout ? masters + 2 : 0;
                }
                TqUtil::setInt(body.data(), kKeepNotesMasterField, static_cast<int32_t>(notesMaster));
                TqUtil::setInt(body.data(), kKeepHandoutMasterField, static_cast<int32_t>(handout));
                return WriteHeader(*this, child) != 0 && WriteBody(*this, body) != 0;
            }
            case kPPTEnvironment:
                return AddedFonts(*this).empty() ? CopyRecord(*this, source, child)
                                                 : readWriteEnvironment(static_cast<int>(child.length()));
            case kPPTDrawingGroup: return rewriteDrawingGroup(child);
            case kPPTList: {
                std::vector<uint8_t> body;
                if (!ReadBody(source, child.length(), body)) {
                    return 0;
                }
                if (m_bHasNotes != 0 && !m_pLoader->hasNotesList() && body.size() > kKeepListNotesByte) {
                    body[kKeepListNotesByte] = 1;
                }
                return WriteHeader(*this, child) != 0 && WriteBody(*this, body) != 0;
            }
            case kPPTSlideListWithText: {
                ++lists;
                if (lists == 1) {
                    if (createSlideListWithText_Master(static_cast<int>(child.length()), nextPersistId) == 0) {
                        return 0;
                    }
                    nextPersistId += (m_bHasNotes != 0 ? 1u : 0u) + (hadHandout ? 1u : 0u);
                    m_nNotesMasterPersistId = m_bHasNotes != 0 ? masters + 2 : 0;
                    return 1;
                }
                if (lists == 2) {
                    const int slides = rebuildSlideList(child.instance(), false, nextPersistId);
                    return slides != 0 && (m_bHasNotes == 0 || m_pLoader->hasNotesList() ||
                                           rebuildSlideList(kKeepNotesListInstance, true, nextPersistId) != 0);
                }
                if (lists == 3) {
                    return rebuildSlideList(child.instance(), true, nextPersistId);
                }
                return CopyRecord(*this, source, child);
            }
            default: return CopyRecord(*this, source, child);
        }
    };
    // What was counted must be what the stream holds after every child.
    const int walked = ForEachChild(source, document.length(), [&](const CMSRecordHeader& child) -> int {
        return copy(child) != 0 && m_pStream->size() == static_cast<int>(m_nWritten) ? 1 : 0;
    });
    if (walked == 0 || PatchLength(*this, 0) == 0) {
        return fail();
    }
    ++m_nDrawingCounter;
    FennikThreadYield(Tqcontext);
    return 1;
}

int CPPTConv::createdSlidePersistAtom(CPPSlidePersistAtom* atom, unsigned& nextPersistId, int slideId)
{
    SvStream* source = Source(*this);
    if (atom == nullptr || source == nullptr ||
        WritePersistAtom(*this, *atom, nextPersistId, static_cast<uint32_t>(slideId)) == 0) {
        return 0;
    }
    ++nextPersistId;
    // The outline texts that followed the atom in the file.
    const uint64_t texts = uint64_t{atom->m_nOffset} + kKeepHeader + CPPSlidePersistAtom::kSize;
    if (atom->m_nTextLength == 0) {
        return 1;
    }
    return texts + atom->m_nTextLength <= source->Size() && source->Seek(static_cast<uint32_t>(texts)) == texts &&
           CopySource(*this, source, atom->m_nTextLength);
}

int CPPTConv::createSlideListWithText_Master(int length, unsigned& nextPersistId)
{
    SvStream* source = Source(*this);
    return RewriteContainer(
        *this, kPPTSlideListWithText, 1, static_cast<uint32_t>(length), [&](const CMSRecordHeader& child) -> int {
            if (child.type() != kPPTSlidePersistAtom) {
                return CopyRecord(*this, source, child);
            }
            std::vector<uint8_t> body;
            CPPSlidePersistAtom atom;
            if (!ReadBody(source, child.length(), body) || atom.setData(body.data(), child.length()) == 0) {
                return 0;
            }
            return WritePersistAtom(*this, atom, nextPersistId++, static_cast<uint32_t>(atom.m_nSlideId));
        });
}

int CPPTConv::createSlideListWithText_Slide(unsigned& nextPersistId)
{
    const int pages = m_pDoc->getEditingTotalPage();
    for (int number = 1; number <= pages; ++number) {
        const KeptPage kept = SlideOf(*m_pDoc, *m_pLoader, number);
        const uint32_t slideId = PageId(number);
        if (kept.kind == KeptPage::kNew) {
            if (WritePersistAtom(*this, CPPSlidePersistAtom(), nextPersistId++, slideId) == 0) {
                return 0;
            }
        } else if (kept.kind == KeptPage::kFromFile) {
            if (createdSlidePersistAtom(const_cast<CPPSlidePersistAtom*>(kept.atom), nextPersistId,
                                        static_cast<int>(slideId)) == 0) {
                return 0;
            }
        } else {
            continue;
        }
        m_nLastSlideId = std::max(m_nLastSlideId, slideId);
    }
    return 1;
}

int CPPTConv::createSlideListWithText_Note(unsigned& nextPersistId)
{
    const int pages = m_pDoc->getEditingTotalPage();
    for (int number = 1; number <= pages; ++number) {
        const KeptPage kept = NotesOf(*m_pDoc, *m_pLoader, number);
        const int written = kept.kind == KeptPage::kSkip ? 1
                            : kept.kind == KeptPage::kNew
                                ? WritePersistAtom(*this, CPPSlidePersistAtom(), nextPersistId++, PageId(number))
                                : createdSlidePersistAtom(const_cast<CPPSlidePersistAtom*>(kept.atom), nextPersistId,
                                                          static_cast<int>(PageId(number)));
        if (written == 0) {
            return 0;
        }
    }
    return 1;
}

int CPPTConv::rebuildSlideList(uint16_t instance, bool notes, unsigned& nextPersistId)
{
    // Built aside first: a list that gets no atom is left out altogether.
    BDataStream list;
    BDataStream* out = m_pStream;
    const unsigned long written = m_nWritten;
    m_pStream = &list;
    m_nWritten = 0;
    const int built =
        notes ? createSlideListWithText_Note(nextPersistId) : createSlideListWithText_Slide(nextPersistId);
    const unsigned long length = m_nWritten;
    m_pStream = out;
    m_nWritten = written;
    if (built == 0) {
        return 0;
    }
    if (length == 0) {
        return 1;
    }
    const BCharArray& bytes = list.memory()->buffer();
    return WriteHeader(*this, 0xF, instance, kPPTSlideListWithText, static_cast<uint32_t>(length)) != 0 &&
           writeData(bytes.data(), static_cast<int>(length), m_nWritten) != 0;
}

int CPPTConv::readWriteExObjList(int length)
{
    SvStream* source = Source(*this);
    return RewriteContainer(
        *this, kKeepExObjList, 0, static_cast<uint32_t>(length), [&](const CMSRecordHeader& child) -> int {
            return child.type() == kKeepExOleEmbed ? readWriteExEmbed(static_cast<int>(child.length()))
                                                   : CopyRecord(*this, source, child);
        });
}

int CPPTConv::readWriteExEmbed(int length)
{
    SvStream* source = Source(*this);
    return RewriteContainer(
        *this, kKeepExOleEmbed, 0, static_cast<uint32_t>(length), [&](const CMSRecordHeader& child) -> int {
            if (child.type() != kKeepExOleObjAtom) {
                return CopyRecord(*this, source, child);
            }
            std::vector<uint8_t> body;
            auto atom = std::unique_ptr<CExOleObjAtom>(new (std::nothrow) CExOleObjAtom());
            if (atom == nullptr) {
                return fail();
            }
            if (!ReadBody(source, child.length(), body) || atom->setData(body.data(), child.length()) == 0) {
                return 0;
            }
            // Where the writer renumbers the reference once the object's storage has its id.
            atom->m_nNewPersistPos = static_cast<uint32_t>(m_nWritten + kKeepHeader + kKeepOlePersistRef);
            if (WriteHeader(*this, child) == 0 || WriteBody(*this, body) == 0) {
                return 0;
            }
            if (m_exOleObjList.Add(atom.get()) == 0) {
                return fail();
            }
            atom.release();
            return 1;
        });
}

int CPPTConv::readWriteEnvironment(int length)
{
    SvStream* source = Source(*this);
    return RewriteContainer(
        *this, kPPTEnvironment, 0, static_cast<uint32_t>(length), [&](const CMSRecordHeader& child) -> int {
            return child.type() == kPPTFontCollection ? readWriteFontCollection(static_cast<int>(child.length()))
                                                      : CopyRecord(*this, source, child);
        });
}

int CPPTConv::readWriteFontCollection(int length)
{
    SvStream* source = Source(*this);
    const unsigned long at = m_nWritten;
    if (WriteHeader(*this, 0xF, 0, kPPTFontCollection, 0) == 0) {
        return 0;
    }
    uint16_t fonts = 0;
    const int walked = ForEachChild(source, static_cast<uint32_t>(length), [&](const CMSRecordHeader& child) -> int {
        if (child.type() != kPPTFontEntityAtom) {
            return 1;
        }
        ++fonts;
        return CopyRecord(*this, source, child);
    });
    if (walked == 0) {
        return 0;
    }
    for (CFontEntityAtom* font : AddedFonts(*this)) {
        if (WriteHeader(*this, 0, fonts++, kPPTFontEntityAtom, CFontEntityAtom::kSize) == 0 ||
            writeFontEntityAtom(font) == 0) {
            return 0;
        }
    }
    return PatchLength(*this, at);
}

int CPPTConv::rewriteDrawingGroup(const CMSRecordHeader& group)
{
    SvStream* source = Source(*this);
    const uint32_t body = source->Tell();
    CMSRecordHeader first;
    const bool rewrite = m_fbseList.count() > 0 && group.length() >= kKeepHeader &&
                         first.readHeader(source) == static_cast<int>(kKeepHeader) &&
                         first.type() == kMsofbtDggContainer && first.length() <= group.length() - kKeepHeader;
    source->Seek(body);
    if (!rewrite) {
        return CopyRecord(*this, source, group);
    }
    const unsigned long at = m_nWritten;
    return RewriteContainer(*this, group.type(), group.instance(), group.length(), [&](const CMSRecordHeader& child) {
        if (child.type() != kMsofbtDggContainer || m_nWritten != at + kKeepHeader) {
            return CopyRecord(*this, source, child);
        }
        return RewriteDrawing(*this, child, [&](CPPDrawManager& manager) {
            return manager.readWritemsofbtDggContainer(child.length(), &m_fbseList, m_nMaxDuplicateSlides);
        });
    });
}

namespace {

// The opened file's notes or handout master named by its document atom; kNoOffset.
uint32_t FileMasterOffset(const CPPLoader& loader, uint32_t persistId)
{
    return persistId != 0 ? loader.getDirectPersistOffset(persistId) : CPPLoader::kNoOffset;
}

}  // namespace

int CPPTConv::copyOrginalData(int offset)
{
    SvStream* source = Source(*this);
    CMSRecordHeader header;
    if (!ReadHeaderAt(source, static_cast<uint32_t>(offset), header) || addPersistEntry(header.type()) == 0) {
        return 0;
    }
    return CopyRecord(*this, source, header);
}

int CPPTConv::createOriginalMasterData()
{
    const int masters = m_pLoader->getMasterCount();
    for (int n = 1; n <= masters; ++n) {
        const uint32_t offset = m_pLoader->getMasterOffset(n);
        // The masters' list gave this master a persist id: its container must follow.
        if (offset == CPPLoader::kNoOffset || copyOrginalData(static_cast<int>(offset)) == 0) {
            return 0;
        }
        ++m_nDrawingCounter;
    }
    const CPPDocumentAtom* opened = m_pLoader->getDocumentAtom();
    if (m_bHasNotes != 0) {
        const uint32_t notes = FileMasterOffset(*m_pLoader, opened->m_nNotesMasterPersist);
        if (notes != CPPLoader::kNoOffset) {
            if (copyOrginalData(static_cast<int>(notes)) == 0) {
                return 0;
            }
            ++m_nDrawingCounter;
        } else if (createNotesMasterContainer() == 0) {
            return 0;
        }
    }
    if (opened->m_nHandoutMasterPersist != 0) {
        const uint32_t handout = FileMasterOffset(*m_pLoader, opened->m_nHandoutMasterPersist);
        if (handout == CPPLoader::kNoOffset || copyOrginalData(static_cast<int>(handout)) == 0) {
            return 0;
        }
        ++m_nDrawingCounter;
    }
    // New drawings take ids past every drawing the file holds.
    m_nDrawingCounter +=
        m_pLoader->getSlideCount() + static_cast<int32_t>(m_pLoader->getSlideList(CPPLoader::kNotesList).size());
    m_nShapeIdBase = kSlideShapeIdBase + kShapeIdStep * (m_nDrawingCounter - 1);
    FennikThreadYield(Tqcontext);
    return 1;
}

int CPPTConv::copyKeptSlideAtom(const CMSRecordHeader& child)
{
    SvStream* source = Source(*this);
    std::vector<uint8_t> body;
    CPPSlideAtom atom;
    if (!ReadBody(source, child.length(), body) || atom.setData(body.data(), child.length()) == 0) {
        return 0;
    }
    const bool notes = m_bHasNotes != 0 && NotesOf(*m_pDoc, *m_pLoader, m_nCurPageNum).kind != KeptPage::kSkip;
    atom.m_nNotesId = notes ? PageId(m_nCurPageNum) : 0;
    atom.getData(body.data());
    return WriteHeader(*this, child) != 0 && WriteBody(*this, body) != 0;
}

int CPPTConv::copyKeptNotesAtom(const CMSRecordHeader& child)
{
    SvStream* source = Source(*this);
    std::vector<uint8_t> body;
    CPPNotesAtom atom;
    if (!ReadBody(source, child.length(), body) || atom.setData(body.data(), child.length()) == 0) {
        return 0;
    }
    atom.m_nSlideIdRef = PageId(m_nCurPageNum);
    atom.getData(body.data());
    return WriteHeader(*this, child) != 0 && WriteBody(*this, body) != 0;
}

int CPPTConv::copyKeptPage(unsigned long offset, uint16_t type,
                           const std::function<int(const CMSRecordHeader&)>& drawing)
{
    SvStream* source = Source(*this);
    CMSRecordHeader header;
    const unsigned long at = m_nWritten;
    if (!ReadHeaderAt(source, static_cast<uint32_t>(offset), header) || header.type() != type ||
        WriteHeader(*this, header) == 0) {
        return 0;
    }
    const int walked = ForEachChild(source, header.length(), [&](const CMSRecordHeader& child) -> int {
        switch (child.type()) {
            case kPPTSlideAtom: return copyKeptSlideAtom(child);
            case kPPTNotesAtom: return copyKeptNotesAtom(child);
            case kPPTDrawing: return drawing ? drawing(child) : CopyRecord(*this, source, child);
            default: return CopyRecord(*this, source, child);
        }
    });
    ++m_nDrawingCounter;
    return walked != 0 && PatchLength(*this, at) != 0 ? 1 : 0;
}

int CPPTConv::copyOrginalSlideData(int offset)
{
    return addPersistEntry(kPPTSlide) != 0 ? copyKeptPage(static_cast<unsigned long>(offset), kPPTSlide, nullptr) : 0;
}

int CPPTConv::copyOrginalNoteData(int offset)
{
    return addPersistEntry(kPPTNotes) != 0 ? copyKeptPage(static_cast<unsigned long>(offset), kPPTNotes, nullptr) : 0;
}

int CPPTConv::copyAndDiffDataOneSlide(unsigned long offset, CFrameList* frames, CFrame* background, char notes)
{
    SvStream* source = Source(*this);
    const std::vector<CFrame*> own = frames != nullptr ? FramesOf(*frames, m_pCurPage) : std::vector<CFrame*>();
    const auto drawing = [&](const CMSRecordHeader& record) -> int {
        return RewriteContainer(*this, record.type(), record.instance(), record.length(),
                                [&](const CMSRecordHeader& child) {
                                    if (child.type() != kMsofbtDgContainer) {
                                        return CopyRecord(*this, source, child);
                                    }
                                    return RewriteDrawing(*this, child, [&](CPPDrawManager& manager) {
                                        manager.m_nCurPage = m_nCurPageNum;
                                        manager.setDrawingFrames(own);
                                        return manager.readWritemsofbtDgContainer(child.length(), background);
                                    });
                                });
    };
    return copyKeptPage(offset, notes != 0 ? kPPTNotes : kPPTSlide, drawing);
}

int CPPTConv::createSlideData()
{
    const int pages = m_pDoc->getEditingTotalPage();
    for (int number = 1; number <= pages; ++number) {
        CPage* page = m_pDoc->getEditingPage(number);
        m_pCurPage = page;
        m_nCurPageNum = number;
        const KeptPage kept = SlideOf(*m_pDoc, *m_pLoader, number);
        int written = 1;
        if (kept.kind == KeptPage::kNew) {
            m_nShapeIdBase += kKeepNewPageShapeStep;
            written = createOneSlide(page);
        } else if (kept.kind == KeptPage::kFromFile && InMemory(page) && IsChanged(*m_pDoc, page)) {
            CFrame* background = nullptr;
            const CFrameList* special = page->m_pSpecialList;
            for (CFrame* frame = special != nullptr ? special->getFirst() : nullptr; frame != nullptr;
                 frame = special->getNext(frame)) {
                if (isBackgroundFrame(frame) && frame->m_nType != kKeepBackgroundless1 &&
                    frame->m_nType != kKeepBackgroundless2) {
                    background = frame;
                }
            }
            written = addPersistEntry(kPPTSlide) != 0 &&
                      copyAndDiffDataOneSlide(kept.offset, &m_pDoc->frameList, background, 0) != 0;
        } else if (kept.kind == KeptPage::kFromFile) {
            written = copyOrginalSlideData(static_cast<int>(kept.offset));
        }
        if (written == 0) {
            return fail();
        }
        FennikThreadYield(Tqcontext);
    }
    return 1;
}

int CPPTConv::createNotesData()
{
    const int pages = m_pDoc->getEditingTotalPage();
    for (int number = 1; number <= pages; ++number) {
        CPage* page = m_pDoc->getEditingPage(number);
        m_pCurPage = page;
        m_nCurPageNum = number;
        const KeptPage kept = NotesOf(*m_pDoc, *m_pLoader, number);
        CFrame* notes = InMemory(page) ? page->getPPTNoteFrame() : nullptr;
        int written = 1;
        if (kept.kind == KeptPage::kFromFile && (notes == nullptr || !notes->isNewFrame())) {
            if (notes != nullptr && notes->isModifiedFrame()) {
                written = addPersistEntry(kPPTNotes) != 0 &&
                          copyAndDiffDataOneSlide(kept.offset, page->m_pSpecialList, nullptr, 1) != 0;
            } else {
                written = copyOrginalNoteData(static_cast<int>(kept.offset));
            }
        } else if (kept.kind != KeptPage::kSkip) {
            m_nShapeIdBase += kKeepNewPageShapeStep;
            written = convertOnePageNote(page);
        }
        if (written == 0) {
            return fail();
        }
        FennikThreadYield(Tqcontext);
    }
    return 1;
}
