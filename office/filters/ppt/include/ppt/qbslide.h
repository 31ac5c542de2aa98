// QbSlide: one slide, master or notes page of the slide model, and its viewer page: the
// background, then every visible shape as a shape template with its text lines.
#pragma once

#include <cstdint>

#include "ebase/bgvector.h"
#include "ppt/qbshape.h"

class KDWComposer;
class KDWPage;
class KDWTemplate;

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

private:
    void AddBackgroundInfo(KDWComposer& composer, KDWPage* page);
    void AddKDWTemlpate(KDWComposer& composer, KDWPage* page, QbShape& shape, int linkIndex);
    void AddFillProps(KDWComposer& composer, KDWTemplate& tmpl, KDWPage* page, const QbFillStyle& fill, bool ooxml);
    void DeleteShapes();
};
