// One shape of a PowerPoint 97 drawing as the slide editor's reader reads it and as the
// writer builds it: its anchor, its text with the text's formats, its placeholder, and for a
// table the row layout; and the two small records the reader keeps beside the shapes, a
// master or slide as read (`CPPSlide`) and one font of the font collection
// (`CFontEntityAtom`). Records are read field by field from a record body and never past it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ebase/bgarray.h"
#include "ebase/bgvector.h"
#include "ebase/brect.h"
#include "ole/ms_draw_manager.h"
#include "ppt/ppt97_atoms.h"
#include "ppt/ppt97_text_ext.h"
#include "ppt/ppt97_text_ruler_atom.h"
#include "ppt/ppt97_text_runs.h"

class CBTable;
class CBullet;
class CLine;
class CLineList;
class CPPTableProperty;

// Record types of a shape's client records that the shape reads.
enum PPTShapeRecordType : uint16_t {
    kPPTShapeOutlineTextRefAtom = 3998,
    kPPTShapeTextHeaderAtom = 3999,
    kPPTShapeTextCharsAtom = 4000,
    kPPTShapeStyleTextPropAtom = 4001,
    kPPTShapeTextRulerAtom = 4006,
    kPPTShapeTextBytesAtom = 4008,
    kPPTShapeSlideNumberField = 4056,
    kPPTShapePlaceholderAtom = 3011,
};

// The placeholder atom of a shape's client data: 8 bytes.
struct CPPPlaceholderAtom {
    static constexpr uint32_t kSize = 8;
    static constexpr uint8_t kUnset = 255;
    uint32_t m_nPosition = 0;
    uint8_t m_nId = kUnset;
    uint8_t m_nSize = 0;
    uint16_t m_nUnused = 0;
};

class CPPShape : public CMSShape {
public:
    // The character a line-break link becomes in the text atoms.
    static constexpr char16_t kParagraphEnd = 13;
    // The character that counts as a line of its own when the soft-break flag is set.
    static constexpr char16_t kSoftBreak = 11;
    static constexpr uint8_t kNoSpecialAtom = 255;
    // The two anchor forms: four i16 or four i32.
    static constexpr uint32_t kSmallAnchor = 8;
    static constexpr uint32_t kLargeAnchor = 16;

    CPPShape() = default;
    ~CPPShape() override;
    CPPShape(const CPPShape&) = delete;
    CPPShape& operator=(const CPPShape&) = delete;

    // Reading. An anchor of 8 bytes (four i16) or 16 (four i32), converted to twips: the
    // client anchor as top, left, right, bottom, the child anchor as left, top, right,
    // bottom. False (the rectangle unchanged) for any other length.
    bool readClientAnchor(const uint8_t* data, uint32_t length);
    bool readChildAnchor(const uint8_t* data, uint32_t length);
    // The records of a client text box body: text type, text, runs, ruler, the slide
    // number field; an outline text reference's records in a row. 1, or 0 when a record
    // passes the body (what was read before it stays).
    int readClientTextBox(const uint8_t* data, uint32_t length);
    int readOutlineTextBox(const uint8_t* data, uint32_t length);
    int readTextRulerAtom(const uint8_t* data, uint32_t length);
    // The placeholder atom; true when `length` is 8.
    bool readPlaceholerAtom(const uint8_t* data, uint32_t length);
    // The children of a group fitted to its rectangle (tables moved, others scaled),
    // child groups in turn.
    void resizeObjs();

    // Writing: runs appended to the atoms to write, each atom made on first use.
    void AddParaFormat(std::unique_ptr<CPPTParaFormat> run);
    void AddCharFormat(std::unique_ptr<CPPTCharFormat> run);
    void AddTextSpecInfo(std::unique_ptr<CPPTSIRun> run);
    // The extended entry of a line's bullet; 0 when the bullet gives none.
    int AddExtStyleTextProp(CLine* line, CBullet* bullet, char first);

    // Atom bodies in new TqMalloc blocks the caller frees, with their lengths; null (length
    // 0) when there is nothing to write or memory is short.
    uint8_t* createStyleTextPropAtom(unsigned& length);
    uint8_t* createTextSpecInfoAtom(unsigned& length);
    uint8_t* createStyleTextProp9Atom(unsigned& length);
    uint8_t* createTextRulerAtom(unsigned& length);
    uint8_t* createNumberInfo(unsigned& length);

    // The text of `count` lines of a line list as the shape's text: 8-bit or UTF-16
    // characters, each paragraph end written as 13. 1, or 0 when memory is short (the
    // text then empty). `createTextCode` takes UTF-16 when the 16-bit flag is set, and
    // also for a text with a character beyond Latin-1, which 8 bits cannot hold.
    int createTextBytesAtom(CLineList* lines, int count);
    int createTextCharsAtom(CLineList* lines, int count);
    int createTextCode(CLineList* lines, int count);
    // The shape's own text buffer and its length in bytes; the shape keeps it.
    const uint8_t* getTextData(unsigned& length) const;
    // The text buffer handed to the caller (who frees it with TqFree); the shape's is empty.
    uint8_t* releaseTextData(unsigned& length);
    // The text as read or written: its characters, 8-bit bytes widened.
    std::u16string textCharacters() const;
    uint32_t textCharacterCount() const;

