// The reader's entry, the file's recognition and its user edits.
#include "ppt/ppt97_loader.h"

#include <new>
#include <unordered_set>
#include <vector>

#include "cfb/load_ole_file.h"
#include "cfb/ole_stream.h"
#include "ebase/sv_stream.h"
#include "ppt/msatomdef.h"
#include "ppt/ppt97_atoms.h"
#include "ppt/ppt97_text_master.h"
#include "ppt/ppt_progress.h"
#include "ppt/qbimporter.h"
#include "ppt97_loader_records.h"
#include "ppt_record_body.h"
#include "wordproc/fennik_doc.h"

namespace {

using ppt97_loader::HeaderFits;
using ppt97_loader::kFirstStepPercent;

}  // namespace

CPPLoader::CPPLoader(FennikDoc* doc) : m_pDoc(doc) {}

CPPLoader::~CPPLoader() { clear(); }

int CPPLoader::convertPpttoZad(const BString& path, int slide)
{
    ppt::StepToPercent(kFirstStepPercent);
    ppt::AdvanceOneStep();
    int result = 1;
    if (m_bFirstCall != 0) {
        if (readPowerPointFile(path) == 0) {
            return 0;
        }
        m_pDoc->bodyPages.deleteAll();
        m_pDoc->masterPages.deleteAll();
        if (readDocumentContainer() == 0 || readMasterContainer() == 0) {
            return 0;
        }
        m_nRequestedSlide = slide;
        m_bFirstCall = 0;
        if (!isLastSlide()) {
            result = readSlide(slide);
        }
    } else {
        m_nRequestedSlide = slide;
        // A slide past the count converts nothing; the last slide itself is still read.
        if (m_bAllRead == 0 && !isLastSlide()) {
            result = readSlide(slide);
        }
    }
    if (isLastSlide()) {
        m_bAllRead = 1;
        m_pDoc->setLoadFlag(FennikDoc::kFullyLoaded, true);
    }
    if (m_pDoc->isFullyLoaded() && m_pOleFile != nullptr) {
        m_pUserStream = m_pDocStream = m_pPicStream = m_pSummaryStream = m_pDocSummaryStream = nullptr;
        m_pOleFile.reset();
    }
    return result;
}

int CPPLoader::readPowerPointFile(const BString& path)
{
    m_pOleFile.reset(new (std::nothrow) LoadOleFile());
    if (m_pOleFile == nullptr) {
        return 0;
    }
    OpenPptDocument(*m_pOleFile, path);
    if (m_pOleFile->GetError() != LoadOleFile::kOleNoError) {
        m_pOleFile.reset();
        m_pDoc->resultCode = kCannotOpen;
        return 0;
    }
    // A compound file that holds no presentation it can read is refused as no valid file;
    // an encrypted one said so already.
    if (isPowerPoint() == 0 || getDocStream() == nullptr || readPersistDirectory() == 0) {
        if (m_pDoc->resultCode != kEncrypted) {
            m_pDoc->resultCode = kNotValidFile;
        }
        return 0;
    }
    return 1;
}

int CPPLoader::isPowerPoint()
{
    m_bIsPowerPoint = readCurrentUser() != 0 ? 1 : 0;
    return m_bIsPowerPoint;
}

// The one record of "Current User": a size of 20, the header token and a user name under
// 256 bytes; the token of an encrypted document refuses it with -5.
int CPPLoader::readCurrentUser()
{
    SvStream* stream = getUserStream();
    if (stream == nullptr) {
        return 0;
    }
    stream->Seek(0);
    DffRecordHeader header;
    *stream >> header;
    PptRecordBody body(*stream, header);
    CPPCurrentUserAtom atom;
    const int read = atom.setData(body.bytes().data(), static_cast<uint32_t>(body.bytes().size()));
    if (body.bytes().size() >= 8 && atom.m_nHeaderToken == CPPCurrentUserAtom::kEncryptedToken) {
        m_pDoc->resultCode = kEncrypted;
        return 0;
    }
    if (read == 0 || atom.m_nSize != CPPCurrentUserAtom::kFixedSize ||
        atom.m_nHeaderToken != CPPCurrentUserAtom::kHeaderToken ||
        atom.m_nLenUserName > CPPCurrentUserAtom::kMaxUserNameLength) {
        return 0;
    }
    m_nCurrentUserSize = atom.m_nSize;
    m_nCurrentUserToken = atom.m_nHeaderToken;
    m_nUserNameLength = atom.m_nLenUserName;
    m_nCurrentEditOffset = atom.m_nOffsetToCurrentEdit;
    return 1;
}

