#include "support/xml_part.h"

#include "model/kdw_stream.h"
#include "opc/xml_glue.h"

namespace fuzz_xml {

void ReadPart(const uint8_t* data, size_t size, TqCallbackBase* root)
{
    TQ_XML_Parser_User_Data parse;
    Initialize_XmlParser(&parse);
    KDWMemStream stream(reinterpret_cast<char*>(const_cast<uint8_t*>(data)), static_cast<uint32_t>(size));
    const tagCallbackParam param = {root, 0, 0};
    ParseXMLInfo(&stream, &param, &parse);
    Finalize_XmlParser(&parse);
}

}  // namespace fuzz_xml
