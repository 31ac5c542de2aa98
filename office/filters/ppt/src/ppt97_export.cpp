#include "ppt/ppt97_export.h"

#include <new>

#include "cfb/save_ole_file.h"
#include "ebase/sv_stream.h"
#include "ebase/tq_file.h"
#include "ebase/tq_file_sync.h"
#include "ebase/tq_save_temporary.h"
#include "engine/long_process.h"
#include "engine/print_and_save.h"
#include "fcommon/tqutil.h"
#include "fonts/bdatastream.h"
#include "fonts/bfile.h"
#include "ole/ms_draw_records.h"
#include "ole/ms_draw_save.h"
#include "ppt/ppt97_conv.h"
#include "ppt/ppt97_loader.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/save_files.h"

namespace {

constexpr int32_t kWorking = 1;
constexpr int32_t kNoStream = -1;
constexpr int32_t kNoTemporaryTarget = -16;
constexpr int32_t kNotReplaced = -17;
constexpr int32_t kNotSerialised = 16;
constexpr uint16_t kPersistDirectoryType = 6002;
constexpr uint16_t kUserEditType = 4085;
// The package serialiser's save kind for a presentation.
constexpr uint8_t kPresentationSave = 3;
constexpr const char* kUserName = "qvtmar";
// The offset of the current edit's offset in a "Current User" stream.
constexpr uint32_t kCurrentEditField = 16;
constexpr uint32_t kMaxCurrentUserStream = 4096;

// {64818D10-4F9B-11CF-86EA-00AA00B929E8}, the presentation class.
constexpr unsigned char kPresentationClassId[16] = {0x10, 0x8D, 0x81, 0x64, 0x9B, 0x4F, 0xCF, 0x11,
                                                    0x86, 0xEA, 0x00, 0xAA, 0x00, 0xB9, 0x29, 0xE8};

void Yield() { FennikThreadYield(Tqcontext); }

bool WriteAll(BDataStream* stream, const void* bytes, int length)
{
    return stream != nullptr && stream->writeRawBytes(bytes, length) == length;
}

// The unchanged file copied byte for byte into the temporary and over the target.
int CopyUnchangedFile(FennikDoc& doc, const BString& target, TqSaveTemporary& temporary)
{
    const int copied = copyOrgFile(doc.path, target, BString::fromLatin1(temporary.name()));
    if (copied != 1) {
        doc.resultCode = copied;
        return 0;
    }
    temporary.Placed();
    return 1;
}

int WritePpt(FennikDoc& doc, const BString& target, const void* saveEvent)
{
    CPPTExport exporter(doc);
    return exporter.convertBwptoPpt(target, saveEvent);
}

}  // namespace

// One temporary stream file with a data stream over it.
struct CPPTExport::StreamFile {
    BFile file;
    std::unique_ptr<BDataStream> stream;

    int open(const std::string& path)
    {
        if (file.Open(BString::fromLatin1(path.c_str()), "wb+") == 0) {
            return 0;
        }
        stream.reset(new (std::nothrow) BDataStream(&file));
        return stream != nullptr ? 1 : 0;
    }
    // Flushed and closed: 0 when either fails.
    int close()
    {
        stream.reset();
        const bool synced = file.Sync() != 0;
        return file.Close() == 0 && synced ? 1 : 0;
    }
};

CPPTExport::CPPTExport(FennikDoc& doc) : m_doc(doc) { init(); }

CPPTExport::~CPPTExport()
{
    m_pOleFile.reset();
    m_pConv.reset();
    m_pLoader.reset();
}

void CPPTExport::init()
{
    m_nCurrentEditOffset = kFirstEditOffset;
    m_userEdit.m_nLastSlideId = 256;
    m_userEdit.m_nVersion = 0x03002073;
    m_userEdit.m_nOffsetLastEdit = 0;
    m_userEdit.m_nOffsetPersistDirectory = 0;
    m_userEdit.m_nDocumentPersistId = 1;
    m_userEdit.m_nPersistIdSeed = 3;
    m_userEdit.m_nLastView = 1;
    m_currentUser.m_nSize = CPPCurrentUserAtom::kFixedSize;
    m_currentUser.m_nHeaderToken = CPPCurrentUserAtom::kHeaderToken;
    m_currentUser.m_nOffsetToCurrentEdit = m_nCurrentEditOffset;
    m_currentUser.m_nDocFileVersion = 1012;
    m_currentUser.m_nMajorVersion = 3;
    m_currentUser.m_nMinorVersion = 0;
}

