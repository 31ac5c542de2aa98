#include "opc/xml_glue.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "ebase/TqCeZip.h"
#include "ebase/tq_alloc.h"
#include "model/kdw_stream.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"

namespace {

constexpr int kInputBlock = 10240;
constexpr uint64_t kDeflateRatio = 1032;
constexpr uint64_t kSmallEntry = 1024;

// A request the pool refused inside expat, reported once expat has returned.
bool gExpatRefused = false;

void* Granted(void* block)
{
    if (block == nullptr) {
        gExpatRefused = true;
    }
    return block;
}

// The pool's quiet requests answer null rather than end the operation, which must never
// unwind through expat. (Rounding every request up to the size the pool answers with null
// made each open element cost 20 KB: 2,000 levels spent the engine's memory.)
void* ExpatMalloc(size_t size) { return Granted(size > INT32_MAX ? nullptr : TqTryMalloc(static_cast<int>(size))); }

void* ExpatRealloc(void* block, size_t size)
{
    return Granted(size > INT32_MAX ? nullptr : TqTryRealloc(block, static_cast<int>(size)));
}

// Outside expat's frames: a refusal met inside them is reported as the pool reports its own
// (TqTerminate, which unwinds where an escape point waits).
void ReportExpatRefusal()
{
    if (gExpatRefused) {
        gExpatRefused = false;
        TqTerminate();
    }
}

void ExpatFree(void* block) { TqFree(block); }

const XML_Memory_Handling_Suite kMemory = {ExpatMalloc, ExpatRealloc, ExpatFree};

void Refuse(TQ_XML_Parser_User_Data* data)
{
    data->refused = 1;
    XML_StopParser(data->parser, XML_FALSE);
}

void ClearText(TQ_XML_Parser_User_Data* data)
{
    data->textLength = 0;
    if (data->text != nullptr) {
        data->text[0] = 0;
    }
}

// The text buffer with room for `more` bytes and the terminator; false when none.
bool TextRoom(TQ_XML_Parser_User_Data* data, uint32_t more)
{
    const uint64_t need = static_cast<uint64_t>(data->textLength) + more + 1;
    if (need <= data->textCapacity) {
        return true;
    }
    uint64_t capacity = data->textCapacity == 0 ? 8192 : data->textCapacity;
    while (capacity < need) {
        capacity *= 2;
    }
    if (capacity > INT32_MAX) {
        return false;
    }
    void* grown = ExpatRealloc(data->text, capacity);
    if (grown == nullptr) {
        return false;
    }
    data->text = static_cast<char*>(grown);
    data->textCapacity = static_cast<uint32_t>(capacity);
    return true;
}

// Room for one level more than `depth` in the stack; false past the deepest nesting read or
// when the pool refuses.
bool StackRoom(TQ_XML_Parser_User_Data* data, int32_t depth)
{
    if (depth < data->stackCapacity) {
        return true;
    }
    if (depth >= kTqXmlStackDepth) {
        return false;
    }
    constexpr int32_t kFirstLevels = 64;
    const int32_t capacity = std::min(kTqXmlStackDepth, std::max(kFirstLevels, data->stackCapacity * 2));
    void* grown = ExpatRealloc(data->stack, sizeof(TQ_XML_Parser_Callback_Info) * static_cast<size_t>(capacity));
    if (grown == nullptr) {
        return false;
    }
    data->stack = static_cast<TQ_XML_Parser_Callback_Info*>(grown);
    std::memset(data->stack + data->stackCapacity, 0,
                sizeof(TQ_XML_Parser_Callback_Info) * static_cast<size_t>(capacity - data->stackCapacity));
    data->stackCapacity = capacity;
    return true;
}

void InstallHandlers(XML_Parser parser);

void StartBody(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    auto* data = static_cast<TQ_XML_Parser_User_Data*>(userData);
    if (data->refused != 0) {
        return;
    }
    if (!StackRoom(data, data->depth)) {
        Refuse(data);
        return;
    }
    const TQ_XML_Parser_Callback_Info& parent = data->stack[data->depth > 0 ? data->depth - 1 : 0];
    data->element = {name, attributes, nullptr};
    TQ_XML_Parser_Callback_Info info = {&data->element, static_cast<uint8_t>(parent.flags & kTqXmlSkip),
                                        data->partName, parent.handler,
                                        parent.word1,   parent.word2};
    if ((info.flags & kTqXmlSkip) == 0 && info.handler != nullptr) {
        info.handler->CallbackStartElement(&info);
    }
    data->stack[data->depth] = info;
    ++data->depth;
    ClearText(data);
}

void CharactersBody(void* userData, const XML_Char* text, int length)
{
    auto* data = static_cast<TQ_XML_Parser_User_Data*>(userData);
    if (data->refused != 0 || length <= 0) {
        return;
    }
    if (!TextRoom(data, static_cast<uint32_t>(length))) {
        Refuse(data);
        return;
    }
    std::memcpy(data->text + data->textLength, text, static_cast<size_t>(length));
    data->textLength += static_cast<uint32_t>(length);
    data->text[data->textLength] = 0;
}

void EndBody(void* userData, const XML_Char* name)
{
    auto* data = static_cast<TQ_XML_Parser_User_Data*>(userData);
    if (data->refused != 0 || data->depth <= 0) {
        return;
    }
    --data->depth;
    TQ_XML_Parser_Callback_Info& context = data->stack[data->depth];
    if (data->textLength > 0 || (context.flags & kTqXmlWantEnd) != 0) {
        data->element = {name, nullptr, data->text != nullptr ? data->text : ""};
        TQ_XML_Parser_Callback_Info info = context;
        info.element = &data->element;
        info.partName = data->partName;
        TqCallbackBase* receiver = data->stack[data->depth > 0 ? data->depth - 1 : 0].handler;
        if ((context.flags & kTqXmlSkip) == 0 && receiver != nullptr) {
            receiver->CallbackEndElement(&info);
        }
        ClearText(data);
    }
    context.flags = 0;
    context.handler = nullptr;
    context.word1 = context.word2 = 0;
    InstallHandlers(data->parser);
}

// Nothing thrown may cross expat's frames: an error a handler raises (a refused allocation
// ending the engine operation) stops the parse and waits in the record until the parse
// has returned, where TQ_XML_parse_xml raises it again.
template <class Body>
void Guarded(void* userData, Body body)
{
    auto* data = static_cast<TQ_XML_Parser_User_Data*>(userData);
    try {
        body();
    } catch (...) {
        if (data->pendingError == nullptr) {
            data->pendingError = new std::exception_ptr(std::current_exception());
        }
        Refuse(data);
    }
}

void XMLCALL TQ_XML_Start_Element(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    Guarded(userData, [&] { StartBody(userData, name, attributes); });
}

void XMLCALL TQ_XML_Character_Data(void* userData, const XML_Char* text, int length)
{
    Guarded(userData, [&] { CharactersBody(userData, text, length); });
}

void XMLCALL TQ_XML_End_Element(void* userData, const XML_Char* name)
{
    Guarded(userData, [&] { EndBody(userData, name); });
}

// Raises the error a handler left, now that expat's frames are gone.
void RaisePending(TQ_XML_Parser_User_Data* data)
{
    if (data == nullptr || data->pendingError == nullptr) {
        return;
    }
    auto* held = static_cast<std::exception_ptr*>(data->pendingError);
    const std::exception_ptr error = *held;
    delete held;
    data->pendingError = nullptr;
    std::rethrow_exception(error);
}

void XMLCALL TQ_XML_Doctype(void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    Refuse(static_cast<TQ_XML_Parser_User_Data*>(userData));
}

void InstallHandlers(XML_Parser parser)
{
    XML_SetElementHandler(parser, TQ_XML_Start_Element, TQ_XML_End_Element);
    XML_SetCharacterDataHandler(parser, TQ_XML_Character_Data);
    XML_SetStartDoctypeDeclHandler(parser, TQ_XML_Doctype);
}

}  // namespace

