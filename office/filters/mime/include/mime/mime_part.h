// The parts of a MIME message: their headers, the tree of multiparts, the transfer
// encodings and the writing of each leaf into a file of the import's folder or into memory.
#pragma once

#include <vector>

#include "ebase/HString.h"
#include "mime/tq_file.h"

class CMimeDec;
class CMimePart;

// 8-bit text whose every line ends in CR LF: a bare line feed becomes CR LF on assignment.
class CMimeString {
public:
    CMimeString() = default;
    CMimeString(const char* text) { *this = text; }      // NOLINT(google-explicit-constructor)
    CMimeString(const CHString& text) { *this = text; }  // NOLINT(google-explicit-constructor)
    CMimeString(const CMimeString&) = default;
    virtual ~CMimeString() = default;

    CMimeString& operator=(const char* text);
    CMimeString& operator=(const CHString& text);
    CMimeString& operator=(const CMimeString& text) = default;

    // pos < 0: the first line and next 0; else the line after the CR LF at pos, next the CR
    // LF that ends it or -1 with the rest of the text.
    CHString GetNextLine(int pos, int& next) const;
    // The CR LF at or after `from`, -1 for none; a search of the bytes up to it only, so that
    // reading a long text line by line stays linear.
    int FindLineEnd(int from) const;
    CHString Mid(int start, int count) const;
    CHString Mid(int start) const;
    void CorrectCRLF();

    const CHString& Str() const { return m_str; }
    int GetLength() const { return m_str.GetLength(); }
    void Empty() { m_str.Empty(); }

private:
    CHString m_str;
};

class CMimeContentHeader {
public:
    virtual ~CMimeContentHeader() = default;

    CHString m_strContentTypeRaw;
    CHString m_strMediaType;
    CHString m_strBoundary;
    CHString m_strType;
    CHString m_strCharset;
    CHString m_strName;
    CHString m_strContentID;
    CHString m_strTransferEncoding;
    CHString m_strContentLocation;
    CHString m_strDispositionRaw;
    CHString m_strDispositionType;
    CHString m_strFileName;
    CHString m_strDescription;
};

class CMimePartList {
public:
    CMimePartList() = default;
    CMimePartList(const CMimePartList&) = delete;
    CMimePartList& operator=(const CMimePartList&) = delete;
    virtual ~CMimePartList();

    // The child parsed from its piece, appended when valid; null when it was not.
    CMimePart* AddPart(CMimeString& piece, CMimePart* parent);
    CMimePart* GetFirst();

private:
    CMimePart* m_pFirst = nullptr;
    CMimePart* m_pCursor = nullptr;
};

class CMimePart : public CMimeContentHeader {
public:
    CMimePart() = default;
    explicit CMimePart(CMimeString& text);
    CMimePart(const CMimePart&) = delete;
    CMimePart& operator=(const CMimePart&) = delete;
    ~CMimePart() override;

    bool ParseHead(CMimeString& text);
    void ParseContentType();
    void ParseContentDisposition();
    void ParseContent();
    static CHString DecodeFileName(const char* value);

    void ResetLocation(const char* base);
    void SetSaveDirectory(const char* directory) { m_strSaveDirectory = directory; }
    void SetSaveFilePath(const char* path);
    CHString GetSaveFilePath() const { return m_strSaveFilePath; }
    // Not 0 when every leaf was written.
    int SaveFile(CMimeDec* decoder);
    int SaveMemory();
    CMimePart* getMemFile_from_Src(const char* src, const char* baseDirectory);

    CMimePart* GetChildFirst() { return m_children.GetFirst(); }
    CMimePart* GetNext() const { return m_pNext; }
    CMimePart* GetParent() const { return m_pParent; }
    bool IsAttachment() const { return m_strDispositionType.CompareNoCase("attachment") == 0; }
    bool IsMultipart() const { return m_bMultipart; }
    bool IsValid() const { return m_bValid; }
    const CTqMemFile* GetMemFile() const { return m_pMemFile; }
    // Whether the last SaveFile or SaveMemory wrote this leaf whole.
    bool IsSaved() const { return m_bSaved; }
    // The bytes decoded into memory, read whole; empty without a memory file, or for one
    // past `limit` bytes (nothing is read then).
    std::vector<unsigned char> ReadMemFile(unsigned long limit = ~0UL) const;
    const CHString& GetResolvedLocation() const { return m_strResolvedLocation; }
    // The memo block of an HTML part, here or in the parts below; true when found, the
    // memo text in GetMemo().
    bool ExtractMemoInfo(CMimeString text);
    bool DecodeAndSaveMemoInfo();
    const char* GetMemo() const { return m_szMemo; }

    // The parts nest no deeper: a hostile message cannot exhaust the stack.
    static constexpr int kMaxDepth = 32;

private:
    friend class CMimePartList;
    CMimePart(CMimeString& text, CMimePart* parent);
    void Parse(CMimeString& text);
    // The content's bytes after its transfer encoding; false for an unknown encoding or a
    // broken one.
    bool DecodeContent(std::vector<unsigned char>& bytes) const;
    int FailSave();
    bool ExtractMemoInfoAt(CMimeString& text, int depth);

    CHString m_strResolvedLocation;
    CHString m_strSaveDirectory;
    CHString m_strSaveFilePath;
    CMimePart* m_pNext = nullptr;
    CMimeString m_content;
    bool m_bValid = false;
    CMimePart* m_pParent = nullptr;
    CMimePartList m_children;
    CTqMemFile* m_pMemFile = nullptr;
    bool m_bMultipart = false;
    bool m_bSaved = false;
    int m_nDepth = 0;
    char m_szMemo[1024] = {};
};

class CQuotedPrintable {
public:
    // Decodes `src` into `dst` (at most size - 1 bytes, then a 0) as mail readers do: an "="
    // that starts neither a soft line break nor an escape stays as it stands. The length; -1
    // only without room for the 0.
    static int DecodeBuffer(const char* src, unsigned char* dst, int size);
    // The value of a hexadecimal digit, -1 for any other byte.
    static int Char2Hex(unsigned char c);
};

class CMimeUtility {
public:
    // "tqm_001", "tqm_002"... unique within the run.
    static CHString getMimeSimpleName();
    static CHString MakeCID();
    static CHString ISO2022toKSC(const char* text);
    static int IsIsoCharSet(const char* text);
    // The code page of a charset name; 0 (the engine's own) for one not known here.
    static unsigned CodePageOfCharset(const char* charset);
};