int CPPTExport::fail(int32_t code)
{
    m_doc.resultCode = code;
    return 0;
}

std::string CPPTExport::workFile(const char* name) const { return m_strWorkPath + name; }

int CPPTExport::convertBwptoPpt(const BString& target, const void* saveEvent)
{
    m_strWorkPath = save_files::WorkFolder();
    // A user's abort of the save, which unwinds past every return here, is reported by it.
    const auto* event = static_cast<const FennikSaveEvent*>(saveEvent);
    if (event != nullptr) {
        RegisterSaveTerminateCallBack(event->header, kPresentationSave);
    }
    const auto write = [&](TqSaveTemporary& temporary) {
        // The stream files go however the save ends, an escape that unwinds it included.
        struct WorkFiles {
            const CPPTExport& exporter;
            ~WorkFiles() { exporter.removeWorkFiles(); }
        } workFiles{*this};
        if (convertZadData() == 0 || createPptContents() == 0 || m_doc.resultCode != kWorking) {
            return 0;
        }
        Yield();
        m_pOutFile = std::make_unique<BFile>();
        if (m_pOutFile->Open(BString::fromLatin1(temporary.name()), "wb") == 0) {
            return fail(kNoTemporaryTarget);
        }
        int written = 0;
        {
            BDataStream out(m_pOutFile.get());
            written = Serialize(&out);
        }
        written = m_pOutFile->Sync() != 0 && written != 0 ? 1 : 0;
        written = m_pOutFile->Close() == 0 && written != 0 ? 1 : 0;
        m_pOutFile.reset();
        m_pLoader.reset();
        if (written == 0) {
            if (m_doc.resultCode == kWorking) {
                m_doc.resultCode = kNotSerialised;
            }
            return 0;
        }
        // The new file takes the target's place in one step; the old one stays until then.
        if (TqReplaceFile(temporary.name(), target.latin1()) != 0) {
            return 0;
        }
        temporary.Placed();
        return 1;
    };
    // An unchanged file of its own is copied byte for byte, unless it is a new document
    // whose file holds no presentation of its own yet.
    const auto copy = [&](TqSaveTemporary& temporary) {
        int done = 0;
        if ((m_doc.drawFlags & FennikDoc::kPageSetupFromConfig) != 0) {
            done = write(temporary);
        } else {
            done = CopyUnchangedFile(m_doc, target, temporary);
        }
        if (done != 0) {
            m_doc.resultCode = kWorking;
            m_doc.SetPathName(target);
        } else if (m_doc.resultCode == kWorking) {
            m_doc.resultCode = kNotReplaced;
        }
        return done;
    };
    const int result = save_files::RunSave(m_doc, target, kPpt97Type, write, copy);
    if (event != nullptr) {
        DeleteRegisteredCallBack();
    }
    return result;
}

int CPPTExport::convertZadData()
{
    // A document opened from a PowerPoint 97 file keeps that file's records where it did
    // not change them. Which page holds which slide of the file is told by the marks its
    // reading left: a document without them, or whose file cannot be reopened, is written
    // anew like any other, so that no page is taken for one the file already holds.
    const char* source = m_doc.path.latin1();
    if (m_doc.docType == kPpt97Type && (m_doc.drawFlags & FennikDoc::kPageSetupFromConfig) == 0 && source != nullptr &&
        source[0] != '\0' && m_doc.importPageMap.count() > 0) {
        m_pLoader.reset(new (std::nothrow) CPPLoader(&m_doc));
        if (m_pLoader == nullptr) {
            return fail(kNoStream);
        }
        if (m_pLoader->readPowerPointFile(m_doc.path) == 0) {
            m_pLoader.reset();
            m_doc.resultCode = kWorking;
        }
    }
    m_pConv.reset(new (std::nothrow) CPPTConv(&m_doc, m_pLoader.get()));
    if (m_pConv == nullptr) {
        return fail(kNoStream);
    }
    m_pConv->setPath(BString::fromLatin1(m_strWorkPath.c_str()));
    Yield();
    return 1;
}

