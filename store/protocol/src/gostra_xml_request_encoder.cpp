#include <string>

#include "kwd/io/file.h"
#include "kwd/locales/locale.h"
#include "protocol/gostra_xml_codec.h"

namespace {

// Values go once through here: the five markup characters as references, carriage returns
// kept as a reference (a parser would fold them), other control bytes that XML 1.0 cannot
// carry dropped.
void AppendEscaped(std::string& out, const std::string& text)
{
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            case '\r': out += "&#13;"; break;
            default:
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') {
                    out += c;
                }
        }
    }
}

// The phone's language as its two-letter code ("" when the platform cannot say).
std::string DeviceLanguage()
{
    Kwd::Locales::LocaleManager locales;
    if (IsFailed(locales.Construct())) {
        return std::string();
    }
    return locales.GetSystemLocale().GetLanguageCodeString().ToUtf8();
}

}  // namespace

std::string CGostraXmlRequestEncoder::MakeXmlText(const CGostraReqSpecBase& spec, int tId, bool masked)
{
    std::unique_ptr<GostraParamMap> params = spec.GetParamMapN();
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TarvineProtocol version=\"1.0\"";
    if (spec.deviceLanguage) {
        out += " lang=\"";
        AppendEscaped(out, DeviceLanguage());
        out += "\"";
    }
    out += ">\n<request id=\"";
    out += std::to_string(GostraFunctionRequestId(spec.GetFunctionId()));
    out += "\" name=\"";
    AppendEscaped(out, spec.GetFunctionName());
    out += "\" numParam=\"" + std::to_string(params->size()) + "\" transactionId=\"" + std::to_string(tId) + "\">\n";
    for (const auto& [name, value] : *params) {
        out += "<param name=\"";
        AppendEscaped(out, name);
        out += "\">";
        AppendEscaped(out, masked && GostraIsSecretParamName(name) ? std::string("****") : value);
        out += "</param>\n";
    }
    out += "</request>\n</TarvineProtocol>\n";
    return out;
}

result CGostraXmlRequestEncoder::MakeXmlDocument(const Kwd::Base::String& path, const CGostraReqSpecBase& spec)
{
    if (path.IsEmpty()) {
        return E_SUCCESS;
    }
    std::string text = MakeXmlText(spec, spec.GetTransactionId());
    Kwd::Io::File file;
    result r = file.Construct(path, Kwd::Base::String(L"w"));
    if (IsFailed(r)) {
        return r;
    }
    r = file.Write(text.data(), static_cast<int>(text.size()));
    return IsFailed(r) ? r : file.Flush();
}
