// CDocxLoader: the parts of a DOCX package the conversion needs before the body (font
// table, numbering, settings, the section list of a first pass over the document part and
// the styles), read into DOCX records; and the lookups of styles and numberings the
// records and the converter make.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ooxml/theme.h"
#include "opc/xml_glue.h"

class CDocxAbstractNum;
class CDocxConv;
class CDocxFont;
class CDocxFootEndNote;
class CDocxLevel;
class CDocxNum;
class CDocxNumPr;
class CDocxSection;
class CDocxSettings;
class CDocxStyleAtt;
class FennikPackage;

class CDocxLoader : public TqCallbackBase {
public:
    explicit CDocxLoader(FennikPackage* package);
    ~CDocxLoader() override;
    CDocxLoader(const CDocxLoader&) = delete;
    CDocxLoader& operator=(const CDocxLoader&) = delete;

    // 1 when the document part was read and holds at least one section.
    int OpenDocumentXML(tagCallbackParam* param);
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    // The header (kind 19) or footer (any other) part of that relationship id, its
    // paragraphs handed to the converter; the package's result (0: no such part).
    int readHeaderFooterFile(const char* id, int kind);
    // The footnotes part (nonzero) or the endnotes part, each note handed to the converter.
    int ReadFootEndNodeFile(char footnotes);

    // The first style of the list with that id, or null.
    const CDocxStyleAtt* getDocSTD(const char* styleId) const;
    // What new paragraph (or run) properties start from: the default paragraph style's, or
    // the document defaults while that style's own are still being read.
    const CDocxStyleAtt* inheritedStyle(bool paragraphProperties) const;
    // The last style before `self` with that id, or null.
    const CDocxStyleAtt* findStyleBackwards(const char* styleId, const CDocxStyleAtt* self) const;
    // The abstract numbering of the instance `numId`; the start override and the position
    // of the override carrying a replacement level for `level` (-1 when none).
    CDocxAbstractNum* getAbstractNum(int numId, int level, int& startOverride, int& overridePosition) const;
    // The level a paragraph's numbering reference names, style links followed once.
    const CDocxLevel* resolveLevel(CDocxNumPr* numPr, int32_t* startOverride = nullptr) const;

    FennikPackage* package;
    CDocxConv* conv = nullptr;
    std::unique_ptr<CDocxSettings> settings;
    // The document's theme, when its part was read.
    std::unique_ptr<FennikDrawingCompImporter::BCOfficeXThemeX> theme;
    const CDocxStyleAtt* defaultParagraphStyle = nullptr;
    // The table style a table naming none takes (its cell margins among its properties).
    const CDocxStyleAtt* defaultTableStyle = nullptr;
    CDocxStyleAtt* docDefaults = nullptr;
    std::vector<std::unique_ptr<CDocxSection>> sections;
    std::vector<std::unique_ptr<CDocxAbstractNum>> abstractNums;
    std::vector<std::unique_ptr<CDocxNum>> nums;
    std::vector<std::unique_ptr<CDocxFont>> fonts;
    // The bookmarks met so far, by their id in the file: the document's bookmark number of
    // the first w:bookmarkStart with that id. It spans every part of the document.
    std::unordered_map<int32_t, int32_t> bookmarkMap;
    std::vector<std::unique_ptr<CDocxStyleAtt>> styles;
    bool documentRtl = false;
    bool stylesRead = false;

private:
    void readTheme();
    int readFonts(TQ_XML_Parser_Callback_Info* info);
    int readStyles(TQ_XML_Parser_Callback_Info* info);
    int readNumbering(TQ_XML_Parser_Callback_Info* info);
    int scanSections(TQ_XML_Parser_Callback_Info* info);
    int readNotes(TQ_XML_Parser_Callback_Info* info);

    std::unique_ptr<CDocxFootEndNote> currentNote;
    // While a header, footer or notes part is read: the root it must have; a relationship
    // that names another part (the document itself, its styles) is read as nothing.
    const char* expectedRoot = nullptr;

    bool insideBody = false;
    // The styles read so far but the last, by id: the first of each id (what getDocSTD
    // finds) and the last (what findStyleBackwards finds), so that neither scans the list.
    void indexStyle(const CDocxStyleAtt* style);
    size_t stylesIndexed = 0;
    std::unordered_map<std::string, const CDocxStyleAtt*> firstStyleById, lastStyleById;
};
