#include "content/web2mobile_content.h"

namespace Vexel {

char ContentTypeLetter(int typeId)
{
    static constexpr char kLetters[] = {'U', 'I', 'T', 'V', 'M', 'P'};
    if (typeId < CONTENT_TYPE_URL || typeId > CONTENT_TYPE_PHONE_NUMBER) {
        return 0;
    }
    return kLetters[typeId - CONTENT_TYPE_URL];
}

}  // namespace Vexel
