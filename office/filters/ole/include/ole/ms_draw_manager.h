// The drawing import: the drawing group (picture store, shape id clusters) and the drawings
// of a document parsed into a tree of shapes with their property tables, the shapes found
// by id, and each shape's properties turned into an editable-document frame. The PowerPoint
// 97 import derives its manager from this class; nothing here knows the Word 97 reader.
//
// Nothing the records declare is trusted: every record must lie inside its container,
// containers nest at most kMaxContainerDepth deep, and every property's complex data must
// lie inside its table. A walk that meets a record claiming more than its container holds
// fails there; the shapes made before it stay.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ole/ms_draw_records.h"
#include "ole/ms_shape_property.h"

class CFennikImage;
class CFrame;
class CImageObject;
class SvStream;
struct tagBLIPCROPINFO;

// A shape's geometric text as the import reads it for a shape that is not WordArt.
struct CMSWordArtInfo {
    static constexpr int kFontNameUnits = 32;
    uint8_t m_bBold = 0;
    uint8_t m_bItalic = 0;
    uint8_t m_bShadow = 0;
    uint8_t m_bOther = 0;
    uint8_t m_nAlignment = 0;
    BArray<char16_t> m_text;
    int32_t m_nFontSize = 0;  // twips
    uint32_t m_nColor = 0;
    char16_t m_fontName[kFontNameUnits] = {};
};

class CMSShape {
public:
    CMSShape() = default;
    virtual ~CMSShape();
    CMSShape(const CMSShape&) = delete;
    CMSShape& operator=(const CMSShape&) = delete;

    bool isGroup() const { return (m_nFlags & kShapeGroup) != 0; }
    bool isChild() const { return (m_nFlags & kShapeChild) != 0; }
    bool isPatriarch() const { return (m_nFlags & kShapePatriarch) != 0; }
    // The shape with the id among this shape and its children, depth first; null.
    CMSShape* find(int32_t spid);

    int32_t m_nID = 0;
    uint32_t m_nFlags = 0;
    int16_t m_nType = -1;                        // the shape record's instance
    int32_t m_anchor[4] = {0, 0, 0, 0};          // child anchor: left, top, right, bottom
    CMSShapeProperty* m_pOPT = nullptr;          // owned
    CMSShapeProperty* m_pTertiaryOPT = nullptr;  // owned
    BArray<CMSShape*>* m_pChildren = nullptr;    // owned, with its shapes; groups only
    CMSWordArtInfo* m_pWordArt = nullptr;        // owned
    int32_t m_nClientAnchor = 0;
    int32_t m_nClientTextbox = 0;
    uint8_t m_bFlag1 = 0;
    uint8_t m_bDiagram = 0;  // set by the diagram conversion
};

// Where a frame's picture lies: what the import records in the image object so that the
// picture decodes when it is first drawn.
struct MSPictureSource {
    // The stream the pictures are read from: 1 "WordDocument", 2 "Data", 3 "Pictures".
    uint8_t streamKind = 0;
    // Pictures lie at the stream's current position (an inline picture) rather than at
    // their store entry's foDelay.
    uint8_t inPlace = 0;
};

class CMSDrawManager {
public:
    // How deep containers may nest; a deeper one fails its walk.
    static constexpr int kMaxContainerDepth = 64;
    // The document kind whose shapes without properties have no fill.
    static constexpr int32_t kKindNoDefaultFill = 11;

    CMSDrawManager() = default;
    virtual ~CMSDrawManager();
    CMSDrawManager(const CMSDrawManager&) = delete;
    CMSDrawManager& operator=(const CMSDrawManager&) = delete;

    // A document's drawing data as Word keeps it in its table stream: the drawing group
    // container, then each drawing container after its one-byte label (as many as the
    // group says it saved), and the selections. A record of any other type is entered: its
    // records are walked next. 1 when every record lies inside the data and every walk
    // succeeds; 0 at the first that does not (the shapes made before it stay).
    int readDrawingData(const uint8_t* data, uint32_t length);

    // Container walks (body, body length): 1 when the walk ends exactly at the length, 0 at
    // the first record that claims more than the container holds.
    int readmsofbtDggContainer(const uint8_t* data, uint32_t length);
    int readmsofbtBstoreContainer(const uint8_t* data, uint32_t length);
    virtual int readmsofbtDgContainer(const uint8_t* data, uint32_t length);
    virtual int readmsofbtSpgrContainer(const uint8_t* data, uint32_t length, CMSShape* parent);
    // The current shape, or null when a record passes the container or no shape was made.
    virtual CMSShape* readmsofbtSpContainer(const uint8_t* data, uint32_t length, CMSShape* parent);
    int readmsofbtSolverContainer(const uint8_t* data, uint32_t length);
    int readmsofbtSelection(const uint8_t* data, uint32_t length);

