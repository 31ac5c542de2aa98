#include "ppt/qbimporter.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "cfb/load_ole_file.h"
#include "cfb/ole_stream.h"
#include "ebase/sv_stream.h"
#include "ole/ms_draw_records.h"
#include "ppt/ppt_progress.h"
#include "rt/engine_context.h"

namespace {

constexpr char kDocumentStream[] = "PowerPoint Document";
constexpr char kCurrentUserStream[] = "Current User";
constexpr char kEncryptedSummary[] = "EncryptedSummary";

// Page indexes are 16 bits wide: a slide list claiming more pages lists no more.
constexpr size_t kMaxPages = 0xFFFF;
// Records of the drawing format read here.
constexpr uint16_t kConnectorRule = 0xF012;
constexpr uint32_t kConnectorRuleSize = 24;
constexpr uint32_t kFontEntitySize = 68;
constexpr uint32_t kProgTagNameUnits = 6;
constexpr uint32_t kProgTagMinLength = 14;

// The text special info's flags of the values that follow it.
enum : uint32_t {
    kSpellInfo = 1u << 0,
    kLanguage = 1u << 1,
    kAltLanguage = 1u << 2,
    kExtension = 1u << 5,
    kBidi = 1u << 6,
    kSmartTags = 1u << 9,
};

bool HeaderFitsStream(uint32_t offset, uint32_t streamSize)
{
    return uint64_t{offset} + kRecordHeaderSize <= streamSize;
}

}  // namespace

bool PptDocumentInMemory()
{
    const FennikThreadAtom& status = g_FennikThreadAtom;
    const unsigned flags = status.openFlags;
    return status.openBuffer != nullptr && status.openLength > 0 && ((flags & 0xF) == 1 || (flags >> 4 & 0xF) == 1);
}

void OpenPptDocument(LoadOleFile& file, const BString& path)
{
    if (PptDocumentInMemory()) {
        file.SetImageLength(static_cast<uint32_t>(g_FennikThreadAtom.openLength));
        file.Open(g_FennikThreadAtom.openBuffer);
    } else {
        file.Open(path);
    }
}

PptSlidePersistEntry::~PptSlidePersistEntry() = default;

PptImportManager::PptImportManager(const BString& path, uint16_t /*mode*/)
    : m_aPath(path), m_pOleFile(std::make_unique<LoadOleFile>())
{
    if (std::strcmp(path.latin1(), kHelperOnlyPath) == 0) {
        return;
    }
    OpenPptDocument(*m_pOleFile, path);
    if (m_pOleFile->GetError() != LoadOleFile::kOleNoError) {
        return;
    }
    m_bOleOpened = 1;
    if (m_pOleFile->openStream(kEncryptedSummary) != nullptr) {
        m_nError = kEncrypted;
        return;
    }
    m_pDocStream = m_pOleFile->openStream(kDocumentStream);
    m_pStream = m_pDocStream;
}

PptImportManager::~PptImportManager() = default;

bool PptImportManager::HasCompoundFile() const { return m_bOleOpened != 0 && m_nError != kEncrypted; }

void PptImportManager::RestoreDocumentStream() { m_pStream = m_pDocStream; }

int PptImportManager::makePptRecList()
{
    if (m_pDocStream == nullptr) {
        return 0;
    }
    m_nStreamSize = m_pDocStream->Size();
    m_pDocStream->Seek(0);
    m_aRecordManager.Consume(*m_pDocStream, 0, m_nStreamSize);
    return 1;
}

int PptImportManager::readCurrentUserAtom()
{
    if (m_pDocStream == nullptr) {
        return 0;
    }
    const uint32_t kept = m_pDocStream->Tell();
    SvOleStream* user = m_pOleFile->openStream(kCurrentUserStream);
    int result = 0;
    if (user != nullptr) {
        PptCurrentUserAtom atom;
        user->Seek(0);
        *user >> atom;
        if (atom.nMagic == PptCurrentUserAtom::kEncryptedToken) {
            m_nError = kEncrypted;
        } else if (atom.nLenUserName == PptCurrentUserAtom::kSize && atom.nMagic == PptCurrentUserAtom::kToken &&
                   atom.nUserNameLength <= PptCurrentUserAtom::kMaxUserNameLength) {
            m_nCurrentUserEdit = atom.nCurrentUserEdit;
            result = 1;
        }
    }
    m_pStream = m_pDocStream;
    m_pDocStream->Seek(kept);
    return result;
}