// Newest edit first, each adding its fragment of the directory. The chain ends at an
// offset already read (a loop), at a record that is not a user edit and at one outside the
// stream; the fragments together hold no more words than the stream could.
int CPPLoader::readPersistDirectory()
{
    if (m_pPersistDirectory != nullptr) {
        return 1;
    }
    // The walk owns what it builds until it ends: an engine escape through it leaves no
    // half-read directory behind.
    struct Unwind {
        CPPLoader& loader;
        bool done = false;
        ~Unwind()
        {
            if (!done) {
                loader.m_pPersistDirectory.reset();
                loader.m_pFirstUserEdit.reset();
            }
        }
    } unwind{*this};
    SvStream& stream = *m_pDocStream;
    const uint32_t size = stream.Size();
    std::unordered_set<uint32_t> visited;
    uint64_t wordsHeld = 0;
    for (uint32_t offset = m_nCurrentEditOffset; offset != 0;) {
        ppt::AdvanceOneStep();
        if (!visited.insert(offset).second || !HeaderFits(offset, size)) {
            break;
        }
        stream.Seek(offset);
        DffRecordHeader header;
        stream >> header;
        if (header.nRecType() != PPT_PST_UserEditAtom) {
            break;
        }
        const PptRecordBody body(stream, header);
        auto edit = std::unique_ptr<CPPUserEditAtom>(new (std::nothrow) CPPUserEditAtom());
        if (edit == nullptr || edit->setData(body.bytes().data(), static_cast<uint32_t>(body.bytes().size())) == 0) {
            break;
        }
        if (m_pFirstUserEdit == nullptr) {
            m_pPersistDirectory.reset(new (std::nothrow) CPersistDirectory());
            if (m_pPersistDirectory == nullptr) {
                return 0;
            }
        }
        const uint32_t at = edit->m_nOffsetPersistDirectory;
        offset = edit->m_nOffsetLastEdit;
        if (m_pFirstUserEdit == nullptr) {
            m_pFirstUserEdit = std::move(edit);
        }
        if (!HeaderFits(at, size)) {
            continue;
        }
        stream.Seek(at);
        DffRecordHeader directory;
        stream >> directory;
        if (directory.nRecType() != kPersistDirectoryAtom) {
            continue;
        }
        const PptRecordBody words(stream, directory);
        const uint32_t count = static_cast<uint32_t>(words.bytes().size() / 4);
        wordsHeld += count;
        if (wordsHeld > size / 4) {
            break;
        }
        std::vector<uint32_t> values(count);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* w = words.bytes().data() + i * 4;
            values[i] = uint32_t{w[0]} | uint32_t{w[1]} << 8 | uint32_t{w[2]} << 16 | uint32_t{w[3]} << 24;
        }
        if (!m_pPersistDirectory->AddEntry(count, values.data())) {
            return 0;
        }
    }
    unwind.done = m_pFirstUserEdit != nullptr;
    return unwind.done ? 1 : 0;
}

namespace {

// The stream of that name, opened on first use and kept in `slot`.
SvStream* KeptStream(LoadOleFile* file, SvStream*& slot, const char* name)
{
    if (slot == nullptr && file != nullptr) {
        slot = file->openStream(name);
    }
    return slot;
}

}  // namespace

