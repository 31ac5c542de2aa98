// DrawingML text: the bytes as a text body (`txBody`), read with its body properties, list
// style, paragraphs, runs and fields, then every run's face asked of themes of no, one and
// two fonts, every run fill's colour resolved, and every level's spacing measured. A read
// that leaves a block of the engine's pool behind aborts.
#include <climits>

#include "harness.h"
#include "model/kdw_stream.h"
#include "ooxml/drawingml_fill.h"
#include "ooxml/drawingml_text_body.h"
#include "ooxml/theme.h"
#include "support/engine_pictures.h"

namespace {

// The body's root element is the text body itself.
class Root : public TqCallbackBase {
public:
    explicit Root(TqCallbackBase* h) : handler(h) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override
    {
        info->handler = handler;
        return 1;
    }
    TqCallbackBase* handler;
};

void AskRun(const BCOfficeXTextRunProp* run, const BCOfficeXTextRunProp* level, const FennikThemeFonts& fonts)
{
    getFontName(0, run, nullptr, level, nullptr, fonts);
    getEAFontName(0, run, nullptr, level, nullptr, fonts);
    getSYMFontName(0, run, nullptr, level, nullptr, fonts);
    getCharSet(0, run, nullptr, level, nullptr, fonts);
    if (run != nullptr && run->fill != nullptr) {
        uint8_t r = 0x80;
        uint8_t g = 0x80;
        uint8_t b = 0x80;
        run->fill->GetColor(r, g, b, nullptr, nullptr);
        run->fill->GetSemiTransparent();
    }
}

void AskSpacing(const BCOfficeXTextStyle& style)
{
    for (int level = -1; level <= BCOfficeXTextStyle::kLevels; ++level) {
        for (int which = 0; which < 4; ++which) {
            FennikOfficeXLineSpace spacing;
            style.GetLineSpace(level, which, spacing);
            GetLineSpaceHeight(240, spacing);
            GetLineSpaceHeight(INT_MAX, spacing);
        }
    }
}

void AskBody(const BCOfficeXShapeText& body, const FennikThemeFonts& fonts)
{
    const BCOfficeXTextRunProp* level = nullptr;
    if (body.lstStyle != nullptr) {
        AskSpacing(*body.lstStyle);
        level = body.lstStyle->levels[0] != nullptr ? body.lstStyle->levels[0]->defRPr.get() : nullptr;
    }
    for (const auto& paragraph : body.paragraphs) {
        for (const auto& run : paragraph->runs) {
            AskRun(run->rPr.get(), level, fonts);
        }
        AskRun(paragraph->endParaRPr.get(), level, fonts);
        if (paragraph->field != nullptr) {
            AskRun(paragraph->field->rPr.get(), level, fonts);
        }
        if (paragraph->pPr != nullptr) {
            FennikOfficeXLineSpace spacing;
            paragraph->pPr->GetLineSpace(0, spacing);
            GetLineSpaceHeight(paragraph->pPr->marL, spacing);
        }
    }
}

}  // namespace

int FuzzOoxmlTextBody(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    fuzz_pictures::ExpectNothingLeft([&] {
        BCOfficeXShapeText body(nullptr);
        Root root(&body);
        TQ_XML_Parser_User_Data parse;
        Initialize_XmlParser(&parse);
        KDWMemStream stream(reinterpret_cast<char*>(const_cast<uint8_t*>(data)), static_cast<uint32_t>(size));
        const tagCallbackParam param = {&root, 0, 0};
        ParseXMLInfo(&stream, &param, &parse);
        Finalize_XmlParser(&parse);
        BCOfficeXFontEntityAtom major;
        major.latin = "Major";
        BCOfficeXFontEntityAtom minor;
        minor.eastAsian = "Minor";
        AskBody(body, {});
        AskBody(body, {&major});
        AskBody(body, {&major, &minor});
    });
    return 0;
}