int PptImportManager::readUserEditAtom()
{
    if (readCurrentUserAtom() == 0) {
        return 0;
    }
    return ReadUserEditChain() ? 1 : 0;
}

// Newest edit first; each adds its fragment of the persist directory. An offset seen before
// ends the chain (a loop), as does one outside the stream or a directory that would make the
// fragments together larger than the stream.
bool PptImportManager::ReadUserEditChain()
{
    SvStream& stream = *m_pDocStream;
    const uint32_t size = stream.Size();
    std::unordered_set<uint32_t> visited;
    uint64_t wordsHeld = 0;
    bool first = true;
    for (uint32_t offset = m_nCurrentUserEdit; offset != 0;) {
        if (!visited.insert(offset).second || !HeaderFitsStream(offset, size)) {
            break;
        }
        PptUserEditAtom edit;
        stream.Seek(offset);
        stream >> edit;
        if (edit.eLastViewType > PptUserEditAtom::kMaxLastView) {
            return false;
        }
        if (first) {
            m_aCurrentEditAtom = edit;
            m_pPersistPtr = std::make_unique<CPPersistDirectory>();
            first = false;
        }
        if (!AddPersistFragment(edit, wordsHeld)) {
            break;
        }
        offset = edit.nOffsetLastEdit;
    }
    return !first;
}

bool PptImportManager::AddPersistFragment(const PptUserEditAtom& edit, uint64_t& wordsHeld)
{
    SvStream& stream = *m_pDocStream;
    const uint32_t size = stream.Size();
    const uint32_t at = edit.nOffsetPersistDirectory;
    if (!HeaderFitsStream(at, size)) {
        return false;
    }
    DffRecordHeader header;
    stream.Seek(at);
    stream >> header;
    const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(header.nRecLen, size - header.ContentPos()) / 4);
    wordsHeld += count;
    if (wordsHeld > size / 4) {
        return false;
    }
    auto words = std::make_unique<uint32_t[]>(count);
    for (uint32_t i = 0; i < count; ++i) {
        stream >> words[i];
    }
    m_pPersistPtr->AddFragment(words.release(), count);
    return true;
}

uint32_t PptImportManager::GetPersistObjStreamPos(uint32_t persistId) const
{
    return m_pPersistPtr != nullptr ? m_pPersistPtr->GetPersistObjStreamPos(persistId) : CPPersistDirectory::kNotFound;
}

int PptImportManager::readDocAtom()
{
    if (m_pDocStream == nullptr || m_pPersistPtr == nullptr) {
        return 0;
    }
    SvStream& stream = *m_pDocStream;
    m_nDocumentPos = GetPersistObjStreamPos(m_aCurrentEditAtom.nDocumentRef);
    if (m_nDocumentPos == CPPersistDirectory::kNotFound || !HeaderFitsStream(m_nDocumentPos, stream.Size())) {
        return 0;
    }
    stream.Seek(m_nDocumentPos);
    m_aDocRecManager.Consume(stream);
    DffRecordHeader document;
    stream >> document;
    if (document.nRecType() != PPT_PST_Document || !document.IsContainer()) {
        return 0;
    }
    DffRecordHeader atom;
    stream >> atom;
    if (atom.nRecType() != PPT_PST_DocumentAtom || !RecordFits(atom, document.EndPos())) {
        return 0;
    }
    m_aDocHd = document;
    atom.SeekToBegOfRecord(stream);
    m_aDocAtom.Clear();
    stream >> m_aDocAtom;
    m_nFirstSlideNum = m_aDocAtom.n1stPageNumber;
    return 1;
}

namespace {

// The first record from the stream's position (up to `end`) of one of the types, past
// `skip` of them; the stream where it was when there is none.
int SeekToRecOfTypes(SvStream& stream, uint16_t type1, uint16_t type2, uint32_t end, DffRecordHeader* header,
                     uint32_t skip)
{
    const uint32_t start = stream.Tell();
    const uint64_t limit = std::min<uint32_t>(end, stream.Size());
    while (uint64_t{stream.Tell()} + kRecordHeaderSize <= limit) {
        DffRecordHeader found;
        stream >> found;
        if (!RecordFits(found, limit)) {
            break;
        }
        if ((found.nRecType() == type1 || found.nRecType() == type2) && skip-- == 0) {
            if (header != nullptr) {
                *header = found;
            } else {
                found.SeekToBegOfRecord(stream);
            }
            return 1;
        }
        found.SeekToEndOfRecord(stream);
    }
    stream.Seek(start);
    return 0;
}

}  // namespace

