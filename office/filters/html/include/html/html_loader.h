// The entry of the HTML reader: a page's bytes turned into UTF-16, fed to the tokenizer,
// and the parsed page prepared for the conversion into the document.
#pragma once

#include <cstdint>
#include <memory>

class CHtmlAction;
class CHtmlObject;
class CHtmlPage;
class CHtmlPageAction;
class CHtmlStream;
class CMimeDec;
class FennikDoc;

class CHtmlLoader {
public:
    CHtmlLoader();
    CHtmlLoader(const CHtmlLoader&) = delete;
    CHtmlLoader& operator=(const CHtmlLoader&) = delete;
    ~CHtmlLoader();

    // The page, or null: a path without '/', a file that cannot be read, no memory, a text
    // that converts to nothing.
    CHtmlObject* loadFromFile(FennikDoc* doc, const char* path);
    // A page's bytes already read (a web archive's root part kept in memory), as
    // loadFromFile takes a file's.
    CHtmlPage* loadFromBytes(FennikDoc* doc, const unsigned char* bytes, int length);
    // NUL-terminated UTF-16 from the clipboard.
    CHtmlPage* loadFromClipboard(FennikDoc* doc, const unsigned char* data);
    // NUL-terminated UTF-16; once a loader.
    CHtmlPage* processStream(FennikDoc* doc, const uint16_t* text);
    // A page's bytes as UTF-16, by byte-order mark, meta charset or UTF-8 check, else as
    // the engine's Korean code page. A new NUL-terminated buffer (TqFree); null when
    // the engine's memory cannot hold it.
    static uint16_t* convertMultiToWide(const unsigned char* bytes, int length);

    // Feeds NUL-terminated UTF-16 to a tokenizer from the shared input position; the
    // indentation after a line feed is skipped outside script-like elements.
    static void Feed(CHtmlStream& stream, const CHtmlAction& action, FennikDoc* doc, const uint16_t* text);

    // The open's progress moves on by `step` (never past its total) and the fiber yields.
    static void Step(int32_t step);

    // Set by the web-archive import before parsing; the loader deletes it.
    void setMimeDecoder(CMimeDec* decoder);
    // The archive of the page that frames this one: read through, never deleted here.
    void lendMimeDecoder(CMimeDec* decoder)
    {
        setMimeDecoder(nullptr);
        m_pMimeDec = decoder;
        m_bDecoderLent = true;
    }
    CHtmlPage* page() const { return m_pPage; }

private:
    void Prepare(FennikDoc* doc);

    CHtmlPage* m_pPage = nullptr;
    std::unique_ptr<CHtmlPageAction> m_pAction;
    std::unique_ptr<CHtmlStream> m_pStream;
    CMimeDec* m_pMimeDec = nullptr;
    bool m_bDecoderLent = false;
};
