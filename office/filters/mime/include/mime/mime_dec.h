// CMimeDec: a web archive (one MIME message) read into its tree of parts, whose leaves are
// decoded into files of a folder made for this import alone, or into memory; the root HTML
// part and the resources it names are found by location and content id.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "ebase/HString.h"
#include "mime/mime_part.h"
#include "mime/saved_file.h"

struct _Mail_Header {
    CHString returnPath;
    CHString received;
    CHString messageId;
    CHString from;
    CHString to;
    CHString subject;
    CHString date;
    CHString mimeVersion;
    CHString contentType;
    int xPriority = 0;
    CHString xMsMailPriority;
    CHString xMailer;
    CHString xMimeOle;
    CHString xOriginalArrivalTime;
    CHString status;
};

// The leaves under `top`, depth first in the message's order; a loop, not a recursion,
// whatever the nesting.
std::vector<CMimePart*> LeavesInOrder(CMimePart* top);

// 1 and the memo text (at most 1023 bytes and its 0) in `out` when the archive at `path`
// carries a memo block; the block is also written to "tq_memo.dat" in the temporary folder.
int ExtractMemoInfo(const char* path, char* out);

class CMimeDec {
public:
    CMimeDec() = default;
    explicit CMimeDec(const char* message);
    explicit CMimeDec(const CHString& message);
    explicit CMimeDec(const CMimeString& message);
    CMimeDec(const CMimeDec&) = delete;
    CMimeDec& operator=(const CMimeDec&) = delete;
    virtual ~CMimeDec();

    // The engine's error word after a failed open: the archive cannot be opened, or it
    // opened and its bytes could not be read.
    static constexpr int kFileNotFound = -4;
    static constexpr int kReadFailure = -1;

    // Reads and parses the archive and makes this import's own folder; 1, or 0.
    int SetMhtFile(const char* path);
    void Init();
    bool ParseMailHeader();
    // Every leaf into a file of the import's folder, the root under `path` when given.
    int SaveFile(const char* path);
    int SaveMemory();
    void SetSaveFilePath();
    // The root page's "cid:" references as paths of the saved parts: into `out` (engine
    // text, the saved paths), or with `out` null into the saved root file (UTF-16LE, paths
    // relative to the import folder). 1, or 0 when the root file cannot be read or written.
    int ConvertHtmlCID(CHString* out);
    CHString GetFileNameFromCID(CHString& cid);
    CMimePart* getMemFile_from_Loaction(const char* src);
    CHString GetRealPath(const char* path, CHString* first, CHString* second);
    int MakeMimeString(const char* path);
    CHString GetMimeString() const { return m_strMime.Str(); }

    CMimePart* GetTopPart() const { return m_pTopPart; }
    CMimePart* GetRootPart() const { return m_pRootPart; }
    bool IsDecodable() const { return m_bDecodable; }
    bool IsMultipart() const { return m_bIsMultipart; }
    const CHString& GetTempDirectory() const { return m_strTempDir; }
    const _Mail_Header& GetMailHeader() const { return m_header; }

    CSavedFileList m_savedFiles;

private:
    bool ReadWhole(const char* path);
    bool MakeImportFolder();
    void FindRootPart();
    CHString BaseLocation() const;
    bool ReadRootText(CHString& text) const;

    // The leaves in the message's order, found by resolved location and by Content-ID
    // (lower-cased, as written): a root linking each of 10,000 parts finds each at once.
    struct LeafIndex {
        std::vector<CMimePart*> leaves;
        std::unordered_map<std::string, size_t> byLocation;
        std::unordered_map<std::string, size_t> byContentId;
        bool built = false;
    };
    const LeafIndex& Leaves();
    CMimePart* FindLeaf(const CHString& src, const CHString& directory);
    LeafIndex m_leafIndex;

    CMimeString m_strMime;
    CHString m_strTempDir;
    _Mail_Header m_header;
    bool m_bMultipart = false;
    CMimePart* m_pTopPart = nullptr;
    CMimePart* m_pRootPart = nullptr;
    bool m_bDecodable = false;
    bool m_bIsMultipart = false;
};
