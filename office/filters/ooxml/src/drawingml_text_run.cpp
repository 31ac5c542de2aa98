#include "ooxml/drawingml_text_run.h"

#include <cstring>

#include "ebase/euckrcodec.h"
#include "ooxml/drawingml_effect.h"
#include "ooxml/drawingml_fill.h"
#include "ooxml/drawingml_line.h"
#include "ooxml/theme.h"
#include "ooxml_reading.h"
#include "opc/fennik_package.h"

namespace {

using ooxml_read::NamedCode;

constexpr NamedCode kUnderlines[] = {
    {"none", 1},     {"dash", 2},         {"dashHeavy", 3},    {"dashLong", 4},   {"dashLongHeavy", 5},
    {"dbl", 6},      {"dotDash", 7},      {"dotDashHeavy", 8}, {"dotDotDash", 9}, {"dotDotDashHeavy", 10},
    {"dotted", 11},  {"dottedHeavy", 12}, {"heavy", 13},       {"sng", 14},       {"wavy", 15},
    {"wavyDbl", 16}, {"wavyHeavy", 17},   {"words", 18},
};
constexpr NamedCode kStrikes[] = {{"dblStrike", 2}, {"sngStrike", 3}};
constexpr NamedCode kRunCaps[] = {{"all", 2}, {"none", 1}, {"small", 3}};

using ooxml_read::Is;

void ReadRunAttribute(BCOfficeXTextRunProp& run, const char* name, const char* value)
{
    if (Is(name, "altLang")) {
        ooxml_read::Utf8Text(value, run.altLang);
    } else if (Is(name, "lang")) {
        ooxml_read::Utf8Text(value, run.lang);
    } else if (Is(name, "bmk")) {
        ooxml_read::Utf8Text(value, run.bmk);
    } else if (Is(name, "b")) {
        run.bold = ooxml_read::Flag(value, run.bold);
    } else if (Is(name, "i")) {
        run.italic = ooxml_read::Flag(value, run.italic);
    } else if (Is(name, "dirty")) {
        run.dirty = ooxml_read::Flag(value, run.dirty);
    } else if (Is(name, "err")) {
        run.err = ooxml_read::Flag(value, run.err);
    } else if (Is(name, "kumimoji")) {
        run.kumimoji = ooxml_read::Flag(value, run.kumimoji);
    } else if (Is(name, "noProof")) {
        run.noProof = ooxml_read::Flag(value, run.noProof);
    } else if (Is(name, "normalizeH")) {
        run.normalizeH = ooxml_read::Flag(value, run.normalizeH);
    } else if (Is(name, "smtClean")) {
        run.smtClean = ooxml_read::Flag(value, run.smtClean);
    } else if (Is(name, "kern")) {
        run.kern = TqAtoi(value);
    } else if (Is(name, "smtId")) {
        run.smtId = TqAtoi(value);
    } else if (Is(name, "sz")) {
        run.size = TqAtoi(value) / 100;
    } else if (Is(name, "spc")) {
        run.spacing = TqAtoi(value) / 100;
    } else if (Is(name, "baseline")) {
        run.baseline = TqAtoi(value) / 1000;
    } else if (Is(name, "cap")) {
        run.caps = ooxml_read::CodeOf(value, kRunCaps, run.caps);
    } else if (Is(name, "strike")) {
        run.strike = ooxml_read::CodeOf(value, kStrikes, 1);
    } else if (Is(name, "u")) {
        const uint8_t code = FennikOfficeXUnderlineCode(value);
        run.underline = code != 0 ? code : run.underline;
    }
}

bool IsRunFillElement(const TQ_XML_Parser_Callback_Info* info)
{
    return ooxml_read::Named(info, "blipFill") || ooxml_read::Named(info, "gradFill") ||
           ooxml_read::Named(info, "pattFill") || ooxml_read::Named(info, "solidFill") ||
           ooxml_read::Named(info, "grpFill");
}

bool IsFontElement(const TQ_XML_Parser_Callback_Info* info)
{
    return ooxml_read::Named(info, "latin") || ooxml_read::Named(info, "ea") || ooxml_read::Named(info, "cs") ||
           ooxml_read::Named(info, "sym");
}

using FaceOf = BString (BCOfficeXFontEntityAtom::*)() const;

// The face of that kind named first by r1, r3, r2, r4; empty when none names one.
BString FirstFace(FaceOf face, const BCOfficeXTextRunProp* r1, const BCOfficeXTextRunProp* r2,
                  const BCOfficeXTextRunProp* r3, const BCOfficeXTextRunProp* r4)
{
    for (const BCOfficeXTextRunProp* run : {r1, r3, r2, r4}) {
        if (run != nullptr && run->fonts != nullptr) {
            BString name = (run->fonts.get()->*face)();
            if (!name.isEmpty()) {
                return name;
            }
        }
    }
    return BString();
}

// The code page 949 name of the Korean face Gulim.
BString GulimFace()
{
    static const char kGulim[] = {static_cast<char>(0xB1), static_cast<char>(0xBC), static_cast<char>(0xB8),
                                  static_cast<char>(0xB2), 0};
    return toUnicode(kGulim, 4);
}

struct ThemeReference {
    const char* text;
    int entry;  // 0 major, 1 minor
    FaceOf face;
};

constexpr ThemeReference kThemeReferences[] = {
    {"+mj-lt", 0, &BCOfficeXFontEntityAtom::GetFontName},   {"+mj-ea", 0, &BCOfficeXFontEntityAtom::GetEAFontName},
    {"+mj-cs", 0, &BCOfficeXFontEntityAtom::GetCSFontName}, {"+mn-lt", 1, &BCOfficeXFontEntityAtom::GetFontName},
    {"+mn-ea", 1, &BCOfficeXFontEntityAtom::GetEAFontName}, {"+mn-cs", 1, &BCOfficeXFontEntityAtom::GetCSFontName},
};

}  // namespace

