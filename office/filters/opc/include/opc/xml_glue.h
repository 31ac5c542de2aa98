// The XML glue: every XML part is streamed through expat into importer objects derived
// from TqCallbackBase. The glue keeps one handler context per open element, so that an
// importer can hand an element's children to another importer, skip a subtree or ask for
// the end call of an empty element; a parse can be suspended and resumed.
//
// Parts are untrusted: a DOCTYPE (and with it every entity declaration) is refused, as is
// nesting deeper than the 64 handler contexts; element texts are kept whole however they
// arrive.
#pragma once

#include <expat.h>

#include <cstdint>

struct ZIPENTRY;
struct TqZipArchive;
class KDWStream;
class TqCallbackBase;

// What callers hand to the part readers: the importer and two words of their own.
struct tagCallbackParam {
    TqCallbackBase* importer;
    int32_t word1;
    int32_t word2;
};

// The element an event is about: its name as written, expat's attribute pairs (null at an
// end) and the text since the last tag (null at a start).
struct TQ_XML_Element_Data {
    const char* name;
    const char** attributes;
    const char* text;
};

constexpr uint8_t kTqXmlSkip = 1;     // the element's descendants and its end are not delivered
constexpr uint8_t kTqXmlWantEnd = 2;  // the end call comes even without text
// The deepest nesting a part is read to, past which it is refused: content controls and tables
// nest hundreds of levels in documents that open; 100,000 levels of a hostile part would hold
// megabytes of context. The stack grows with the part's nesting, 64 levels at first.
constexpr int kTqXmlStackDepth = 4096;

// What a handler receives, and one entry of the context stack.
struct TQ_XML_Parser_Callback_Info {
    TQ_XML_Element_Data* element;
    uint8_t flags;
    const char* partName;
    TqCallbackBase* handler;
    int32_t word1;
    int32_t word2;
};

// The state of one part being parsed; plain data, cleared by Initialize_XmlParser.
struct TQ_XML_Parser_User_Data {
    XML_Parser parser;
    const char* partName;
    int32_t depth;
    KDWStream* stream;
    TQ_XML_Element_Data element;
    char* text;  // the text since the last tag, NUL-terminated; grows as it needs
    uint32_t textLength;
    uint32_t textCapacity;
    uint8_t refused;  // a DOCTYPE, nesting past the deepest or no memory for a text or a level
    // An engine error a handler raised, held while expat's frames unwind and raised again
    // outside them (a std::exception_ptr of its own); null when none.
    void* pendingError;
    // The contexts of the open elements, the importer's first (pool memory, owned).
    TQ_XML_Parser_Callback_Info* stack;
    int32_t stackCapacity;
};

class TqCallbackBase {
public:
    TqCallbackBase() = default;
    TqCallbackBase(const TqCallbackBase&) = delete;
    TqCallbackBase& operator=(const TqCallbackBase&) = delete;
    virtual ~TqCallbackBase() = default;

    virtual int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) = 0;
    virtual int CallbackEndElement(TQ_XML_Parser_Callback_Info* info);

    // The parse of a part read with the keep-parser option for this importer.
    TQ_XML_Parser_User_Data* keptParser = nullptr;
};

// The value of attribute `name` (as written, prefix included), or null.
const char* TqXmlAttribute(const TQ_XML_Parser_Callback_Info* info, const char* name);

void Initialize_XmlParser(TQ_XML_Parser_User_Data* userData);
void Finalize_XmlParser(TQ_XML_Parser_User_Data* userData);
void TQ_XML_InitUserData(TQ_XML_Parser_User_Data* userData, const tagCallbackParam* param);
// 1 when the text was parsed to its end or the parse was suspended, else 0.
int ParseXMLInfo(KDWStream* stream, const tagCallbackParam* param, TQ_XML_Parser_User_Data* userData);
// 0 parsed to the end, 1 suspended, -1 failed.
int TQ_XML_parse_xml(XML_Parser parser, KDWStream* stream);
// 0 when the parser cannot be resumed, 1 suspended again at once, else TQ_XML_parse_xml's.
int TQ_XML_continue_parsing(XML_Parser parser, KDWStream* stream);
// Extracts the entry into memory and parses it: 1 when parsed to the end or suspended,
// else 0. With keepParser the parse stays with param's importer until EndXmlParser.
int ReadAndParsePart_XmlParser(TqZipArchive* archive, ZIPENTRY* entry, int index, const tagCallbackParam* param,
                               bool keepParser);

// The parse kept for an importer: stopped (resumable) from inside one of its handlers,
// continued, or ended and freed.
int TqSuspendXmlParser(TqCallbackBase* importer);
int TqResumeXmlParser(TqCallbackBase* importer);
void TqEndXmlParser(TqCallbackBase* importer);

// Whether an entry's declared size is one its compressed bytes can inflate to (deflate
// gives at most 1032 bytes a byte) and a buffer can hold, and those compressed bytes fit
// in the archive: what keeps a zip bomb, or a directory that claims more than the archive
// holds, from having its declared size asked of the heap.
bool TqZipEntrySizeBelievable(TqZipArchive* archive, const ZIPENTRY& entry);
