// The DOCX writer: the editable document as a WordprocessingML package. Each part is an
// element tree written into its own stream of the output package; the body is written page
// by page, so a long document never stands whole in memory as XML.
#pragma once

#include <cstdint>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "ooxml/xml_loader.h"

class BDataStream;
class CDocxAbstractNum;
class CBCell;
class CBTable;
class CBullet;
class CBulletItem;
class CCharSet;
class CBrushObj;
class CFrame;
class CPenObj;
class CShadowObj;
class CShape;
class CTqVMLShape;
struct CTqVMLFill;
class CFrameList;
class CLine;
class CPage;
class CParaAtt;
class CSectionInfomation;
class CTextAtt;
class CTqXmlElement;
class CTqXmlPackage;
class CTqXmlWriter;
class CXmlRelItem;
class CXmlRelItemArray;
class FennikDoc;
class FennikPackage;

// A picture written into the package: its source file and the relationship that names it.
struct CDocxWrittenImage {
    BString fileName;
    int32_t kind = 0;
    // Where it was written: its relationship's id, the relationship context and the part.
    std::string relationId;
    int32_t context = 0;
    std::string partName;
};

// A picture's bytes on their way to word/media: `addImageData`'s picture.
struct DocxMediaBytes {
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    int kind = 0;
};

class CDocxWriter {
public:
    // Relationship contexts: which part the text being converted belongs to.
    enum Context : int32_t {
        kMainContext = 0,
        kFootnoteContext = 28,
        kEndnoteContext = 48,
        kHeaderContext = 42,
        kFooterContext = 43
    };
    // Relationship kinds; the same numbers select the content-type override.
    enum RelKind : int32_t {
        kRelApp = 3,
        kRelCore = 4,
        kRelCustom = 5,
        kRelThemeOverride = 6,
        kRelDocument = 11,
        kRelFontTable = 12,
        kRelSettings = 13,
        kRelStyles = 14,
        kRelWebSettings = 15,
        kRelUntyped = 16,
        kRelEndnotes = 17,
        kRelFootnotes = 18,
        kRelNumbering = 19,
        kRelFooter = 20,
        kRelHeader = 21,
        kRelImage = 22,
        kRelTheme = 23,
        kRelHyperlink = 24,
        // A part of the opened package carried over unchanged; its item holds its type.
        kRelCarried = 25,
    };

    explicit CDocxWriter(FennikDoc& document);
    ~CDocxWriter();
    CDocxWriter(const CDocxWriter&) = delete;
    CDocxWriter& operator=(const CDocxWriter&) = delete;

    void setSaveDir(const BString& folder) { saveDir = folder; }
    // Builds every part; 1 when all were written.
    int convertZadData(const BString& target);
    // The parts zipped into `temporary` and put in the target's place.
    int serialize(const BString& temporary, const BString& target, void* callbackData, uint8_t flag,
                  FennikPackage* opened);

    // Package and parts.
    int createWord();
    int createRootRelation();
    int createDocProps(const BString& target);
    int createDocPropsApp();
    int createDocPropsCore(const BString& target);
    int createDocPropsCustom();
    int createContentTypes();
    int createSettings();
    int createWebSettings();
    int createFootNote();
    int createEndNote();
    int createXmlRelation(CXmlRelItemArray* list);
    int createHeaderFooterFile(CXmlRelItem* item);
    int createMedia();
    // The picture's relationship in the list of the part being converted ("media/" and the
    // file's last segment) and the picture listed for the media; null when refused.
    CXmlRelItem* makeImageRelationInfo(const BString& fileName, int32_t kind);
    void setForRedrawInfo(CDocxWrittenImage& image, const CXmlRelItem& item) const;
    int createTheme();
    void doExistTypesetInfo();
    // The parts of the opened DOCX the engine does not model (comments, custom XML) copied
    // into the package with their relationships; 1 when there is nothing to copy.
    int copyOpenedParts();
    // A relationship appended to the list of the part now being converted; null when refused.
    CXmlRelItem* addRelation(int32_t kind, const BString& target, bool external);
    CXmlRelItem* createHyperlinkItem(const BString& address);
    CXmlRelItemArray* relationListForContext();
    // The part stream opened for `name` and handed to the XML writer; 0 (error word -1) when
    // the package cannot make it.
    int openPart(const char* name);
    // The XML writer's tree written and the part closed; 0 when the stream refused bytes.
    int closePart();