int PptImportManager::SeekToRec(SvStream& stream, uint16_t type, uint32_t end, DffRecordHeader* header, uint32_t skip)
{
    return SeekToRecOfTypes(stream, type, type, end, header, skip);
}

int PptImportManager::SeekToRec2(uint16_t type1, uint16_t type2, uint32_t end, DffRecordHeader* header, uint32_t skip)
{
    return m_pDocStream != nullptr ? SeekToRecOfTypes(*m_pDocStream, type1, type2, end, header, skip) : 0;
}

uint32_t PptImportManager::CountRecords2(uint16_t type1, uint16_t type2, uint32_t end)
{
    if (m_pDocStream == nullptr) {
        return 0;
    }
    SvStream& stream = *m_pDocStream;
    const uint32_t start = stream.Tell();
    uint32_t count = 0;
    DffRecordHeader found;
    while (SeekToRec2(type1, type2, end, &found) != 0) {
        ++count;
        found.SeekToEndOfRecord(stream);
    }
    stream.Seek(start);
    return count;
}

int PptImportManager::SeekToDocument(DffRecordHeader* header)
{
    if (m_pDocStream == nullptr || m_nDocumentPos == CPPersistDirectory::kNotFound ||
        !HeaderFitsStream(m_nDocumentPos, m_pDocStream->Size())) {
        return 0;
    }
    SvStream& stream = *m_pDocStream;
    const uint32_t start = stream.Tell();
    stream.Seek(m_nDocumentPos);
    DffRecordHeader found;
    stream >> found;
    if (found.nRecType() != PPT_PST_Document) {
        stream.Seek(start);
        return 0;
    }
    if (header != nullptr) {
        *header = found;
    }
    return 1;
}

bool PptImportManager::FindChild(SvStream& stream, const DffRecordHeader& parent, uint16_t type, DffRecordHeader& out)
{
    parent.SeekToContent(stream);
    return SeekToRec(stream, type, static_cast<uint32_t>(std::min<uint64_t>(parent.EndPos(), stream.Size())), &out) !=
           0;
}

int PptImportManager::SeekToContentOfProgTag(int32_t version, SvStream& stream, const DffRecordHeader& container,
                                             DffRecordHeader& out)
{
    const uint32_t start = stream.Tell();
    DffRecordHeader tags;
    if (!FindChild(stream, container, PPT_PST_ProgTags, tags)) {
        stream.Seek(start);
        return 0;
    }
    const auto tagsEnd = static_cast<uint32_t>(std::min<uint64_t>(tags.EndPos(), stream.Size()));
    DffRecordHeader tag;
    while (SeekToRec(stream, PPT_PST_ProgBinaryTag, tagsEnd, &tag) != 0) {
        const auto tagEnd = static_cast<uint32_t>(tag.EndPos());
        DffRecordHeader name;
        stream >> name;
        if (name.nRecType() == PPT_PST_CString && name.nRecLen >= kProgTagMinLength && RecordFits(name, tagEnd)) {
            BString text;
            MSDFFReadZString(stream, text, name.nRecLen, true);
            bool isPpt = text.length() > kProgTagNameUnits;
            const char* wanted = "___PPT";
            int32_t tagVersion = 0;
            for (uint32_t i = 0; isPpt && i < text.length(); ++i) {
                const uint16_t unit = text.at(i).unicode;
                if (i < kProgTagNameUnits) {
                    isPpt = unit == static_cast<uint8_t>(wanted[i]);
                } else if (unit >= '0' && unit <= '9' && tagVersion < 100000) {
                    tagVersion = tagVersion * 10 + (unit - '0');
                } else {
                    isPpt = false;
                }
            }
            name.SeekToEndOfRecord(stream);
            DffRecordHeader data;
            if (isPpt && tagVersion == version && uint64_t{stream.Tell()} + kRecordHeaderSize <= tagEnd) {
                stream >> data;
                if (data.nRecType() == PPT_PST_BinaryTagData && RecordFits(data, tagEnd)) {
                    out = data;
                    return 1;
                }
            }
        }
        tag.SeekToEndOfRecord(stream);
    }
    stream.Seek(start);
    return 0;
}

