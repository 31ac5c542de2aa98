// CDocxFootEndNote: the receiver of one note's content while a notes part is read; it
// hands each paragraph to the converter as the body's are.
#pragma once

#include "opc/xml_glue.h"

class CDocxConv;

class CDocxFootEndNote : public TqCallbackBase {
public:
    explicit CDocxFootEndNote(CDocxConv* converter) : conv(converter) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;

    CDocxConv* conv;
};