    // Body.
    int createDocument();
    int createXmlNameSpace(CTqXmlElement* root);
    int convertPageList();
    int convertFrameList(CFrameList* list, CTqXmlElement* parent, int depth);
    int convertFrame(CFrame* frame, CTqXmlElement* parent, int depth);
    int convertLineList(CLine* first, CTqXmlElement* parent, uint8_t flag, int depth);
    // The lines (of a cell, a header, a text box) written into the parent as paragraphs of their own, the open
    // paragraph set aside and put back.
    int convertLinesAside(CLine* first, CTqXmlElement* parent, int depth);
    // The lines of each frame after the other (the parts of a cell the layout cut over
    // pages), a paragraph one part ends without its mark going on in the next.
    int convertLinesAside(const std::vector<CLine*>& firsts, CTqXmlElement* parent, int depth);
    int convertLine(CLine* line, CTqXmlElement* parent, uint8_t flag, int depth);
    CTqXmlElement* createParagraph(CTqXmlElement* parent, int32_t paraAttIndex, bool bulleted);
    int convertParaAtt(CLine* line, bool inlineFrame, const CCharSet* paragraphEnd);
    int convertTextAtt(CTqXmlElement* runProperties, int32_t textAttIndex);
    CTqXmlElement* createTextElement(int32_t textAttIndex, CTqXmlElement* parent, bool withText);
    CTqXmlElement* convertBulletOrCRTextAtt(int32_t textAttIndex, bool forNumbering);
    int createSection(CPage* page);
    int createSection(CPage* page, CSectionInfomation* section);
    int createColumnInfo(CTqXmlElement* cols, CPage* page);
    CXmlRelItem* createHeaderFooter(int32_t counter, CFrame* frame);
    int convertFootNote(CTqXmlElement* root);
    static bool isParaEnd(const CCharSet* character);
    // An anchored drawing written into the run as VML in a "w:pict" (docx_writer_drawing.cpp);
    // a frame the model does not take is left out, as before.
    int createDrawingObj(CTqXmlElement* run, CFrame* frame);
    CTqVMLShape* createVMLShape(CFrame* frame, int inGroup);
    int setDrawAttribute(CFrame* frame, CTqVMLShape* shape, const CPenObj* pen, const CBrushObj* brush,
                         const CShadowObj* shadow);
    CTqVMLShape* createPictureVMLShape(CFrame* frame);
    CTqVMLFill* convertImageData(CFrame* frame);
    // A pattern brush drawn as a picture and listed like one; null when it cannot be.
    CTqVMLFill* convertPatternData(const CBrushObj& brush, CFrame* frame);
    int addImageData(void* picture, CFrame* frame);
    // "image<n>.<extension>" for the next picture: past the pictures written so far, and
    // never a name of word/media in the opened file.
    std::string FreeMediaName(const char* extension) const;
    // A WordArt shape's text path, or the text box of a shape holding text; 0 when the text
    // cannot be converted.
    int addShapeText(CFrame* frame, CShape& preset, CTqVMLShape* shape);

    // Tables.
    CTqXmlElement* convertTable(CTqXmlElement* parent, CFrame* frame, int32_t paraAttIndex, int depth);
    int createTableProperty(CTqXmlElement* table, CFrame* frame, int32_t paraAttIndex);
    int setFloaingObjPosition(CTqXmlElement* position, CFrame* frame);
    int createTableGridInfo(CTqXmlElement* table, const std::vector<int32_t>& columns);
    int createDefaultParagraph(CTqXmlElement* cell);

    // Numbering.
    void registerBullet(CLine* line, const CCharSet* bulletCharacter);
    int32_t numberingIdFor(int32_t bulletNumber) const;
    int createNumberingFile();

    FennikDoc& doc;
    CTqXmlWriter* xmlWriter() const { return writer.get(); }
    bool numbering() const { return numberingFlag != 0; }

private:
    friend struct DocxBodyPass;
    friend struct DocxTablePass;