int TqCallbackBase::CallbackEndElement(TQ_XML_Parser_Callback_Info*) { return 1; }

const char* TqXmlAttribute(const TQ_XML_Parser_Callback_Info* info, const char* name)
{
    const char** pairs = info->element->attributes;
    for (int i = 0; pairs != nullptr && pairs[i] != nullptr; i += 2) {
        if (std::strcmp(pairs[i], name) == 0) {
            return pairs[i + 1];
        }
    }
    return nullptr;
}

void Initialize_XmlParser(TQ_XML_Parser_User_Data* userData) { std::memset(userData, 0, sizeof(*userData)); }

void Finalize_XmlParser(TQ_XML_Parser_User_Data* userData)
{
    delete static_cast<std::exception_ptr*>(userData->pendingError);
    if (userData->parser != nullptr) {
        XML_ParserFree(userData->parser);
    }
    ExpatFree(userData->text);
    ExpatFree(userData->stack);
    std::memset(userData, 0, sizeof(*userData));
}

void TQ_XML_InitUserData(TQ_XML_Parser_User_Data* userData, const tagCallbackParam* param)
{
    if (param == nullptr) {
        ExpatFree(userData->text);
        ExpatFree(userData->stack);
        delete static_cast<std::exception_ptr*>(userData->pendingError);
        std::memset(userData, 0, sizeof(*userData));
        return;
    }
    userData->depth = 0;
    userData->refused = 0;
    ClearText(userData);
    if (!StackRoom(userData, 0)) {
        userData->refused = 1;  // no memory for the first level: nothing is delivered
        return;
    }
    std::memset(userData->stack, 0, sizeof(TQ_XML_Parser_Callback_Info) * static_cast<size_t>(userData->stackCapacity));
    userData->stack[0].handler = param->importer;
    userData->stack[0].word1 = param->word1;
    userData->stack[0].word2 = param->word2;
}

