// A theme part read into one theme record: the colour scheme, the major and minor fonts,
// the format scheme's fill, background fill, effect and line style lists, and the extra
// colour schemes. The DOCX loader makes a theme and installs it as the handler of the part
// it parses; the presentation and spreadsheet filters go through the importer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/bstring.h"
#include "ooxml/drawingml_color_scheme.h"
#include "ooxml/drawingml_effect.h"
#include "ooxml/drawingml_fill.h"
#include "ooxml/drawingml_line.h"

class FennikPackage;

// One theme font (also the fonts of text run properties): the face name of each script.
class BCOfficeXFontEntityAtom : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    BString GetFontName() const { return latin; }
    BString GetEAFontName() const { return eastAsian; }
    BString GetCSFontName() const { return complexScript; }
    BString GetSYMFontName() const { return symbol; }

    BString latin;
    BString eastAsian;
    BString complexScript;
    BString symbol;
    uint8_t charset = 0;  // from the complex-script element only
};

// Reads `latin`, `ea`, `cs` or `sym` into `atom`: 1, or 0 for any other element.
int FennikOfficeXSetFontInfo(TQ_XML_Parser_Callback_Info* info, BCOfficeXFontEntityAtom* atom);

class FennikDrawingCompImporter : public TqCallbackBase {
public:
    class BCOfficeXThemeX;

    explicit FennikDrawingCompImporter(FennikPackage* package);
    ~FennikDrawingCompImporter() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info*) override { return 1; }

    // A new theme, made the handler of the children of the `theme` root in `info`.
    BCOfficeXThemeX* ReadXlsxTheme(TQ_XML_Parser_Callback_Info* info);
    // A new theme read from the theme of the slide master with relationship id `masterId`;
    // the package's result (0 when the part cannot be read).
    int ReadTheme(const char* masterId);

    FennikPackage* package;
    std::unique_ptr<BCOfficeXThemeX> theme;
};

class FennikDrawingCompImporter::BCOfficeXThemeX : public TqCallbackBase {
public:
    // The child states of the children of `fmtScheme` and `fontScheme`.
    static constexpr int32_t kFormatScheme = 4;
    static constexpr int32_t kFontScheme = 5;

    explicit BCOfficeXThemeX(FennikPackage* package);
    ~BCOfficeXThemeX() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int ProcessElement(TQ_XML_Parser_Callback_Info* info);

    // The font entry i (0 major, 1 minor as themes write them), or null when the theme has
    // fewer.
    BCOfficeXFontEntityAtom* GetFontEntityAtom(int index) const;

    FennikPackage* package;
    std::unique_ptr<BCOfficeXColorSchemeAtom> colorScheme;
    std::vector<std::unique_ptr<BCOfficeXFontEntityAtom>> fonts;
    std::unique_ptr<BCOfficeXFillStyleList> bgFillStyleList;
    std::unique_ptr<BCOfficeXFillStyleList> fillStyleList;
    std::unique_ptr<BCOfficeXEffectStyle> effectStyle;
    std::unique_ptr<BCOfficeXLineStyleList> lineStyleList;
    std::vector<std::unique_ptr<BCOfficeXExtraColorSchemeAtom>> extraColorSchemes;
};