SvStream* CPPLoader::getUserStream() { return KeptStream(m_pOleFile.get(), m_pUserStream, kCurrentUserStreamName); }

SvStream* CPPLoader::getDocStream()
{
    return m_bIsPowerPoint != 0 ? KeptStream(m_pOleFile.get(), m_pDocStream, kDocumentStreamName) : nullptr;
}

SvStream* CPPLoader::getPicStream()
{
    return m_bIsPowerPoint != 0 ? KeptStream(m_pOleFile.get(), m_pPicStream, kPicturesStreamName) : nullptr;
}

SvStream* CPPLoader::getSummaryStream()
{
    return m_bIsPowerPoint != 0 ? KeptStream(m_pOleFile.get(), m_pSummaryStream, kSummaryStreamName) : nullptr;
}

SvStream* CPPLoader::getDocSummaryStream()
{
    return m_bIsPowerPoint != 0 ? KeptStream(m_pOleFile.get(), m_pDocSummaryStream, kDocSummaryStreamName) : nullptr;
}

bool CPPLoader::seekToCurOffset(uint32_t offset, SvStream* stream)
{
    if (stream == nullptr || offset > stream->Size()) {
        return false;
    }
    stream->Seek(offset);
    return true;
}

uint32_t CPPLoader::getDirectPersistOffset(unsigned long persistId) const
{
    if (m_pPersistDirectory == nullptr || persistId > UINT32_MAX) {
        return kNoOffset;
    }
    const uint32_t offset = m_pPersistDirectory->GetPersistObjStreamPos(static_cast<uint32_t>(persistId));
    return offset == CPersistDirectory::kNotFound ? kNoOffset : offset;
}

uint32_t CPPLoader::getDocumentOffset() const
{
    return m_pFirstUserEdit != nullptr ? getDirectPersistOffset(m_pFirstUserEdit->m_nDocumentPersistId) : kNoOffset;
}

namespace {

uint32_t ListOffset(const CPPLoader& loader, const std::vector<std::unique_ptr<CPPSlidePersistAtom>>& list, int n)
{
    if (n < 1 || static_cast<size_t>(n) > list.size()) {
        return CPPLoader::kNoOffset;
    }
    return loader.getDirectPersistOffset(list[static_cast<size_t>(n - 1)]->m_nPersistIdRef);
}

}  // namespace

uint32_t CPPLoader::getMasterOffset(int n) const { return ListOffset(*this, m_slideLists[kMasterList], n); }

uint32_t CPPLoader::getSlideOffset(int n) const { return ListOffset(*this, m_slideLists[kSlideList], n); }

uint32_t CPPLoader::getNoteSlideOffset(uint32_t notesId) const
{
    for (const auto& atom : m_slideLists[kNotesList]) {
        if (static_cast<uint32_t>(atom->m_nSlideId) == notesId) {
            return getDirectPersistOffset(atom->m_nPersistIdRef);
        }
    }
    return kNoOffset;
}

void CPPLoader::releaseOneSlide()
{
    releasePageShapes();
    m_pBackgroundShape.reset();
    m_pRuler.reset();
    for (uint32_t& colour : m_curColors) {
        colour = 0;
    }
    m_pSlideColors = nullptr;
}

void CPPLoader::clear()
{
    m_pUserStream = m_pDocStream = m_pPicStream = m_pSummaryStream = m_pDocSummaryStream = nullptr;
    m_pOleFile.reset();
    m_pFirstUserEdit.reset();
    m_pPersistDirectory.reset();
    for (auto& list : m_slideLists) {
        list.clear();
    }
    m_nListsRead = 0;
    m_bHasNotesList = false;
    m_nSlideCount = 0;
    m_pCurPersistAtom = nullptr;
    m_pDocumentAtom.reset();
    m_fonts.clear();
    m_masterStyles.clear();
    m_masters.clear();
    m_pCurSlideAtom.reset();
    releaseOneSlide();
}