    void setFSP(const uint8_t* data, CMSShape* shape);
    void setFSP(SvStream* stream, CMSShape* shape);
    void setAnchorRect(const uint8_t* data);
    // The current shape's primary or tertiary table from `count` entries of the body.
    int setShapeProperty(const uint8_t* data, uint32_t length, uint32_t count);
    int setTertiaryOPT(const uint8_t* data, uint32_t length, uint32_t count);

    // The shape with the id among the drawing's and the stand-alone shapes and their
    // children (the first in their order when ids repeat); null when none has it (an anchor
    // that names no shape shows nothing). An index made after the walks keeps a lookup
    // logarithmic however many shapes the records make.
    CMSShape* findShape(int32_t spid);

    // The shape's properties given to the frame and its drawing object, shape object or
    // image object; `stream` holds the pictures. 1, or 0 when the frame has no object.
    int setDrawAttribute(CFrame* frame, CMSShape* shape, SvStream* stream);
    // The image object told where its picture lies (store entry, stream kind) and listed
    // in pictures().
    void setImageInfo(CImageObject* image, const CMSFBSE* entry, SvStream* stream);
    // The picture name, `length` bytes of UTF-16 at the current shape's running complex
    // offset, as the image's path.
    void setImageName(CImageObject* image, uint32_t length);

    // The store entry of a picture id (1-based; 0 the first, past the end the last); null
    // for an empty store.
    const CMSFBSE* pictureEntry(int32_t pictureId) const;
    // The picture id that names: held to 1 … the store's count; 0 for an empty store.
    int32_t pictureIdOf(int32_t pictureId) const;

    // The drawing group's values: maximum shape id, id clusters + 1, shapes and drawings
    // saved.
    uint32_t m_nSpidMax = 0;
    uint32_t m_nCidcl = 0;
    uint32_t m_nCspSaved = 0;
    uint32_t m_nCdgSaved = 0;
    // The id clusters: (drawing id, largest shape id) pairs.
    BArray<uint32_t> m_clusters;
    BArray<CMSFBSE> m_blips;
    BArray<CMSShape*>* m_pShapes = nullptr;       // owned, with its shapes
    BArray<CMSShape*>* m_pAloneShapes = nullptr;  // owned, with its shapes
    CMSShape* m_pCurShape = nullptr;
    int32_t m_nDocKind = 0;
    uint8_t m_bHasPicture = 0;
    int32_t m_nValue = -1;
    MSPictureSource m_pictureSource;
    // The image objects setImageInfo gave a picture, in that order, for the caller to
    // register in its document's picture list; not owned.
    BArray<CImageObject*> m_pictures;

protected:
    // The walk of a nested container at `depth`: false past kMaxContainerDepth.
    bool enter();
    void leave() { --m_nDepth; }
    // Holds a nested walk's depth for its duration.
    class NestedWalk {
    public:
        explicit NestedWalk(CMSDrawManager& manager) : manager_(manager), entered_(manager.enter()) {}
        ~NestedWalk()
        {
            if (entered_) {
                manager_.leave();
            }
        }
        NestedWalk(const NestedWalk&) = delete;
        NestedWalk& operator=(const NestedWalk&) = delete;
        bool entered() const { return entered_; }

    private:
        CMSDrawManager& manager_;
        bool entered_;
    };

private:
    struct IndexEntry {
        int32_t spid;
        CMSShape* shape;
    };

    CMSShape* newShape(const CMSRecordHeader& header, const uint8_t* body, CMSShape* parent);
    // The index of every shape by id, in walk order for equal ids; false when memory is short.
    bool makeIndex();

    int m_nDepth = 0;
    BArray<IndexEntry> m_index;
    bool m_bIndexStale = true;
};

// A picture cropped on reading (mode 1: decoded at the frame's size and cut by the edges).
struct tagBLIPCROPINFO {
    int32_t mode = 0;   // kCropWhileReading: a bitmap is decoded at the size and cut
    int32_t width = 0;  // twips
    int32_t height = 0;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

constexpr int32_t kCropWhileReading = 1;

// The picture record at the stream's position, of the store entry's type: a new TqMalloc
// block of the picture's bytes and its length in `*info`; null when the record is not a
// picture, passes the stream or its metafile header does not match. With a crop request
// in kCropWhileReading mode a bitmap comes decoded instead: a DIB of the request's size
// (twips) cut by its edges, and `*info` its size in bytes.
uint8_t* ReadImage(SvStream* stream, const CMSFBSE* entry, int32_t width, int32_t height, unsigned long* info,
                   char scaled, const tagBLIPCROPINFO* crop);
// The same picture wrapped in a new image (null when it cannot be read): the stream is
// sought to foDelay unless `positioned`.
CFennikImage* ImageRead(CImageObject* image, const CMSFBSE* entry, SvStream* stream, char positioned,
                        unsigned long* info, const tagBLIPCROPINFO* crop);
// The engine's picture kind of a store entry's picture type.
int PictureKindOfBlip(uint8_t btWin32);