int ParseXMLInfo(KDWStream* stream, const tagCallbackParam* param, TQ_XML_Parser_User_Data* userData)
{
    TQ_XML_InitUserData(userData, param);
    if (userData->parser != nullptr) {
        XML_ParserReset(userData->parser, nullptr);
    } else {
        userData->parser = XML_ParserCreate_MM(nullptr, &kMemory, nullptr);
    }
    ReportExpatRefusal();
    if (userData->parser == nullptr) {
        return 0;
    }
    XML_SetUserData(userData->parser, userData);
    InstallHandlers(userData->parser);
    if (stream != nullptr) {
        userData->stream = stream;
    }
    return TQ_XML_parse_xml(userData->parser, userData->stream) == -1 ? 0 : 1;
}

namespace {

// What a run of expat came to, once what it left is raised and reported: -1 failed, 1
// suspended, 0 went on to the end of its input.
int AfterExpat(XML_Parser parser, XML_Status status)
{
    RaisePending(static_cast<TQ_XML_Parser_User_Data*>(XML_GetUserData(parser)));
    ReportExpatRefusal();
    return status == XML_STATUS_ERROR ? -1 : status == XML_STATUS_SUSPENDED ? 1 : 0;
}

}  // namespace

int TQ_XML_parse_xml(XML_Parser parser, KDWStream* stream)
{
    if (stream == nullptr) {
        return -1;
    }
    for (;;) {
        void* buffer = XML_GetBuffer(parser, kInputBlock);
        ReportExpatRefusal();
        if (buffer == nullptr) {
            return -1;
        }
        const int count = stream->Read(static_cast<char*>(buffer), kInputBlock);
        if (count < 0) {
            return -1;
        }
        const int outcome = AfterExpat(parser, XML_ParseBuffer(parser, count, count == 0 ? XML_TRUE : XML_FALSE));
        if (outcome != 0 || count == 0) {
            return outcome;
        }
    }
}