int CPPTExport::createPptContents()
{
    if (createDocumentStream() == 0) {
        return 0;
    }
    Yield();
    if (createCurrentUserSteam() == 0) {
        return 0;
    }
    Yield();
    SvStream* sourcePictures = m_pLoader != nullptr ? m_pLoader->getPicStream() : nullptr;
    int pictures = 1;
    if (sourcePictures == nullptr) {
        pictures = hasNewPictures() ? createPicturesStream() : 1;
    } else {
        pictures = hasNewPictures() ? copyAndAddNewPicture() : copyPictureStream();
    }
    if (pictures == 0) {
        return 0;
    }
    Yield();
    if (m_pLoader != nullptr) {
        if ((m_pLoader->getSummaryStream() != nullptr && copySummaryStream() == 0) ||
            (m_pLoader->getDocSummaryStream() != nullptr && copyDocumentSummaryStream() == 0)) {
            return 0;
        }
        Yield();
    }
    return 1;
}

int CPPTExport::createDocumentStream()
{
    StreamFile file;
    if (file.open(workFile(kDocumentFile)) == 0) {
        return fail(kNoStream);
    }
    BDataStream* stream = file.stream.get();
    if (m_pLoader != nullptr) {
        if (m_pConv->createOrgDiffDocumentStreamContents(stream) == 0) {
            file.close();
            return 0;
        }
        m_userEdit.m_nLastSlideId = 257;
    } else {
        if (m_pConv->createDocumentStreamContents(stream) == 0) {
            file.close();
            return fail(kNoStream);
        }
        m_userEdit.m_nLastSlideId = m_pConv->getLastSlideId();
    }
    Yield();
    m_userEdit.m_nOffsetPersistDirectory = static_cast<uint32_t>(stream->size());
    if (writePersistDirectory(stream) == 0) {
        file.close();
        return fail(kNoStream);
    }
    Yield();
    m_nCurrentEditOffset = static_cast<uint32_t>(stream->size());
    m_currentUser.m_nOffsetToCurrentEdit = m_nCurrentEditOffset;
    const CPPTPersistDirArray* directory = m_pConv->persistDirectory();
    m_userEdit.m_nPersistIdSeed = directory != nullptr ? directory->count() : 0;
    if (writeUserEditAtom(stream) == 0) {
        file.close();
        return fail(kNoStream);
    }
    Yield();
    return file.close() != 0 ? 1 : fail(kNoStream);
}

int CPPTExport::writePersistDirectory(BDataStream* stream)
{
    const CPPTPersistDirArray* directory = m_pConv != nullptr ? m_pConv->persistDirectory() : nullptr;
    const uint32_t count = directory != nullptr ? directory->count() : 0;
    if (count > kMaxPersistEntries) {
        return 0;
    }
    uint8_t header[CMSRecordHeader::kSize];
    CMSRecordHeader::write(header, 0, 0, kPersistDirectoryType, (count + 1) * 4);
    uint8_t word[4];
    TqUtil::setInt(word, 0, static_cast<int32_t>((count << 20) | 1));
    if (!WriteAll(stream, header, sizeof header) || !WriteAll(stream, word, sizeof word)) {
        return 0;
    }
    for (uint32_t i = 0; i < count; ++i) {
        TqUtil::setInt(word, 0, static_cast<int32_t>(directory->at(i).m_nOffset));
        if (!WriteAll(stream, word, sizeof word)) {
            return 0;
        }
    }
    return static_cast<int>(12 + 4 * count);
}

int CPPTExport::writeUserEditAtom(BDataStream* stream)
{
    const int written = m_userEdit.writeData(stream);
    return written == static_cast<int>(kUserEditRecordSize) ? written : 0;
}

int CPPTExport::createCurrentUserSteam()
{
    StreamFile file;
    if (file.open(workFile(kCurrentUserFile)) == 0) {
        return fail(kNoStream);
    }
    int written = 0;
    if (m_pLoader != nullptr && m_pLoader->getUserStream() != nullptr) {
        written = copyCurrentUser(file.stream.get());
    } else {
        written = m_currentUser.setUserName(kUserName) != 0 && m_currentUser.writeData(file.stream.get()) > 0 ? 1 : 0;
    }
    if (file.close() == 0 || written == 0) {
        return fail(kNoStream);
    }
    return 1;
}

int CPPTExport::copyCurrentUser(BDataStream* stream)
{
    SvStream* source = m_pLoader->getUserStream();
    const uint32_t size = source->Size();
    if (size < kCurrentEditField + 4 || size > kMaxCurrentUserStream) {
        return 0;
    }
    uint8_t bytes[kMaxCurrentUserStream];
    if (source->Seek(0) != 0 || source->Read(bytes, size) != size) {
        return 0;
    }
    // The atom's other fields are the file's; only where its current edit lies changes.
    m_currentUser.setData(bytes + CMSRecordHeader::kSize, size - CMSRecordHeader::kSize);
    m_currentUser.m_nOffsetToCurrentEdit = m_nCurrentEditOffset;
    TqUtil::setInt(bytes, kCurrentEditField, static_cast<int32_t>(m_nCurrentEditOffset));
    return WriteAll(stream, bytes, static_cast<int>(size)) ? 1 : 0;
}