int PptImportManager::ReadCommonRecordHeader(SvStream& stream, uint8_t& version, uint16_t& instance, uint16_t& type,
                                             uint32_t& length)
{
    DffRecordHeader header;
    if (uint64_t{stream.Tell()} + kRecordHeaderSize > stream.Size()) {
        return 0;
    }
    stream >> header;
    version = header.nRecVer();
    instance = header.nRecInstance();
    type = header.nRecType();
    length = header.nRecLen;
    return header.EndPos() <= stream.Size() ? 1 : 0;
}

int PptImportManager::ReadINT32(SvStream& stream, int32_t& value)
{
    const bool fits = uint64_t{stream.Tell()} + 4 <= stream.Size();
    stream >> value;
    return fits ? 1 : 0;
}

int PptImportManager::ReadINT16(SvStream& stream, int16_t& value)
{
    const bool fits = uint64_t{stream.Tell()} + 2 <= stream.Size();
    stream >> value;
    return fits ? 1 : 0;
}

int PptImportManager::SkipBytes(SvStream& stream, int32_t count)
{
    stream.SeekRel(count);
    return 1;
}

void PptImportManager::MSDFFReadZString(SvStream& stream, BString& text, uint32_t length, bool /*unicode*/)
{
    const uint32_t room = stream.Size() - std::min(stream.Tell(), stream.Size());
    const uint32_t units = std::min(length, room) / 2;
    std::vector<uint16_t> codes(units);
    for (uint16_t& unit : codes) {
        stream >> unit;
    }
    text.setUnicodeCodes(codes.data(), units);
}

// ---------------------------------------------------------------------------------------
// Page lists

const PptImportManager::ListedAtoms& PptImportManager::AtomsOfList(const DffRecordHeader& slideList)
{
    if (const auto known = m_aAtomsOfLists.find(slideList.nFilePos); known != m_aAtomsOfLists.end()) {
        return known->second;
    }
    SvStream& stream = *m_pDocStream;
    const auto end = static_cast<uint32_t>(std::min<uint64_t>(slideList.EndPos(), stream.Size()));
    slideList.SeekToContent(stream);
    ListedAtoms listed;
    const auto read = [&](uint32_t at, PptSlidePersistAtom& atom) {
        const uint32_t kept = stream.Tell();
        stream.Seek(at);
        stream >> atom;
        stream.Seek(kept);
    };
    DffRecordHeader atom;
    uint32_t lastAtom = CPPersistDirectory::kNotFound;
    while (SeekToRec(stream, PPT_PST_SlidePersistAtom, end, &atom) != 0) {
        ++listed.count;
        lastAtom = atom.nFilePos;
        if (listed.atoms.size() < kMaxPages) {
            read(atom.nFilePos, listed.atoms.emplace_back());
        }
        atom.SeekToEndOfRecord(stream);
    }
    if (listed.count > 0) {
        read(lastAtom, listed.last);
    }
    listed.atoms.shrink_to_fit();
    return m_aAtomsOfLists.emplace(slideList.nFilePos, std::move(listed)).first->second;
}

void PptImportManager::FillPageList(PptSlidePersistList& list, PptPageKind kind, const DffRecordHeader& slideList,
                                    bool singleSlide)
{
    const ListedAtoms& listed = AtomsOfList(slideList);
    auto add = [&](const PptSlidePersistAtom& atom) {
        auto entry = std::make_unique<PptSlidePersistEntry>();
        entry->ePageKind = kind;
        entry->aPersistAtom = atom;
        list.push_back(std::move(entry));
    };
    for (uint32_t atoms = 1; atoms <= listed.count; ++atoms) {
        ppt::CountOneStep();
        if (list.size() < kMaxPages && atoms <= listed.atoms.size() && (!singleSlide || atoms == m_nRequestedSlide)) {
            add(listed.atoms[atoms - 1]);
        }
    }
    const uint32_t atoms = listed.count;
    if (singleSlide) {
        m_nNumSlides = atoms;
        if (list.empty() && atoms > 0 && m_nRequestedSlide > atoms) {
            m_nRequestedSlide = static_cast<uint16_t>(std::min<uint32_t>(atoms, kMaxPages));
            add(listed.last);
        }
    } else if (kind == PPT_SLIDEPAGE) {
        m_nNumSlides = atoms;
    }
    list.shrink_to_fit();
}