int TQ_XML_continue_parsing(XML_Parser parser, KDWStream* stream)
{
    XML_ParsingStatus state;
    XML_GetParsingStatus(parser, &state);
    if (state.parsing != XML_SUSPENDED) {
        return 0;
    }
    const int outcome = AfterExpat(parser, XML_ResumeParser(parser));
    return outcome != 0 ? outcome : TQ_XML_parse_xml(parser, stream);
}

bool TqZipEntrySizeBelievable(TqZipArchive* archive, const ZIPENTRY& entry)
{
    if (entry.uncompressedSize < 0 || entry.uncompressedSize == INT32_MAX || entry.compressedSize < 0 ||
        entry.compressedSize > TqZipGetArchiveSize(archive)) {
        return false;
    }
    const auto declared = static_cast<uint64_t>(entry.uncompressedSize);
    const auto compressed = static_cast<uint64_t>(entry.compressedSize);
    return declared <= compressed * kDeflateRatio + kSmallEntry;
}

namespace {

// A part parse and what it holds, taken down together.
void EndParse(TQ_XML_Parser_User_Data* data, char* buffer)
{
    if (data->stream != nullptr) {
        delete data->stream;
    }
    TqFree(buffer);
    Finalize_XmlParser(data);
    TqFree(data);
}

}  // namespace

int ReadAndParsePart_XmlParser(TqZipArchive* archive, ZIPENTRY* entry, int index, const tagCallbackParam* param,
                               bool keepParser)
{
    if (entry == nullptr || param == nullptr || !TqZipEntrySizeBelievable(archive, *entry)) {
        return 0;
    }
    const int size = entry->uncompressedSize;
    TqPoolBlock bytes(TqMalloc(size > 0 ? size : 1));
    if (bytes.get() == nullptr) {
        TqTerminate();  // a large request the pool answered with null: the error word is -1
        return 0;
    }
    if (TqZipExtractMemory("", archive, index, bytes.get()) == 0) {
        return 0;
    }
    auto* data = static_cast<TQ_XML_Parser_User_Data*>(TqMalloc(static_cast<int>(sizeof(TQ_XML_Parser_User_Data))));
    if (data == nullptr) {
        return 0;
    }
    auto* buffer = static_cast<char*>(bytes.release());
    Initialize_XmlParser(data);
    data->partName = entry->name;
    // The importer holds the parse before it starts, so that its handlers can suspend it.
    const bool keep = keepParser && param->importer != nullptr;
    int result = 0;
    try {
        data->stream = new KDWMemStream(buffer, static_cast<uint32_t>(size));
        if (keep) {
            TqEndXmlParser(param->importer);
            param->importer->keptParser = data;
        }
        result = ParseXMLInfo(nullptr, param, data) != 0 && data->refused == 0 ? 1 : 0;
    } catch (...) {
        // An engine error: the parse is taken down before the error goes on.
        if (keep && param->importer->keptParser == data) {
            param->importer->keptParser = nullptr;
        }
        EndParse(data, buffer);
        throw;
    }
    if (keep) {
        return result;
    }
    EndParse(data, buffer);
    return result;
}

int TqSuspendXmlParser(TqCallbackBase* importer)
{
    if (importer == nullptr || importer->keptParser == nullptr) {
        return 0;
    }
    return XML_StopParser(importer->keptParser->parser, XML_TRUE) == XML_STATUS_OK ? 1 : 0;
}

int TqResumeXmlParser(TqCallbackBase* importer)
{
    if (importer != nullptr && importer->keptParser != nullptr) {
        TQ_XML_Parser_User_Data* data = importer->keptParser;
        TQ_XML_continue_parsing(data->parser, data->stream);
    }
    return 1;
}

void TqEndXmlParser(TqCallbackBase* importer)
{
    if (importer == nullptr || importer->keptParser == nullptr) {
        return;
    }
    TQ_XML_Parser_User_Data* data = importer->keptParser;
    char* buffer = data->stream != nullptr ? data->stream->GetDataBuf() : nullptr;
    EndParse(data, buffer);
    importer->keptParser = nullptr;
}
