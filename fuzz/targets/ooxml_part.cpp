// The XML glue: the bytes as one part, streamed into importers that hand children on,
// skip subtrees and ask for ends as the element names tell them. A parse that leaves a
// block of the engine's pool behind aborts.
#include <climits>
#include <cstring>

#include "harness.h"
#include "model/kdw_stream.h"
#include "opc/xml_glue.h"
#include "support/engine_pictures.h"

namespace {

// Skips elements whose name starts with 's', asks for the end of those with 'e', and hands
// the children of those with 'h' to its partner.
class Steering : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override
    {
        const char c = info->element->name[0];
        info->flags |= c == 's' ? kTqXmlSkip : c == 'e' ? kTqXmlWantEnd : 0;
        if (c == 'h' && partner != nullptr) {
            info->handler = partner;
        }
        for (const char** a = info->element->attributes; a != nullptr && *a != nullptr; a += 2) {
            seen += std::strlen(a[1]);
        }
        return 1;
    }
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override
    {
        seen += std::strlen(info->element->text);
        return 1;
    }
    Steering* partner = nullptr;
    size_t seen = 0;
};

}  // namespace

int FuzzOoxmlPart(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    fuzz_pictures::ExpectNothingLeft([&] {
        Steering first;
        Steering second;
        first.partner = &second;
        second.partner = &first;
        TQ_XML_Parser_User_Data parse;
        Initialize_XmlParser(&parse);
        KDWMemStream stream(reinterpret_cast<char*>(const_cast<uint8_t*>(data)), static_cast<uint32_t>(size));
        const tagCallbackParam param = {&first, 0, 0};
        ParseXMLInfo(&stream, &param, &parse);
        Finalize_XmlParser(&parse);
    });
    return 0;
}