uint8_t FennikOfficeXUnderlineCode(const char* value) { return ooxml_read::CodeOf(value, kUnderlines, 0); }

int BCOfficeXhlinkClick::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    info->flags |= kTqXmlSkip;
    return 1;
}

BCOfficeXTextRunProp::BCOfficeXTextRunProp(FennikPackage* p) : package(p) {}

BCOfficeXTextRunProp::~BCOfficeXTextRunProp() { ReplaceFill(nullptr); }

void BCOfficeXTextRunProp::ReplaceFill(BCOfficeXFillStyle* replacement)
{
    if ((flags & kSharedFill) == 0) {
        delete fill;
    }
    flags = static_cast<uint8_t>(flags & ~kSharedFill);
    fill = replacement;
}

int BCOfficeXTextRunProp::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (IsRunFillElement(info)) {
        ReplaceFill(FennikOfficeXMakeFillStyle(package, info));
    } else if (ooxml_read::Named(info, "noFill")) {
        ReplaceFill(nullptr);
    } else if (ooxml_read::Named(info, "effectLst") || ooxml_read::Named(info, "effectDag")) {
        if (effects == nullptr) {
            effects = std::make_unique<BCOfficeXEffectStyle>(package);
        }
        info->handler = effects.get();
        info->word2 =
            ooxml_read::Named(info, "effectLst") ? BCOfficeXEffectStyle::kEffectList : BCOfficeXEffectStyle::kEffectDag;
    } else if (ooxml_read::Named(info, "ln")) {
        if (outline == nullptr) {
            outline = std::make_unique<BCOfficeXLineStyle>(package);
        }
        ooxml_read::HandChildrenTo(info, outline.get());
    } else if (IsFontElement(info)) {
        if (fonts == nullptr) {
            fonts = std::make_unique<BCOfficeXFontEntityAtom>();
        }
        FennikOfficeXSetFontInfo(info, fonts.get());
    } else if (ooxml_read::Named(info, "hlinkClick")) {
        hlinkClick.reset(FennikOfficeXMakehlinkClick(package, info));
        ooxml_read::HandChildrenTo(info, hlinkClick.get());
    } else {
        // `highlight`, `rtl`, `extLst` and the underline's own line and fill are not kept.
        info->flags |= kTqXmlSkip;
    }
    return 1;
}

