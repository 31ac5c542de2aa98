// Shape properties in DrawingML, parsed from memory by the engine's XML parser, whose
// memory is the engine pool's and which refuses a DOCTYPE (so no entity of the stream
// expands).
#include "sheetbiff/xls_props_xml.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "model/kdw_stream.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"

namespace {

// EMU: 1,584 points, the widest line DrawingML allows.
constexpr long kWidestLine = 20116800;

// The elements inside a text's properties that leave a no-fill seen before them standing.
constexpr const char* kKeepNoFill[] = {"a:bodyPr", "a:lstStyle", "a:p", "a:pPr", "a:defRPr", "a:endParaRPr"};

bool Is(const char* name, const char* wanted) { return std::strcmp(name, wanted) == 0; }

// Whether a text is a whole decimal number, a sign and digits: the named sizes ("sm", "med",
// "lg") of a line's arrowheads, whose attribute is also "w", are not widths.
bool IsDecimal(const char* text)
{
    if (*text == '-' || *text == '+') {
        ++text;
    }
    if (*text == '\0') {
        return false;
    }
    for (; *text != '\0'; ++text) {
        if (std::isdigit(static_cast<unsigned char>(*text)) == 0) {
            return false;
        }
    }
    return true;
}

// The parser's state for one parse: pool memory, finalised and freed however the parse ends.
class ParserState {
public:
    ParserState() : data_(static_cast<TQ_XML_Parser_User_Data*>(TqMalloc(sizeof(TQ_XML_Parser_User_Data))))
    {
        if (data_ != nullptr) {
            Initialize_XmlParser(data_);
        }
    }
    ~ParserState() { free(); }
    ParserState(const ParserState&) = delete;
    ParserState& operator=(const ParserState&) = delete;

    TQ_XML_Parser_User_Data* get() const { return data_; }
    void free()
    {
        if (data_ != nullptr) {
            Finalize_XmlParser(data_);
            TqFree(data_);
            data_ = nullptr;
        }
    }

private:
    TQ_XML_Parser_User_Data* data_;
};

}  // namespace

int xlsPropsXml::CCallback::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    const char* name = info->element->name;
    if (Is(name, "a:spPr")) {
        inShapeProperties = true;
    } else if (Is(name, "a:ln")) {
        inLine = true;
    } else if (Is(name, "a:noFill")) {
        noFill = true;
    } else if (Is(name, "a:txPr")) {
        inShapeProperties = false;
    } else {
        bool keep = false;
        for (const char* kept : kKeepNoFill) {
            keep = keep || Is(name, kept);
        }
        if (!keep) {
            noFill = false;
        }
    }
    if (!inLine) {
        return 1;
    }
    const char** attributes = info->element->attributes;
    for (int i = 0; attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2) {
        if (Is(attributes[i], "w") && IsDecimal(attributes[i + 1])) {
            // A width past the widest line DrawingML has is none, so no pen weight overflows.
            const long value = std::strtol(attributes[i + 1], nullptr, 10);
            width = value > 0 && value <= kWidestLine ? static_cast<int32_t>(value) : 0;
        }
    }
    return 1;
}

bool xlsPropsXml::parseMemXml(const unsigned char* data, int length)
{
    if (data == nullptr || length < 1) {
        return false;
    }
    ParserState state;
    if (state.get() == nullptr) {
        return false;
    }
    CCallback callback;
    const tagCallbackParam param = {&callback, 0, 0};
    // The stream only reads the bytes.
    KDWMemStream stream(const_cast<char*>(reinterpret_cast<const char*>(data)), static_cast<uint32_t>(length));
    int parsed = 0;
    FennikPMTTry(
        Tqcontext, [&] { parsed = ParseXMLInfo(&stream, &param, state.get()); },
        [&](FennikPMTTryHelper& frame) {
            state.free();
            ReThrowTqThreadError(Tqcontext, frame.errorType);
        });
    const bool refused = state.get()->refused != 0;
    lineWidth = callback.width;
    noFill = callback.noFill ? 1 : 0;
    return parsed != 0 && !refused;
}
