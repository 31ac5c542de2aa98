#include "wordproc/util.h"

char* CUtil::StrLwr(char* text)
{
    if (text == nullptr) {
        return nullptr;
    }
    for (unsigned char* c = reinterpret_cast<unsigned char*>(text); *c != '\0'; ++c) {
        if (*c > 127) {
            if (c[1] == '\0') {
                break;
            }
            ++c;
        } else if (*c >= 'A' && *c <= 'Z') {
            *c = static_cast<unsigned char>(*c - 'A' + 'a');
        }
    }
    return text;
}