int PptImportManager::readSlidePersist()
{
    const uint32_t kept = m_pDocStream != nullptr ? m_pDocStream->Tell() : 0;
    m_pDocStream = m_pOleFile->openStream(kDocumentStream);
    m_pStream = m_pDocStream;
    if (m_pDocStream == nullptr || !HeaderFitsStream(m_aDocHd.nFilePos, m_pDocStream->Size()) ||
        m_aDocHd.nRecType() != PPT_PST_Document) {
        if (m_pDocStream != nullptr) {
            m_pDocStream->Seek(kept);
        }
        return 0;
    }
    ForgetStyleSheetOf(m_pSlidePages.get());
    m_pSlidePages.reset();
    m_bMastersCreated = 0;
    if (m_pMasterPages == nullptr) {
        m_pMasterPages = std::make_unique<PptSlidePersistList>();
        m_bMastersCreated = 1;
    }
    auto slides = std::make_unique<PptSlidePersistList>();
    SvStream& stream = *m_pDocStream;
    const auto end = static_cast<uint32_t>(std::min<uint64_t>(m_aDocHd.EndPos(), stream.Size()));
    m_aDocHd.SeekToContent(stream);
    DffRecordHeader list;
    if (SeekToRec(stream, PPT_PST_SlideListWithText, end, &list) != 0) {
        if (m_bMastersCreated != 0) {
            FillPageList(*m_pMasterPages, PPT_MASTERPAGE, list, false);
        }
        list.SeekToEndOfRecord(stream);
        if (SeekToRec(stream, PPT_PST_SlideListWithText, end, &list) != 0) {
            FillPageList(*slides, PPT_SLIDEPAGE, list, m_bSingleSlide != 0);
        }
    }
    m_pSlidePages = std::move(slides);
    if (m_bSingleSlide != 0) {
        readNoteSlidePersist();
    }
    return 1;
}

int PptImportManager::readNoteSlidePersist()
{
    auto notes = std::make_unique<PptSlidePersistList>();
    SvStream& stream = *m_pDocStream;
    const auto end = static_cast<uint32_t>(std::min<uint64_t>(m_aDocHd.EndPos(), stream.Size()));
    m_aDocHd.SeekToContent(stream);
    DffRecordHeader list;
    if (SeekToRec(stream, PPT_PST_SlideListWithText, end, &list, 2) != 0) {
        const uint32_t slides = m_nNumSlides;
        FillPageList(*notes, PPT_NOTEPAGE, list, false);
        m_nNumSlides = slides;
    }
    ForgetStyleSheetOf(m_pNotePages.get());
    m_pNotePages = std::move(notes);
    return 1;
}

// The current style sheet no longer names one of the list's pages when the list goes.
void PptImportManager::ForgetStyleSheetOf(const PptSlidePersistList* list)
{
    for (size_t i = 0; list != nullptr && m_pCurrentStyleSheet != nullptr && i < list->size(); ++i) {
        if ((*list)[i]->pStyleSheet.get() == m_pCurrentStyleSheet) {
            m_pCurrentStyleSheet = nullptr;
        }
    }
}

PptSlidePersistList* PptImportManager::GetPageList(PptPageKind kind) const
{
    switch (kind) {
        case PPT_MASTERPAGE: return m_pMasterPages.get();
        case PPT_SLIDEPAGE: return m_pSlidePages.get();
        case PPT_NOTEPAGE: return m_pNotePages.get();
    }
    return nullptr;
}

void PptImportManager::SetPageNum(uint16_t index, PptPageKind kind)
{
    m_nAktPageNum = index;
    m_eAktPageKind = kind;
}

PptSlidePersistEntry* PptImportManager::GetAktPage() const
{
    const PptSlidePersistList* list = GetPageList(m_eAktPageKind);
    return list != nullptr && m_nAktPageNum < list->size() ? (*list)[m_nAktPageNum].get() : nullptr;
}

namespace {

const PptSlidePersistEntry* EntryOf(const PptSlidePersistList* list, uint16_t index)
{
    return list != nullptr && index < list->size() ? (*list)[index].get() : nullptr;
}

}  // namespace

uint32_t PptImportManager::GetMasterPageId(uint16_t index, PptPageKind kind) const
{
    const PptSlidePersistEntry* entry = EntryOf(GetPageList(kind), index);
    return entry != nullptr ? entry->aSlideAtom.nMasterId : 0;
}

bool PptImportManager::HasMasterPage(uint16_t index, PptPageKind kind) const
{
    return kind == PPT_SLIDEPAGE && GetMasterPageId(index, kind) != 0;
}