    // Children (groups, tables), owned.
    BVector<CPPShape>* children() const { return m_pChildList; }
    // The child appended, the list made on first use; false when memory is short (the
    // child is then freed).
    bool addChild(CPPShape* child);

    // Rectangle: twips once read; master units when the converter builds the shape.
    BRect m_rect;
    int16_t m_nRotation = 0;
    int32_t m_adjust[3] = {0, 0, 0};
    BVector<CPPShape>* m_pChildList = nullptr;  // owned, with its shapes

    int32_t m_nTextCount = 0;
    uint32_t m_nTextLength = 0;   // bytes
    uint8_t* m_pText = nullptr;   // owned (TqMalloc)
    BArray<uint8_t> m_styleRuns;  // the style text property atom's body as read
    int32_t m_nTextType = 0;
    uint8_t m_bHasPicture = 0;
    uint8_t m_bConnector = 0;
    uint8_t m_bSpare = 0;
    uint8_t m_bSoftBreak = 0;
    // Set for UTF-16 text (a text chars atom), clear for 8-bit (a text bytes atom).
    uint8_t m_b16BitText = 1;
    uint8_t m_bTable = 0;
    std::unique_ptr<CPPPlaceholderAtom> m_pPlaceholder;
    std::unique_ptr<CPPTextRulerAtom> m_pRuler;                      // as read
    std::unique_ptr<CPPTStyleTextPropAtom> m_pStyleTextProp;         // to write
    std::unique_ptr<CPPTStyleTextProp9AtomArray> m_pStyleTextProp9;  // to write
    std::unique_ptr<CPPTextRulerAtom> m_pRulerToWrite;
    uint8_t m_bField = 0;
    int32_t m_nPlaceholderPos = -1;  // written as the placeholder atom's position
    int32_t m_nExtFormatIndex = -1;  // written into every character run added when >= 0

    // What the converter records for the record builder.
    int32_t m_nPlaceholderType = 0;
    int32_t m_nPlaceholderIndex = -1;  // in the page's placeholder list
    uint8_t m_bHasText = 0;
    uint8_t m_bHasClientData = 0;
    uint8_t m_bNumberingExt = 0;
    uint8_t m_nSpecialAtomType = kNoSpecialAtom;
    // The index an outline text reference atom names in the slide list's texts; -1 none.
    int32_t m_nOutlineTextRef = -1;

private:
    // The text header, text and run atoms of a text box.
    int readTextRecord(const CMSRecordHeader& header, const uint8_t* body);
    void setTextBytes(const uint8_t* data, uint32_t length, bool unicode);
    int storeText(const std::u16string& text, bool unicode);
    CPPTStyleTextPropAtom* styleTextProp();
};

// A shape carrying a table: its rows (the row heights of the table property, master
// units; `CPPTableProperty`, shared with the viewer's reader) and its property word.
class CPPTableShape : public CPPShape {
public:
    static constexpr uint16_t kTablePropertyId = 927;
    static constexpr uint16_t kRowPropertyId = 928;

    CPPTableShape() = default;
    ~CPPTableShape() override;

    // The rows from the table's cells: the first cell's top, then every distinct cell
    // bottom, ascending. 1, or 0 for a null or empty table or short memory.
    int createTableInfo(CBTable* table);
    // The property table (927 and 928) in a new TqMalloc block the caller frees, its length
    // and its property count; null without rows or on short memory.
    uint8_t* createTableProperty(unsigned& length, unsigned& instance);

    std::unique_ptr<CPPTableProperty> m_pTableProperty;
    uint32_t m_nTableProperty = 1;
};

// A master or slide as read: its slide atom and colour scheme.
class CPPSlide {
public:
    static constexpr int kColors = 8;
    CPPSlideAtom m_atom;
    uint32_t m_colors[kColors] = {};
};

// One font of the font collection (FontEntityAtom, 68 bytes).
class CFontEntityAtom {
public:
    static constexpr uint32_t kSize = 68;
    static constexpr int kFaceUnits = 32;

    CFontEntityAtom() = default;
    virtual ~CFontEntityAtom();

    // The body at `data` of `length` bytes: 68, or 0 when shorter (the font unchanged).
    uint32_t setData(const uint8_t* data, uint32_t length);
    // The 68 body bytes.
    void getData(uint8_t out[kSize]) const;
    // The face name, 0-terminated within its 32 units.
    const uint16_t* faceName() const { return m_faceName; }
    // The face's units before its terminator (at most 31: the last unit always ends it).
    uint32_t faceLength() const;
    // The face set from a 0-terminated name, cut to 31 units.
    void setFaceName(const uint16_t* face);

    uint16_t m_faceName[kFaceUnits] = {};
    uint8_t m_nCharSet = 0;
    uint8_t m_nFlags = 0;
    uint8_t m_nType = 0;
    uint8_t m_nPitchAndFamily = 0;
};
