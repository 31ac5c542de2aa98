// The readers of the source package's parts for the re-writer: each parses one part of the
// opened package and writes, element by element, the part it becomes.
#pragma once

#include <cstdint>

#include "opc/xml_glue.h"

class CPage;
class CTqXmlElement;
class CTqXmlPackage;
class CTqXmlWriter;
class CXmlRelItemArray;

// g198: what the re-writer over the source package calls of the part reader.
class CPPTXLoader : public TqCallbackBase {
public:
    CPPTXLoader();
    ~CPPTXLoader() override;

    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;

    // The callback record, the writer of the output part and the page re-emitted (none for
    // the presentation part).
    void setData(tagCallbackParam* param, CTqXmlWriter* writer, CPage* page);
    // The output part's relationship list: the presentation's, which its id lists are
    // rebuilt from, or the re-emitted slide's.
    void setRelationList(CXmlRelItemArray* list);
    CXmlRelItemArray* relationList() const;
    // Where the pictures of regenerated shapes are written.
    void setPackage(CTqXmlPackage* output);
    // The part is a notes slide.
    void setNotesMode(bool on);
    // After the parse: the largest shape id read, and the output's "p:spTree" (null for none).
    int32_t largestShapeId() const;
    CTqXmlElement* shapeTree() const;
};
// end g198
