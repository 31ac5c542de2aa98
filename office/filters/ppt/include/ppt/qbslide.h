// QbSlide: one slide, master or notes page of the slide model, and its viewer page: the
// background, then every visible shape as a shape template with its text lines.
#pragma once

#include <cstdint>
#include <memory>

#include "ebase/bgvector.h"
#include "ppt/bwpconv.h"
#include "ppt/qbshape.h"

class CBCell;
class CBrushObj;
class CFrame;
class CGrapAtt;
class CPage;
class TqImageLoadingBase;
class CPenObj;
class CShape;
class FennikDoc;
class KDWComposer;
class KDWPage;
class KDWTemplate;
struct QbZadEnv;

class QbSlide {
public:
    // Bit 0 of SetKDWData's kinds: the shapes (the background is always written).
    static constexpr int kKindShapes = 1;

    QbSlide();
    QbSlide(const QbSlide&) = delete;
    QbSlide& operator=(const QbSlide&) = delete;
    virtual ~QbSlide();
    // A new shape of the type appended to `shapes` and made the current shape; 0 when the
    // list cannot grow.
    virtual int getNewShape(BVector<QbShape>& list, ShapeType type);

    void init();
    void setBackGroundInfo(QbFillStyle* fill);
    void SetGeometryFreeFlag(char owns);
    void SetSlideNote(KDWPage* page);
    int SetKDWData(KDWComposer& composer, KDWPage* page, int kinds, const QbTextEnv& env);

    // The slide as a page of the editable document (bwpconv_frames.cpp, bwpconv_draw.cpp,
    // bwpconv_cr.cpp): the background into the page's own list and, with bit 0 of the kinds,
    // a frame a shape at the tail of the document's frame list (the master list for a master).
    int setZADData(CPage* page, int kinds, char pptx, QbZadEnv& env);
    // The frame of the shape at `index` (its group's or table's members consumed, the index
    // left on the last); null when it gives none.
    CFrame* convertShapeToFrame(QbShape* shape, CPage* page, int& index, char pptx, QbZadEnv& env);
    // A frame of the kind on the page: a picture frame with `imageFrame`, its first empty
    // line left out with `noFirstLine`; null when memory or frame ids ran out.
    CFrame* createFrame(uint8_t kind, CPage* page, const BRect& rect, char imageFrame, char noFirstLine,
                        FennikDoc& doc);
    CFrame* createBackground(CPage* page, char pptx, QbZadEnv& env);
    CFrame* createGroup(QbShape* group, CPage* page, int& index, const BRect& rect, char pptx, QbZadEnv& env);
    // A table group's cells and border lines (the shapes after it marked as in a table) as a
    // table frame; null when it has none.
    CFrame* createTable(QbShape* group, CPage* page, int& index, char pptx, QbZadEnv& env);
    // The members' edges within 4 twips of another's moved onto it; the union of the boxes.
    static BRect getRevisionShapeRect(std::vector<QbTableMember>& members);
    // A border line onto the cell's borders or diagonals where it runs along or across it.
    static void setCellLineAttribute(CBCell& cell, const BRect& cellBox, const QbTableMember& line);
    void setDrawAttribute(CFrame* frame, QbShape* shape, char pptx, QbZadEnv& env);
    // The fill of the shape (null: the slide's background) onto the attributes; 0 for none.
    int setShapeFillInfo(CFrame* frame, CGrapAtt& att, QbShape* shape, QbZadEnv& env);
    static void setGradientAttribute(CBrushObj& brush, const QbFillStyle& fill);
    static void setDrawLineInfo(CPenObj& pen, const QbLineStyle& line);
    static void setDrawArrowInfo(CPenObj& pen, const QbArrowHeads* arrows);
    static void setDrawShadowInfo(CGrapAtt& att, const QbShape& shape);
    static void setShapeAdjust(CShape& object, const QbShape& shape);
    // The custom geometry into the drawing object; the shape's list emptied.
    static void setGeometryAttributes(CShape& object, QbShape& shape);
    static void setShapeWordartInfo(CShape& object, const QbShape& shape);
    // A picture fill's brush and, on a picture frame, its tiling and crop.
    static void setImageAttribute(CFrame* frame, CBrushObj& brush, const TqImageLoadingBase* loader, bool tiled);
    static void setTextBoxAnchor(CFrame* frame, const QbShape& shape, CLineList* lines, FennikDoc& doc);
    static void setCRTextBoxAnchor(CFrame* frame, const QbShape& shape, FennikDoc& doc);
    // A PPTX placeholder type as the editable document names it on a master or a slide.
    static int getPPTPlaceHolderType(int type, bool master);
    static int getXPlaceHolderType(int type) { return type; }
    bool isImageFrame(QbShape* shape, bool backgroundMode) const;
    static bool checkPictureFrameDrawAttribute(const QbShape& shape);
    static bool checkDrawLineInfo(const QbLineStyle& line);
    static bool checkDrawShadowInfo(const QbShape& shape);
    // The paragraph end of a shape without text of its own.
    void setCR(QbShape* shape, CFrame* frame, char pptx, QbZadEnv& env);
    void setCRParaAtt(QbShape* shape, CFrame* frame, CLine* line, QbZadEnv& env);
    static uint16_t getDefaultTextID(int placeholderType, FennikDoc& doc);
    // The alignment and anchor of the master's placeholder frame of the type; false when
    // the master has none.
    static bool setPlaceHolderAlignInfo(CFrame* frame, int placeholderType, int& alignment, QbZadEnv& env);

    static int getDashStyle(int style);
    static int getLineStyle(int style);
    static int getImageType(int kind);
    static int getWordArtAlignment(int alignment);

    BVector<QbShape> shapes;
    int32_t slideIndex = 1;
    QbFillStyle* background = nullptr;
    int32_t width = 14400;
    int32_t height = 10800;
    QbShape* currentShape = nullptr;
    int32_t oneWord = 0;
    int32_t masterId = -1;
    uint16_t slideFlags = 7;
    uint8_t masterFlag = 0;
    uint8_t layoutFlag = 0;
    int32_t notesId = 0;
    uint8_t backgroundFlags[2] = {};
    int32_t layoutGeometry = -1;
    int32_t slideId = -1;

protected:
    // `shape` of the type appended to `list` and made the current shape: getNewShape's work
    // for a shape of any kind; 0 (the shape freed) when there is none or the list cannot grow.
    int AddNewShape(BVector<QbShape>& list, ShapeType type, std::unique_ptr<QbShape> shape);

private:
    void AddBackgroundInfo(KDWComposer& composer, KDWPage* page);
    void AddKDWTemlpate(KDWComposer& composer, KDWPage* page, QbShape& shape, int linkIndex);
    void AddFillProps(KDWComposer& composer, KDWTemplate& tmpl, KDWPage* page, const QbFillStyle& fill, bool ooxml);
    void DeleteShapes();
};
