// CMimeEnc: a saved HTML page and the pictures it refers to by "cid:" written as one MIME
// message (a web archive): the page as plain text and as HTML, alternatives of each other,
// and each picture as a Base64 part beside them.
#pragma once

#include <cstdint>

#include "ebase/HString.h"
#include "mime/saved_file.h"

class CMimeEnc {
public:
    CMimeEnc();
    CMimeEnc(const CMimeEnc&) = delete;
    CMimeEnc& operator=(const CMimeEnc&) = delete;
    virtual ~CMimeEnc();

    // Takes `text` (a zero-terminated UTF-16 buffer of the engine heap), copies the entries
    // of `files` and writes the message at `path`; 1, or 0 with the target as it was.
    int makeMimeMemory(const char* path, uint16_t* text, const CSavedFileList* files);
    // The same with the text read from a UTF-16 file (its first two bytes, the mark, skipped).
    int makeMimeFile(const char* path, const char* htmlFile, const CSavedFileList* files);

    // The whole message; empty without a main text.
    CHString GetMime();
    // The plain-text and the HTML alternative, each with its part header.
    CHString GetMainEncode();
    // One saved file as a part; empty to leave it out.
    CHString FileEncoding(const CSavedFile* file);
    // A file name as a header value: as it stands in ASCII, else RFC 2047 encoded words.
    static CHString GetMimeName(const char* name, const char* charset);
    // The current boundary made for a nesting level.
    void CreateBoundary(int level);
    const CHString& boundary() const { return m_strBoundary; }
    class Sink;

    // Encoded words stay below this many bytes of the charset.
    static constexpr int kEncodedWordBytes = 40;

private:
    // Text and files taken in; 0 without text or when the heap refuses.
    int TakeContent(uint16_t* text, const CSavedFileList* files);
    // The message written beside `path` and renamed over it once every byte is stored.
    int WriteMessage(const char* path);
    int Fail();
    // The message, its alternatives, one alternative and one file into a sink; false (or
    // -1 for a file read part way, 0 for one left out) when they are not whole.
    bool PutMime(Sink& sink);
    bool PutMainEncode(Sink& sink);
    bool PutAlternative(Sink& sink, const char* subtype, const uint16_t* units, int count, bool mark) const;
    int PutFile(Sink& sink, const CSavedFile* file);

    CHString m_strSourcePath;
    CHString m_strBoundary;
    CHString m_strCharset = "utf-8";
    CSavedFileList m_relatedFiles;
    CSavedFileList m_attachFiles;
    uint8_t m_bHasMainText = 0;
    uint8_t m_bHasRelated = 0;
    uint8_t m_bHasAttachments = 0;
    int32_t m_nBoundaryLevel = 0;
    int32_t m_nSeed;
    uint16_t* m_pText = nullptr;  // owned (TqFree)
};