    struct ParagraphLevel {
        CTqXmlElement* paragraph = nullptr;
        CTqXmlElement* properties = nullptr;
        // The line that opened the paragraph: its properties are the paragraph's where the
        // paragraph is closed without an end mark of its own.
        CLine* line = nullptr;
    };
    CTqXmlElement* openParagraph(CLine* line, CTqXmlElement* parent);
    void closeParagraph();
    void trackCharacter(const CCharSet* character);
    int writeSectionBody(CTqXmlElement* sectPr, CPage* page, const CSectionInfomation* section, bool final);
    int writeLineSpacing(CTqXmlElement* pPr, CLine* line, bool inlineFrame, const CCharSet* paragraphEnd);
    int writeIndents(CTqXmlElement* pPr, const CParaAtt& att);
    int writeParagraphMark(CTqXmlElement* pPr, CLine* line, const CCharSet* paragraphEnd);
    int createCellProperty(CTqXmlElement* tc, CBCell* cell, const struct tagCellInfo& grid,
                           const std::vector<int32_t>& columns, CBTable* table);
    int writeCell(CTqXmlElement* row, CBCell* cell, const struct tagCellInfo& grid, const std::vector<int32_t>& columns,
                  CBTable* table, int depth);
    int writeLevel(CTqXmlElement* abstract, const CBullet& bullet, size_t entry, int level, bool& multilevel);

    BString saveDir;
    std::unique_ptr<CTqXmlWriter> writer;
    std::unique_ptr<CTqXmlPackage> package;
    int32_t relationContext = kMainContext;
    CTqXmlElement* bodyElement = nullptr;
    CTqXmlElement* documentRoot = nullptr;
    CPage* currentPage = nullptr;
    CTqXmlElement* openHyperlink = nullptr;
    CTqXmlElement* currentText = nullptr;
    int32_t currentRunAttribute = -1;
    // The paragraph now receiving runs and its properties; tables, text boxes, headers and
    // notes set it aside on the call stack and put it back.
    ParagraphLevel open;
    uint8_t numberingFlag = 0;
    uint8_t footnoteFlag = 0;
    uint8_t endnoteFlag = 0;
    uint8_t headerFlag = 0;
    uint8_t footerFlag = 0;
    uint8_t textColorFlag = 0;
    int16_t largestFontAttribute = -1;
    uint8_t latinOnly = 1;
    uint8_t multiSection = 0;
    uint8_t inTextBox = 0;
    uint8_t bulletRegistered = 0;
    uint8_t lastFrameInline = 0;
    uint8_t skipNextParagraphEnd = 0;
    // A picture that showed in the document could not be written (memory ran short on its
    // way to word/media): the save fails rather than be said done without it.
    uint8_t pictureLost = 0;
    int32_t largestFontSize = 0;
    int32_t firstFootnoteId = 0;
    int32_t headerCounter = 1;
    int32_t footerCounter = 1;
    CSectionInfomation* lastSection = nullptr;
    CSectionInfomation* pendingSection = nullptr;
    std::unique_ptr<CXmlRelItemArray> documentRels;
    std::unique_ptr<CXmlRelItemArray> footnoteRels;
    std::unique_ptr<CXmlRelItemArray> endnoteRels;
    std::vector<std::unique_ptr<CXmlRelItemArray>> headerRels;
    std::vector<std::unique_ptr<CXmlRelItemArray>> footerRels;
    std::unique_ptr<std::vector<CDocxWrittenImage>> images;
    // The parts carried over from the opened file, each with the content type it had there.
    std::vector<CTqXmlLoader::CarriedPart> carriedParts;
    // The abstract numberings registered (their id their position, w:numId one more) and,
    // beside each, the text attribute of the bullet character of each level (-1 none) and
    // the number each level starts at, its first paragraph's (0: none met).
    std::vector<std::unique_ptr<CDocxAbstractNum>> abstractNums;
    std::vector<std::array<int32_t, 9>> bulletAttributes;
    std::vector<std::array<int32_t, 9>> levelStarts;
    std::vector<std::unique_ptr<CTqXmlElement>> endnoteElements;
    CTqXmlElement* openEndnote = nullptr;
    int32_t openEndnoteNumber = -1;
};

// The engine's save of the editable document as DOCX, registered in the word processor's
// writer table.
void RegisterDocxWriter();