BCOfficeXTextRunProp* FennikOfficeXMakeTextRunProp(FennikPackage* package, TQ_XML_Parser_Callback_Info* info)
{
    auto* run = new BCOfficeXTextRunProp(package);
    for (const char** a = info->element->attributes; a != nullptr && a[0] != nullptr; a += 2) {
        ReadRunAttribute(*run, a[0], a[1]);
    }
    return run;
}

BCOfficeXhlinkClick* FennikOfficeXMakehlinkClick(FennikPackage* package, TQ_XML_Parser_Callback_Info* info)
{
    auto* link = new BCOfficeXhlinkClick(package);
    for (const char** a = info->element->attributes; a != nullptr && a[0] != nullptr; a += 2) {
        const char* name = a[0];
        if (Is(name, "action")) {
            ooxml_read::Utf8Text(a[1], link->action);
        } else if (Is(name, "invalidUrl")) {
            ooxml_read::Utf8Text(a[1], link->invalidUrl);
        } else if (Is(name, "tgtFrame")) {
            ooxml_read::Utf8Text(a[1], link->tgtFrame);
        } else if (Is(name, "tooltip")) {
            ooxml_read::Utf8Text(a[1], link->tooltip);
        } else if (Is(name, "endSnd")) {
            link->endSnd = ooxml_read::Flag(a[1], link->endSnd);
        } else if (Is(name, "highlightClick")) {
            link->highlightClick = ooxml_read::Flag(a[1], link->highlightClick);
        } else if (Is(name, "history")) {
            link->history = ooxml_read::Flag(a[1], link->history);
        } else if (Is(name, "r:id") && package != nullptr && info->partName != nullptr) {
            link->target = package->GetHyperlinkName(info->partName, a[1]);
        }
    }
    return link;
}

void CheckFontName(BString& name, const FennikThemeFonts& themeFonts)
{
    for (const ThemeReference& reference : kThemeReferences) {
        if (name == reference.text) {
            const size_t entry = static_cast<size_t>(reference.entry);
            const BCOfficeXFontEntityAtom* font = entry < themeFonts.size() ? themeFonts[entry] : nullptr;
            name = font != nullptr ? (font->*reference.face)() : BString();
            return;
        }
    }
}

BString getFontName(uint8_t, const BCOfficeXTextRunProp* r1, const BCOfficeXTextRunProp* r2,
                    const BCOfficeXTextRunProp* r3, const BCOfficeXTextRunProp* r4, FennikThemeFonts themeFonts)
{
    BString name = FirstFace(&BCOfficeXFontEntityAtom::GetFontName, r1, r2, r3, r4);
    CheckFontName(name, themeFonts);
    return name.isEmpty() ? BString("Arial") : name;
}

BString getEAFontName(uint8_t, const BCOfficeXTextRunProp* r1, const BCOfficeXTextRunProp* r2,
                      const BCOfficeXTextRunProp* r3, const BCOfficeXTextRunProp* r4, FennikThemeFonts themeFonts)
{
    BString name = FirstFace(&BCOfficeXFontEntityAtom::GetEAFontName, r1, r2, r3, r4);
    CheckFontName(name, themeFonts);
    return name.isEmpty() ? GulimFace() : name;
}

BString getSYMFontName(uint8_t, const BCOfficeXTextRunProp* r1, const BCOfficeXTextRunProp* r2,
                       const BCOfficeXTextRunProp* r3, const BCOfficeXTextRunProp* r4, FennikThemeFonts)
{
    const BString name = FirstFace(&BCOfficeXFontEntityAtom::GetSYMFontName, r1, r2, r3, r4);
    return name.isEmpty() ? toUnicode("Wingdings", 9) : name;
}

uint8_t getCharSet(uint8_t, const BCOfficeXTextRunProp* r1, const BCOfficeXTextRunProp* r2,
                   const BCOfficeXTextRunProp* r3, const BCOfficeXTextRunProp* r4, FennikThemeFonts)
{
    if (r1 != nullptr && r1->fonts != nullptr && r1->fonts->charset != 0) {
        return r1->fonts->charset;
    }
    for (const BCOfficeXTextRunProp* run : {r3, r2, r4}) {
        if (run != nullptr && run->fonts != nullptr && !run->fonts->latin.isEmpty()) {
            return run->fonts->charset;
        }
    }
    return 0;
}
