#include <expat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "kwd/io/file.h"
#include "protocol/gostra_xml_codec.h"

namespace {

using Limits = GostraXmlLimits;

bool ParseInt32(const char* text, std::int32_t& value)
{
    if (text == nullptr || *text == '\0' || std::strlen(text) > 11) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    long long parsed = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) {
        return false;
    }
    value = static_cast<std::int32_t>(parsed);
    return true;
}

const char* Attribute(const XML_Char** attributes, const char* name)
{
    for (int i = 0; attributes[i] != nullptr; i += 2) {
        if (std::strcmp(attributes[i], name) == 0) {
            return attributes[i + 1];
        }
    }
    return nullptr;
}

// One pass of expat over a response: TarvineProtocol > response > (value | list > item > value).
class ResponseReader {
public:
    explicit ResponseReader(XML_Parser parser) : parser_(parser) {}

    std::unique_ptr<CGostraRespSpecBase> Take() { return failed_ || !done_ ? nullptr : std::move(response_); }

    static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<ResponseReader*>(self)->Start(name, attributes);
    }
    static void XMLCALL OnEnd(void* self, const XML_Char* name) { static_cast<ResponseReader*>(self)->End(name); }
    static void XMLCALL OnText(void* self, const XML_Char* text, int length)
    {
        static_cast<ResponseReader*>(self)->Text(text, length);
    }
    // A document type (and with it every entity declaration) is refused outright.
    static void XMLCALL OnDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<ResponseReader*>(self)->Fail();
    }
    static void XMLCALL OnEntityDecl(void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                     const XML_Char*, const XML_Char*, const XML_Char*)
    {
        static_cast<ResponseReader*>(self)->Fail();
    }

private:
    enum class Where { Top, Protocol, Response, List, Item, Value, Done };

    void Fail()
    {
        failed_ = true;
        XML_StopParser(parser_, XML_FALSE);
    }

    void Start(const char* name, const XML_Char** attributes)
    {
        if (++elements_ > Limits::kMaxElements || ++depth_ > Limits::kMaxDepth) {
            return Fail();
        }
        bool isValue = std::strcmp(name, "value") == 0;
        if (where_ == Where::Top && std::strcmp(name, "TarvineProtocol") == 0) {
            where_ = Where::Protocol;
        } else if (where_ == Where::Protocol && std::strcmp(name, "response") == 0) {
            StartResponse(attributes);
        } else if (where_ == Where::Response && std::strcmp(name, "list") == 0) {
            response_->StartList();
            where_ = Where::List;
        } else if (where_ == Where::List && std::strcmp(name, "item") == 0) {
            item_.clear();
            item_.reserve(16);  // a product's dozen values without regrowing
            where_ = Where::Item;
        } else if ((where_ == Where::Response || where_ == Where::Item) && isValue) {
            const char* valueName = Attribute(attributes, "name");
            if (valueName == nullptr) {
                return Fail();
            }
            valueName_ = valueName;
            text_.clear();
            outer_ = where_;
            where_ = Where::Value;
        } else {
            Fail();
        }
    }

    void StartResponse(const XML_Char** attributes)
    {
        std::int32_t id = 0;
        EGostraXmlFunctionId function{};
        if (!ParseInt32(Attribute(attributes, "id"), id) || !GostraFunctionByRequestId(id, function)) {
            return Fail();
        }
        response_ = GostraNewResponseFor(function);
        response_->SetFunctionId(function);
        std::int32_t number = 0;
        struct {
            const char* name;
            void (*set)(CGostraRespSpecBase&, std::int32_t);
        } numbers[] = {
            {"returnCode", [](CGostraRespSpecBase& r, std::int32_t v) { r.SetResultCode(v); }},
            {"errorCode", [](CGostraRespSpecBase& r, std::int32_t v) { r.SetErrorCode(v); }},
            {"transactionId", [](CGostraRespSpecBase& r, std::int32_t v) { r.SetTransactionId(v); }},
            {"endNum", [](CGostraRespSpecBase& r, std::int32_t v) { r.SetEndNum(v); }},
        };
        for (const auto& field : numbers) {
            const char* text = Attribute(attributes, field.name);
            if (text == nullptr) {
                continue;
            }
            if (!ParseInt32(text, number)) {
                return Fail();
            }
            field.set(*response_, number);
        }
        where_ = Where::Response;
    }

    void End(const char*)
    {
        --depth_;
        switch (where_) {
            case Where::Value:
                where_ = outer_;
                if (where_ == Where::Item) {
                    item_.emplace_back(std::move(valueName_), std::move(text_));
                } else {
                    response_->AddValue(std::move(valueName_), std::move(text_));
                }
                break;
            case Where::Item: {
                std::unique_ptr<CGostraRespSpecElementBase> element = response_->NewElement();
                element->Take(std::move(item_));
                item_.clear();
                response_->AddElement(std::move(element));
                where_ = Where::List;
                break;
            }
            case Where::List: where_ = Where::Response; break;
            case Where::Response: where_ = Where::Done; break;
            case Where::Done: done_ = true; break;
            default: break;
        }
    }

    void Text(const XML_Char* text, int length)
    {
        if (where_ != Where::Value) {
            return;  // whitespace between elements
        }
        if (text_.size() + static_cast<std::size_t>(length) > Limits::kMaxValueBytes) {
            return Fail();
        }
        text_.append(text, static_cast<std::size_t>(length));
    }

    XML_Parser parser_;
    Where where_ = Where::Top;
    Where outer_ = Where::Top;
    int depth_ = 0;
    int elements_ = 0;
    bool failed_ = false;
    bool done_ = false;
    std::unique_ptr<CGostraRespSpecBase> response_;
    GostraRespValues item_;
    std::string valueName_;
    std::string text_;
};

bool ReadWholeFile(const Kwd::Base::String& path, std::string& text)
{
    Kwd::Io::File file;
    if (IsFailed(file.Construct(path, Kwd::Base::String(L"r")))) {
        return false;
    }
    char chunk[16384];
    for (;;) {
        int n = file.Read(chunk, sizeof chunk);
        if (n <= 0) {
            return n == 0;
        }
        if (text.size() + static_cast<std::size_t>(n) > Limits::kMaxDocumentBytes) {
            return false;
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
}

}  // namespace

CGostraRespBase* CGostraXmlParser::ParseTextN(const char* text, std::size_t length)
{
    if (length > Limits::kMaxDocumentBytes) {
        return nullptr;
    }
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (parser == nullptr) {
        return nullptr;
    }
    ResponseReader reader(parser);
    XML_SetUserData(parser, &reader);
    XML_SetElementHandler(parser, ResponseReader::OnStart, ResponseReader::OnEnd);
    XML_SetCharacterDataHandler(parser, ResponseReader::OnText);
    XML_SetStartDoctypeDeclHandler(parser, ResponseReader::OnDoctype);
    XML_SetEntityDeclHandler(parser, ResponseReader::OnEntityDecl);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_Status status = XML_Parse(parser, text, static_cast<int>(length), XML_TRUE);
    std::unique_ptr<CGostraRespSpecBase> response = status == XML_STATUS_OK ? reader.Take() : nullptr;
    XML_ParserFree(parser);
    return response.release();
}

CGostraRespBase* CGostraXmlParser::StartParseN(const Kwd::Base::String& path)
{
    std::string text;
    if (!ReadWholeFile(path, text)) {
        return nullptr;
    }
    return ParseTextN(text.data(), text.size());
}
