#include "ooxml/theme.h"

#include <cstring>

#include "ebase/tq_numtext.h"
#include "ooxml_reading.h"
#include "opc/fennik_package.h"

namespace {

using ooxml_read::Is;

// The first non-empty `typeface`, and with `everything` (the complex-script element)
// every one of them and the `charset` too.
void ReadFace(const TQ_XML_Parser_Callback_Info* info, BString& name, uint8_t* charset)
{
    for (const char** a = info->element->attributes; a != nullptr && a[0] != nullptr; a += 2) {
        if (Is(a[0], "typeface") && a[1][0] != 0) {
            ooxml_read::Utf8Text(a[1], name);
            if (charset == nullptr) {
                return;
            }
        } else if (charset != nullptr && Is(a[0], "charset")) {
            *charset = static_cast<uint8_t>(TqAtoi(a[1]));
        }
    }
}

}  // namespace

int FennikOfficeXSetFontInfo(TQ_XML_Parser_Callback_Info* info, BCOfficeXFontEntityAtom* atom)
{
    const char* name = trimNamespace(info->element->name);
    if (Is(name, "latin")) {
        ReadFace(info, atom->latin, nullptr);
    } else if (Is(name, "ea")) {
        ReadFace(info, atom->eastAsian, nullptr);
    } else if (Is(name, "sym")) {
        ReadFace(info, atom->symbol, nullptr);
    } else if (Is(name, "cs")) {
        ReadFace(info, atom->complexScript, &atom->charset);
    } else {
        return 0;
    }
    return 1;
}

int BCOfficeXFontEntityAtom::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (FennikOfficeXSetFontInfo(info, this) == 0) {
        info->flags |= kTqXmlSkip;
    }
    return 1;
}

FennikDrawingCompImporter::FennikDrawingCompImporter(FennikPackage* p) : package(p) {}

FennikDrawingCompImporter::~FennikDrawingCompImporter() = default;

FennikDrawingCompImporter::BCOfficeXThemeX* FennikDrawingCompImporter::ReadXlsxTheme(TQ_XML_Parser_Callback_Info* info)
{
    theme = std::make_unique<BCOfficeXThemeX>(package);
    info->handler = theme.get();
    return theme.get();
}

int FennikDrawingCompImporter::ReadTheme(const char* masterId)
{
    theme = std::make_unique<BCOfficeXThemeX>(package);
    if (package == nullptr) {
        return 0;
    }
    const tagCallbackParam param = {theme.get(), 0, 0};
    return package->ReadTheme_PPTX(&param, masterId);
}

FennikDrawingCompImporter::BCOfficeXThemeX::BCOfficeXThemeX(FennikPackage* p)
    : package(p), colorScheme(std::make_unique<BCOfficeXColorSchemeAtom>(p))
{}

FennikDrawingCompImporter::BCOfficeXThemeX::~BCOfficeXThemeX() = default;

int FennikDrawingCompImporter::BCOfficeXThemeX::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 != 0) {
        return ProcessElement(info);
    }
    const char* name = trimNamespace(info->element->name);
    if (Is(name, "theme") || Is(name, "themeElements")) {
        return 1;
    }
    if (Is(name, "clrScheme")) {
        info->handler = colorScheme.get();
    } else if (Is(name, "fmtScheme")) {
        info->word2 = kFormatScheme;
    } else if (Is(name, "fontScheme")) {
        info->word2 = kFontScheme;
    } else if (Is(name, "extraClrSchemeLst")) {
        extraColorSchemes.push_back(std::make_unique<BCOfficeXExtraColorSchemeAtom>(package));
        info->handler = extraColorSchemes.back().get();
    } else {
        info->flags |= kTqXmlSkip;
    }
    return 1;
}

int FennikDrawingCompImporter::BCOfficeXThemeX::ProcessElement(TQ_XML_Parser_Callback_Info* info)
{
    const char* name = trimNamespace(info->element->name);
    TqCallbackBase* made = nullptr;
    if (info->word2 == kFormatScheme) {
        if (Is(name, "bgFillStyleLst")) {
            bgFillStyleList = std::make_unique<BCOfficeXFillStyleList>(package);
            made = bgFillStyleList.get();
        } else if (Is(name, "fillStyleLst")) {
            fillStyleList = std::make_unique<BCOfficeXFillStyleList>(package);
            made = fillStyleList.get();
        } else if (Is(name, "effectStyleLst")) {
            effectStyle = std::make_unique<BCOfficeXEffectStyle>(package);
            made = effectStyle.get();
        } else if (Is(name, "lnStyleLst")) {
            lineStyleList = std::make_unique<BCOfficeXLineStyleList>(package);
            made = lineStyleList.get();
        }
    } else if (info->word2 == kFontScheme) {
        if (Is(name, "majorFont") || Is(name, "minorFont")) {
            fonts.push_back(std::make_unique<BCOfficeXFontEntityAtom>());
            made = fonts.back().get();
        }
    } else {
        return 1;
    }
    if (made == nullptr) {
        info->flags |= kTqXmlSkip;
    } else {
        info->handler = made;
    }
    info->word2 = 0;
    return 1;
}

BCOfficeXFontEntityAtom* FennikDrawingCompImporter::BCOfficeXThemeX::GetFontEntityAtom(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < fonts.size() ? fonts[static_cast<size_t>(index)].get() : nullptr;
}
