// The PowerPoint 97 save of the editable presentation: the converter's records of
// "PowerPoint Document" closed by the persist directory and the user edit, "Current User",
// "Pictures" when there are pictures and the opened file's summary streams, each written
// into a temporary file of the engine's working folder and then gathered into one compound
// file beside the target, which takes the target's place by one rename once whole. Until
// then the target keeps its bytes; a failure at any step leaves none of the save's files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ebase/bstring.h"
#include "ppt/ppt97_atoms.h"

class BDataStream;
class BFile;
class CPPLoader;
class CPPTConv;
class FennikDoc;
class SaveOleFile;
class SvStream;
class TqSaveTemporary;

class CPPTExport {
public:
    static constexpr uint32_t kFirstEditOffset = 512;
    // The persist directory's count field is 12 bits wide.
    static constexpr uint32_t kMaxPersistEntries = 4095;
    static constexpr uint32_t kUserEditRecordSize = 36;
    // The source format code of a PowerPoint 97 document.
    static constexpr int32_t kPpt97Type = 11;
    // The least size of a stored "Pictures" stream.
    static constexpr int kLeastPictureStream = 4096;

    explicit CPPTExport(FennikDoc& doc);
    ~CPPTExport();
    CPPTExport(const CPPTExport&) = delete;
    CPPTExport& operator=(const CPPTExport&) = delete;

    // The user edit and current user fields at their first values, the current edit offset
    // 512.
    void init();
    // The save: 1 when the target holds the presentation, else 0 with the document's error
    // word set.
    int convertBwptoPpt(const BString& target, const void* saveEvent);

    // The steps, each 1 or 0 (the error word then set where it says why).
    int convertZadData();
    int createPptContents();
    int createDocumentStream();
    int createCurrentUserSteam();
    int createPicturesStream();
    int copyPictureStream();
    int copyAndAddNewPicture();
    int copySummaryStream();
    int copyDocumentSummaryStream();
    // The compound file of the written temporaries into `stream`.
    int Serialize(BDataStream* stream);

    // The trailer records at the stream's end: the bytes written (12 + 4n, 36), 0 when the
    // stream refuses them or the directory has more entries than its count field holds.
    int writePersistDirectory(BDataStream* stream);
    int writeUserEditAtom(BDataStream* stream);

    // The temporary file of a stream: the work path and the stream's fixed name.
    std::string workFile(const char* name) const;

    const CPPUserEditAtom& userEdit() const { return m_userEdit; }
    const CPPCurrentUserAtom& currentUser() const { return m_currentUser; }
    uint32_t currentEditOffset() const { return m_nCurrentEditOffset; }
    bool picturesWritten() const { return m_bPicturesWritten != 0; }
    CPPTConv* converter() const { return m_pConv.get(); }
    CPPLoader* sourceReader() const { return m_pLoader.get(); }
    void setWorkPath(const std::string& path) { m_strWorkPath = path; }

    // Fixed names of the temporary stream files.
    static constexpr const char* kCurrentUserFile = ".fCUser";
    static constexpr const char* kDocumentFile = ".fPDocument";
    static constexpr const char* kPictureFile = ".fPicture";
    static constexpr const char* kSummaryFile = ".Summary";
    static constexpr const char* kDocSummaryFile = ".DocSummary";

private:
    // A temporary stream file opened "wb+" with a data stream over it (error -1 when either
    // cannot be had); `close` flushes and closes it (0 when that fails).
    struct StreamFile;
    // The pictures' stream: the opened file's (when `copySource`), then the converter's new
    // pictures (when `addNew`), padded to 4096 bytes.
    int writePictureStream(bool copySource, bool addNew);
    // One opened-file stream copied whole into its temporary.
    int copySourceStream(SvStream* source, const char* file);
    // The opened file's "Current User" with the current edit offset patched.
    int copyCurrentUser(BDataStream* stream);
    bool hasNewPictures() const;
    // The temporary stream files removed (the compound file writer removes those it took).
    void removeWorkFiles() const;
    int fail(int32_t code);

    FennikDoc& m_doc;
    std::unique_ptr<BFile> m_pOutFile;        // the temporary target
    std::unique_ptr<SaveOleFile> m_pOleFile;  // during Serialize
    std::unique_ptr<CPPTConv> m_pConv;        // the document stream's records
    CPPUserEditAtom m_userEdit;
    CPPCurrentUserAtom m_currentUser;
    uint32_t m_nCurrentEditOffset = kFirstEditOffset;
    uint8_t m_bPicturesWritten = 0;
    uint8_t m_bSummaryWritten = 0;
    uint8_t m_bDocSummaryWritten = 0;
    std::string m_strWorkPath;             // ends in "/"
    std::unique_ptr<CPPLoader> m_pLoader;  // the source file's reader, or none
};

// The PowerPoint 97 writer in the editable document's `kSavePpt` slot.
void RegisterPptWriter();
