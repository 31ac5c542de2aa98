// The DrawingML writer's base: the tree and package it writes into, the document kind its
// element names follow, the graphic frame's drawing properties and the pictures it hands
// to the package. The shape writers build on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ebase/bstring.h"

class CTqXmlElement;
class CTqXmlPackage;
class CTqXmlWriter;

struct CTqDMLShapeLock {
    uint8_t noGrp = 0;
    uint8_t noChangeArrowheads = 0;
    uint8_t noRot = 0;
};

struct CTqDMLGraphicLock {
    CTqDMLShapeLock shapeLock;
    uint8_t flags[6] = {};
};

struct CTqDMLNonVisualGraphicFrameDrawPro {
    std::unique_ptr<CTqDMLGraphicLock> graphicLock;
};

// One picture saved as a file, and the part it becomes.
struct _DMLImgInfo {
    std::string partName;  // "word/media/image1.png"
    BString filePath;
};

struct CTqDMLMedia {
    std::vector<std::unique_ptr<_DMLImgInfo>> images;
};

class CTqDMLWriter {
public:
    enum DocumentKind : uint8_t {
        kNoKind = 0,
        kWordProcessing = 15,
        kSpreadsheet = 19,
        kPresentation = 20,
    };

    CTqDMLWriter() = default;

    void setXmlWriter(CTqXmlWriter* writer) { xmlWriter = writer; }
    void setPackage(CTqXmlPackage* package) { xmlPackage = package; }
    CTqXmlWriter* getXmlWriter() const { return xmlWriter; }
    CTqXmlPackage* getPackage() const { return xmlPackage; }

    // The graphic frame's drawing properties under parent with their locks; 1, or 0 when
    // nothing could be made (no parent, no writer, no kind).
    int writeNonVisualGraphicFrmDrawProperty(CTqXmlElement* parent, const CTqDMLNonVisualGraphicFrameDrawPro* pro);
    // Every picture with both a part name and a file registered in the package as a part;
    // the list is destroyed either way. 0 with no list, no package, or a picture the package
    // refused (it would be missing from the document).
    int writeMedia(CTqDMLMedia* media);

    uint8_t documentKind = kNoKind;
    uint8_t placeholderLayout = 0;
    int32_t placeholderId = -1;
    uint8_t graphicFrame = 0;
    uint8_t noDash = 0;

private:
    CTqXmlWriter* xmlWriter = nullptr;
    CTqXmlPackage* xmlPackage = nullptr;
};
