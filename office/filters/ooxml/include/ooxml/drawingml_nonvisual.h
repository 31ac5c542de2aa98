// The non-visual block of a DrawingML shape (`nvSpPr`, `nvPicPr`, `nvGraphicFramePr`,
// `nvGrpSpPr`): id, name, description, hidden flag and click hyperlink, the text-box flag,
// and the application properties with the placeholder and the linked media.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "opc/xml_glue.h"

class FennikPackage;

// FennikOfficeXPlaceHolderType: the names of the standard in alphabetical order; 0 another.
enum FennikOfficeXPlaceHolderType : uint8_t {
    kPlaceHolderOther = 0,
    kPlaceHolderBody = 1,
    kPlaceHolderChart = 2,
    kPlaceHolderClipArt = 3,
    kPlaceHolderCtrTitle = 4,
    kPlaceHolderDgm = 5,
    kPlaceHolderDt = 6,
    kPlaceHolderFtr = 7,
    kPlaceHolderHdr = 8,
    kPlaceHolderMedia = 9,
    kPlaceHolderObj = 10,
    kPlaceHolderPic = 11,
    kPlaceHolderSldImg = 12,
    kPlaceHolderSldNum = 13,
    kPlaceHolderSubTitle = 14,
    kPlaceHolderTbl = 15,
    kPlaceHolderTitle = 16,
};

// FennikOfficeXPlaceHolderSize
enum FennikOfficeXPlaceHolderSize : uint8_t {
    kPlaceHolderSizeNone = 0,
    kPlaceHolderSizeFull = 1,
    kPlaceHolderSizeHalf = 2,
    kPlaceHolderSizeQuarter = 3,
};

uint8_t FennikOfficeXGetHolderType(const char* name);

class BCOfficeXPlaceholderShape : public TqCallbackBase {
public:
    explicit BCOfficeXPlaceholderShape(FennikPackage* p) : package(p) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    void ReadAttributes(TQ_XML_Parser_Callback_Info* info);

    FennikPackage* package;
    uint8_t hasCustomPrompt = 0;
    int32_t index = -1;
    uint8_t orientation = 0;  // 0 horizontal, 1 vertical
    uint8_t size = kPlaceHolderSizeNone;
    uint8_t type = kPlaceHolderBody;
};

class BCOfficeXNonVisualDrawingProperties : public TqCallbackBase {
public:
    explicit BCOfficeXNonVisualDrawingProperties(FennikPackage* p) : package(p) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    FennikPackage* package;
    uint8_t hidden = 0;
    int32_t id = 0;
    std::string name;
    std::string description;
    // The click hyperlink, made by the hyperlink reader of the text runs; none until it is
    // installed (the `hlinkClick` element is then passed over).
    std::unique_ptr<TqCallbackBase> hlinkClick;
};

class BCOfficeXNonVisualDrawingShapeProperties : public TqCallbackBase {
public:
    explicit BCOfficeXNonVisualDrawingShapeProperties(FennikPackage* p) : package(p) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    FennikPackage* package;
    uint8_t textBox = 0;
};

// The picture's and the frame's drawing properties: every child accepted, none read.
class BCOfficeXNonVisualAcceptingRecord : public TqCallbackBase {
public:
    explicit BCOfficeXNonVisualAcceptingRecord(FennikPackage* p) : package(p) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info*) override { return 1; }
    FennikPackage* package;
};

class BCOfficeXNonVisualPictureDrawingProperties : public BCOfficeXNonVisualAcceptingRecord {
public:
    using BCOfficeXNonVisualAcceptingRecord::BCOfficeXNonVisualAcceptingRecord;
};

class BCOfficeXNonVisualGraphicFrameDrawingProperties : public BCOfficeXNonVisualAcceptingRecord {
public:
    using BCOfficeXNonVisualAcceptingRecord::BCOfficeXNonVisualAcceptingRecord;
};

class BCOfficeXNonVisualProperties : public TqCallbackBase {
public:
    enum Media : uint8_t { kNoMedia = 0, kAudio = 1, kQuickTime = 2, kVideo = 3 };

    explicit BCOfficeXNonVisualProperties(FennikPackage* p) : package(p) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    FennikPackage* package;
    // The links as their relationship ids: the package's link reader names their targets,
    // which are never opened while a drawing is read or drawn.
    std::string audioLink;
    std::unique_ptr<BCOfficeXPlaceholderShape> placeholder;
    std::string quickTimeLink;
    std::string videoLink;
    uint8_t mediaKind = kNoMedia;
    uint8_t isPhoto = 0;
    uint8_t userDrawn = 0;
};

// What the three blocks share: the drawing properties of `cNvPr` and the application
// properties of `nvPr`; the block's own record is read by `ReadOwnRecord`.
class BCOfficeXNonVisualBlock : public TqCallbackBase {
public:
    explicit BCOfficeXNonVisualBlock(FennikPackage* p) : package(p) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    FennikPackage* package;
    std::unique_ptr<BCOfficeXNonVisualDrawingProperties> drawingProperties;
    std::unique_ptr<BCOfficeXNonVisualProperties> applicationProperties;

protected:
    // True when the element is the block's own record, read and made the handler.
    virtual bool ReadOwnRecord(TQ_XML_Parser_Callback_Info* info) = 0;
    // Whether `cNvPr` gives a description here.
    virtual bool ReadsDescription() const { return false; }
};

class BCOfficeXNonVisualShapeProperties : public BCOfficeXNonVisualBlock {
public:
    using BCOfficeXNonVisualBlock::BCOfficeXNonVisualBlock;
    std::unique_ptr<BCOfficeXNonVisualDrawingShapeProperties> shapeDrawingProperties;

protected:
    bool ReadOwnRecord(TQ_XML_Parser_Callback_Info* info) override;
};

class BCOfficeXNonVisualPictureProperties : public BCOfficeXNonVisualBlock {
public:
    using BCOfficeXNonVisualBlock::BCOfficeXNonVisualBlock;
    std::unique_ptr<BCOfficeXNonVisualPictureDrawingProperties> pictureDrawingProperties;

protected:
    bool ReadOwnRecord(TQ_XML_Parser_Callback_Info* info) override;
    bool ReadsDescription() const override { return true; }
};

class BCOfficeXNonVisualGraphicFrameProperties : public BCOfficeXNonVisualBlock {
public:
    using BCOfficeXNonVisualBlock::BCOfficeXNonVisualBlock;
    std::unique_ptr<BCOfficeXNonVisualGraphicFrameDrawingProperties> frameDrawingProperties;

protected:
    bool ReadOwnRecord(TQ_XML_Parser_Callback_Info* info) override;
};