bool CPPTExport::hasNewPictures() const { return m_pConv != nullptr && m_pConv->pictures().count() > 0; }

int CPPTExport::createPicturesStream() { return writePictureStream(false, true); }

int CPPTExport::copyPictureStream() { return writePictureStream(true, false); }

int CPPTExport::copyAndAddNewPicture() { return writePictureStream(true, true); }

int CPPTExport::writePictureStream(bool copySource, bool addNew)
{
    StreamFile file;
    if (file.open(workFile(kPictureFile)) == 0) {
        return fail(kNoStream);
    }
    BDataStream* stream = file.stream.get();
    bool written = !copySource || copyOriginalData(m_pLoader->getPicStream(), stream) != 0;
    if (addNew) {
        BVector<CImageAttr>& pictures = m_pConv->pictures();
        for (uint32_t i = 0; written && i < pictures.count(); ++i) {
            written = createImageData(stream, pictures[i]) != 0;
            Yield();
        }
    }
    for (int size = stream->size(); written && size < kLeastPictureStream; ++size) {
        written = stream->putch(0) != -1;
    }
    if (file.close() == 0 || !written) {
        TqFileRemove(workFile(kPictureFile).c_str());
        return 0;
    }
    m_bPicturesWritten = 1;
    return 1;
}

int CPPTExport::copySourceStream(SvStream* source, const char* fileName)
{
    StreamFile file;
    if (file.open(workFile(fileName)) == 0) {
        return fail(kNoStream);
    }
    const bool copied = copyOriginalData(source, file.stream.get()) != 0;
    if (file.close() == 0 || !copied) {
        TqFileRemove(workFile(fileName).c_str());
        return fail(kNoStream);
    }
    return 1;
}

int CPPTExport::copySummaryStream()
{
    m_bSummaryWritten = copySourceStream(m_pLoader->getSummaryStream(), kSummaryFile) != 0 ? 1 : 0;
    return m_bSummaryWritten;
}

int CPPTExport::copyDocumentSummaryStream()
{
    m_bDocSummaryWritten = copySourceStream(m_pLoader->getDocSummaryStream(), kDocSummaryFile) != 0 ? 1 : 0;
    return m_bDocSummaryWritten;
}

int CPPTExport::Serialize(BDataStream* stream)
{
    m_pOleFile.reset(new (std::nothrow) SaveOleFile(stream));
    if (m_pOleFile == nullptr) {
        removeWorkFiles();
        return fail(kNoStream);
    }
    m_pOleFile->setRootEntryClassID(kPresentationClassId);
    struct Entry {
        const char* name;
        const char* file;
        bool present;
    };
    const Entry entries[] = {
        {CPPLoader::kPicturesStreamName, kPictureFile, m_bPicturesWritten != 0},
        {CPPLoader::kCurrentUserStreamName, kCurrentUserFile, true},
        {CPPLoader::kDocumentStreamName, kDocumentFile, true},
        {CPPLoader::kSummaryStreamName, kSummaryFile, m_bSummaryWritten != 0},
        {CPPLoader::kDocSummaryStreamName, kDocSummaryFile, m_bDocSummaryWritten != 0},
    };
    for (const Entry& entry : entries) {
        if (entry.present &&
            m_pOleFile->createStream(entry.name, BString::fromLatin1(workFile(entry.file).c_str())) == nullptr) {
            m_pOleFile.reset();
            removeWorkFiles();
            return fail(kNoStream);
        }
        Yield();
    }
    const bool serialised = m_pOleFile->serialize();
    m_pOleFile.reset();
    removeWorkFiles();
    if (!serialised) {
        if (m_doc.resultCode == kWorking) {
            m_doc.resultCode = kNotSerialised;
        }
        return 0;
    }
    return 1;
}

void CPPTExport::removeWorkFiles() const
{
    for (const char* name : {kCurrentUserFile, kDocumentFile, kPictureFile, kSummaryFile, kDocSummaryFile}) {
        TqFileRemove(workFile(name).c_str());
    }
}

void RegisterPptWriter() { FennikDoc::registerWriter(FennikDoc::kSavePpt, WritePpt); }