uint16_t PptImportManager::FindPage(const PptSlidePersistList* list, uint32_t slideId)
{
    if (list != nullptr) {
        for (size_t i = 0; i < list->size(); ++i) {
            if ((*list)[i]->aPersistAtom.nSlideId == slideId) {
                return static_cast<uint16_t>(i);
            }
        }
    }
    return 0;
}

uint16_t PptImportManager::GetMasterPageIndex(uint16_t index, PptPageKind kind) const
{
    const uint32_t masterId = GetMasterPageId(index, kind);
    return masterId != 0 ? FindPage(m_pMasterPages.get(), masterId) : 0;
}

uint32_t PptImportManager::GetAktPageId() const
{
    const PptSlidePersistEntry* entry = GetAktPage();
    return entry != nullptr ? entry->aPersistAtom.nSlideId : 0;
}

int PptImportManager::SeekToAktPage(DffRecordHeader* header)
{
    const PptSlidePersistEntry* entry = GetAktPage();
    if (entry == nullptr || m_pDocStream == nullptr) {
        return 0;
    }
    const uint32_t at = GetPersistObjStreamPos(entry->aPersistAtom.nPsrReference);
    if (at == CPPersistDirectory::kNotFound || !HeaderFitsStream(at, m_pDocStream->Size())) {
        return 0;
    }
    m_pDocStream->Seek(at);
    DffRecordHeader found;
    *m_pDocStream >> found;
    if (header != nullptr) {
        *header = found;
    }
    return 1;
}

bool PptImportManager::IsDocumentRightToLeft() const
{
    return (m_aTxSIDefault.nFlags & kBidi) != 0 && m_aTxSIDefault.nBidi != 0;
}

void PptImportManager::SetDocumentRightToLeft()
{
    m_aTxSIDefault.nFlags |= kBidi;
    m_aTxSIDefault.nBidi = 1;
}

uint32_t PptImportManager::GetDrawingPos(int32_t drawingId) const
{
    if (drawingId < 0 || !m_aDrawingTable.IsKeyValid(static_cast<uint32_t>(drawingId))) {
        return CPPersistDirectory::kNotFound;
    }
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_aDrawingTable.Get(static_cast<uint32_t>(drawingId))));
}

// ---------------------------------------------------------------------------------------
// Page information

void PptImportManager::SetDgContainer(SvStream& stream)
{
    const uint32_t start = stream.Tell();
    DffRecordHeader container;
    stream >> container;
    DffRecordHeader atom;
    if (container.IsContainer() && FindChild(stream, container, kMsofbtDg, atom)) {
        m_aDrawingTable.Insert(atom.nRecInstance(), reinterpret_cast<void*>(static_cast<uintptr_t>(start)));
    }
    stream.Seek(start);
}

void PptImportManager::ReadSolverContainer(PptSlidePersistEntry& entry, const DffRecordHeader& solver)
{
    SvStream& stream = *m_pDocStream;
    auto rules = std::make_unique<PptSolverContainer>();
    const auto end = static_cast<uint32_t>(std::min<uint64_t>(solver.EndPos(), stream.Size()));
    solver.SeekToContent(stream);
    DffRecordHeader rule;
    while (SeekToRec(stream, kConnectorRule, end, &rule) != 0) {
        if (rule.nRecLen >= kConnectorRuleSize) {
            PptConnectorRuleEntry read;
            stream >> read.rule;
            rules->aRules.push_back(read);
        }
        rule.SeekToEndOfRecord(stream);
    }
    entry.pSolverContainer = std::move(rules);
}

void PptImportManager::ReadPageDrawing(PptSlidePersistEntry& entry, const DffRecordHeader& container)
{
    SvStream& stream = *m_pDocStream;
    DffRecordHeader drawing;
    DffRecordHeader dgContainer;
    if (!FindChild(stream, container, PPT_PST_PPDrawing, drawing) ||
        !FindChild(stream, drawing, kMsofbtDgContainer, dgContainer)) {
        return;
    }
    DffRecordHeader found;
    if (FindChild(stream, dgContainer, kMsofbtDg, found)) {
        entry.nDrawingId = found.nRecInstance();
    }
    if (FindChild(stream, dgContainer, kMsofbtSolverContainer, found)) {
        ReadSolverContainer(entry, found);
    }
    dgContainer.SeekToBegOfRecord(stream);
    SetDgContainer(stream);
}

const PptSlidePersistEntry* PptImportManager::MasterOf(uint32_t masterId) const
{
    if (masterId == 0 || m_pMasterPages == nullptr) {
        return nullptr;
    }
    for (const auto& candidate : *m_pMasterPages) {
        if (candidate->aPersistAtom.nSlideId == masterId) {
            return candidate.get();
        }
    }
    return nullptr;
}

