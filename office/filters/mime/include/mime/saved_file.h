// The files a document links to, as the MHT reader wrote them: the name the document uses
// paired with the local file that holds it, with a MIME type and a content id.
#pragma once

#include "ebase/HString.h"
#include "mime/ptr_array.h"

class CSavedFile {
public:
    CSavedFile() = default;
    CSavedFile(const CSavedFile&) = default;
    CSavedFile& operator=(const CSavedFile&) = default;
    virtual ~CSavedFile() = default;

    void Init();
    // 1 when the path names a file in a directory; else the record is cleared and 0.
    int SetPath(const char* path);
    void SetOriPath(const char* path) { m_strOriPath = path; }
    CHString GetOriPath() const { return m_strOriPath; }
    CHString GetPath() const { return m_strPath; }
    CHString GetName() const { return m_strName; }
    CHString GetMimeType() const { return m_strMimeType; }
    CHString GetTitle() const { return m_strTitle; }
    CHString GetExtension() const { return m_strExt; }
    CHString GetDirectory() const { return m_strDir; }
    CHString GetCID() const { return m_strCID; }
    void SetOption(char first, char second)
    {
        m_cOption1 = first;
        m_cOption2 = second;
    }

private:
    CHString m_strOriPath;
    CHString m_strPath;
    CHString m_strName;
    CHString m_strExt;
    CHString m_strTitle;
    CHString m_strDir;
    CHString m_strMimeType;
    char m_cOption1 = 0;
    char m_cOption2 = 0;
    CHString m_strCID;
};

// Owns its records.
class CSavedFileList : public CHPtrArray {
public:
    CSavedFileList() = default;
    ~CSavedFileList() override { Empty(); }

    // The index of the record of that original path (any case), made when there is none;
    // -1 when the heap refuses.
    int AddFile(const char* original, const char* path, char option1, char option2);
    int Add(const CSavedFile* file);
    CSavedFileList& operator+=(const CSavedFileList& other);
    int GetIndexSameOriginal(const char* original) const;
    CSavedFile* GetAt(int index) const { return static_cast<CSavedFile*>(CHPtrArray::GetAt(index)); }
    CSavedFile* GetFirst() const { return GetAt(0); }
    CSavedFile* GetLast() const { return GetAt(GetSize() - 1); }
    void GoFirst() { m_nCursor = 0; }
    void GoNext() { ++m_nCursor; }
    void GoLast() { m_nCursor = GetSize() - 1; }
    CSavedFile* GetCurrent() const { return GetAt(m_nCursor); }
    void Empty();

    CHString m_strPrefix;

private:
    int Keep(CSavedFile* file);

    int m_nCursor = -1;
};

// The editable document's store of HTML conversion state between calls.
class CTempValue {
public:
    CTempValue() : m_strCharset("ks_c_5601-1987") {}
    CTempValue(const CTempValue&) = delete;
    CTempValue& operator=(const CTempValue&) = delete;
    ~CTempValue();

    // An empty list whose names start with a new image-name head.
    void InitSavedFileList();

    CHString m_strValue1;
    CHString m_strValue2;
    CHString m_strValue3;
    CSavedFileList m_savedFiles;
    int32_t m_nValue1 = 0;
    CHString m_strCharset;
    int32_t m_nValue2 = 0;
    char m_flags[6] = {};
    CHPtrArray m_pointers;  // not owned
    CHPtrArray m_strings;   // owned CHString objects
};
