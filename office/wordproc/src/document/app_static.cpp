#include "wordproc/app_static.h"

void CAppStatic::reset() { *this = CAppStatic(); }

CAppStatic& AppStatic()
{
    static CAppStatic statics;
    return statics;
}