PPTStyleSheet* PptImportManager::StyleSheetOf(const PptSlidePersistEntry& entry) const
{
    if (entry.pStyleSheet != nullptr) {
        return entry.pStyleSheet.get();
    }
    if (entry.ePageKind != PPT_SLIDEPAGE) {
        return nullptr;
    }
    const PptSlidePersistEntry* master = MasterOf(entry.aSlideAtom.nMasterId);
    if (master != nullptr && master->pStyleSheet == nullptr) {
        master = MasterOf(master->aSlideAtom.nMasterId);
    }
    return master != nullptr ? master->pStyleSheet.get() : nullptr;
}

// A master without a master of its own reads its style sheet; a slide takes its master's;
// a page left without either reads its own unless one was read before it.
void PptImportManager::ReadPageStyleSheet(PptSlidePersistEntry& entry, const DffRecordHeader& container)
{
    if (entry.ePageKind == PPT_MASTERPAGE && entry.aSlideAtom.nMasterId == 0) {
        entry.pStyleSheet.reset(NewStyleSheet(container));
        m_pCurrentStyleSheet = entry.pStyleSheet.get();
        return;
    }
    if (PPTStyleSheet* sheet = StyleSheetOf(entry)) {
        m_pCurrentStyleSheet = sheet;
    }
    if (m_pCurrentStyleSheet == nullptr) {
        entry.pStyleSheet.reset(NewStyleSheet(container));
        m_pCurrentStyleSheet = entry.pStyleSheet.get();
    }
}

bool PptImportManager::ReadPageInfo(PptSlidePersistEntry& entry)
{
    SvStream& stream = *m_pDocStream;
    const uint32_t at = GetPersistObjStreamPos(entry.aPersistAtom.nPsrReference);
    if (entry.aPersistAtom.nPsrReference == 0 || at == CPPersistDirectory::kNotFound ||
        !HeaderFitsStream(at, stream.Size())) {
        return false;
    }
    stream.Seek(at);
    DffRecordHeader container;
    stream >> container;
    if (!container.IsContainer()) {
        return false;
    }
    DffRecordHeader atom;
    if (FindChild(stream, container, PPT_PST_SlideAtom, atom)) {
        atom.SeekToBegOfRecord(stream);
        stream >> entry.aSlideAtom;
    } else if (FindChild(stream, container, PPT_PST_NotesAtom, atom)) {
        atom.SeekToBegOfRecord(stream);
        stream >> entry.aNotesAtom;
    }
    ReadPageDrawing(entry, container);
    ReadPageStyleSheet(entry, container);
    if (FindChild(stream, container, PPT_PST_ColorSchemeAtom, atom)) {
        atom.SeekToBegOfRecord(stream);
        stream >> entry.aColorScheme;
    }
    return true;
}

// Reading every notes page for each slide read alone made a presentation read slide by slide
// (as the slide editor and its saves read it) take time with the square of its slides.
bool PptImportManager::PageInfoWanted(const PptSlidePersistEntry& entry) const
{
    if (m_bSingleSlide == 0 || entry.ePageKind != PPT_NOTEPAGE || m_pSlidePages == nullptr) {
        return true;
    }
    const uint32_t notes = entry.aPersistAtom.nSlideId;
    return std::any_of(m_pSlidePages->begin(), m_pSlidePages->end(),
                       [notes](const auto& slide) { return slide->aSlideAtom.nNotesId == notes; });
}

int PptImportManager::readSlideInfo()
{
    if (m_pDocStream == nullptr) {
        return 0;
    }
    const bool revisitMasters = m_bSingleSlide == 0 || m_bMastersCreated != 0 || m_nRequestedSlide == 1;
    for (const PptPageKind kind : {PPT_MASTERPAGE, PPT_SLIDEPAGE, PPT_NOTEPAGE}) {
        PptSlidePersistList* list = GetPageList(kind);
        if (list == nullptr || (kind == PPT_MASTERPAGE && !revisitMasters)) {
            continue;
        }
        // A page whose record cannot be read stays listed and shows empty; the rest open.
        for (const auto& entry : *list) {
            ppt::AdvanceOneStep();
            if (PageInfoWanted(*entry)) {
                ReadPageInfo(*entry);
            }
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------------------
// Drawing group and fonts

int PptImportManager::SetDefaultProperty()
{
    if (m_pDocStream == nullptr) {
        return 1;
    }
    SvStream& stream = *m_pDocStream;
    DffRecordHeader document;
    if (SeekToDocument(&document) != 0) {
        m_bDocumentFound = 1;
    } else {
        stream.Seek(0);
        if (SeekToRec(stream, PPT_PST_Document, stream.Size(), &document) == 0) {
            return 1;
        }
        m_bDocumentFound = 1;
        m_aDocHd = document;
        m_nDocumentPos = document.nFilePos;
    }
    DffRecordHeader group;
    DffRecordHeader dgg;
    if (FindChild(stream, document, PPT_PST_PPDrawingGroup, group) &&
        FindChild(stream, group, kMsofbtDggContainer, dgg)) {
        m_aDggContainer = dgg;
        GetFidclData(dgg);
    }
    return 1;
}

// The clusters of the drawing group atom: only a record of exactly the clusters' size holds
// them. The count kept is that of the clusters read, so a lookup never passes the table.
int PptImportManager::GetFidclData(const DffRecordHeader& dggContainer)
{
    SvStream& stream = *m_pDocStream;
    DffRecordHeader atom;
    if (!FindChild(stream, dggContainer, kMsofbtDgg, atom)) {
        return 0;
    }
    uint32_t maxShapeId = 0;
    uint32_t cidcl = 0;
    uint32_t shapesSaved = 0;
    uint32_t drawingsSaved = 0;
    stream >> maxShapeId >> cidcl >> shapesSaved >> drawingsSaved;
    m_aIdClusters.clear();
    if (cidcl > 2 && uint64_t{atom.nRecLen} == (uint64_t{cidcl} + 1) * 8 &&
        RecordFits(atom, std::min<uint64_t>(dggContainer.EndPos(), stream.Size()))) {
        m_aIdClusters.resize(cidcl - 1);
        for (PptIdCluster& cluster : m_aIdClusters) {
            stream >> cluster.nDrawingId >> cluster.nNextShapeId;
        }
    }
    m_nIdClusters = static_cast<uint32_t>(m_aIdClusters.size());
    return 1;
}

void PptImportManager::ReadTextSpecInfoDefaults(const DffRecordHeader& environment)
{
    SvStream& stream = *m_pDocStream;
    DffRecordHeader atom;
    if (!FindChild(stream, environment, PPT_PST_TxSIStyleAtom, atom)) {
        return;
    }
    PptTextSpecInfoDefaults& info = m_aTxSIDefault;
    // A field the record has no room for keeps its default: nothing past the record is read.
    const uint64_t end = std::min<uint64_t>(atom.EndPos(), stream.Size());
    auto readIf = [&](uint32_t flag, auto& field) {
        if ((info.nFlags & flag) != 0 && stream.Tell() + sizeof(field) <= end) {
            stream >> field;
        }
    };
    if (atom.nRecLen < sizeof(info.nFlags)) {
        return;
    }
    stream >> info.nFlags;
    readIf(kSpellInfo, info.nSpellInfo);
    readIf(kLanguage, info.nLanguage);
    readIf(kAltLanguage, info.nAltLanguage);
    readIf(kBidi, info.nBidi);
    readIf(kExtension, info.nExtension);
}

int PptImportManager::ReadFontCollection()
{
    DffRecordHeader document;
    if (m_pDocStream == nullptr || SeekToDocument(&document) == 0) {
        return 0;
    }
    SvStream& stream = *m_pDocStream;
    DffRecordHeader environment;
    DffRecordHeader collection;
    if (!FindChild(stream, document, PPT_PST_Environment, environment) ||
        !FindChild(stream, environment, PPT_PST_FontCollection, collection)) {
        return 0;
    }
    m_aFonts.clear();
    const auto end = static_cast<uint32_t>(std::min<uint64_t>(collection.EndPos(), stream.Size()));
    DffRecordHeader atom;
    while (SeekToRec(stream, PPT_PST_FontEntityAtom, end, &atom) != 0) {
        ppt::AdvanceOneStep();
        if (atom.nRecLen >= kFontEntitySize) {
            auto font = std::make_unique<PptFontEntityAtom>();
            atom.SeekToBegOfRecord(stream);
            stream >> *font;
            m_aFonts.push_back(std::move(font));
        }
        atom.SeekToEndOfRecord(stream);
    }
    ReadTextSpecInfoDefaults(environment);
    return m_aFonts.empty() ? 0 : 1;
}
