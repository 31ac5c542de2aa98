#include "wordproc/app_static.h"

void CAppStatic::reset() { *this = CAppStatic(); }

CAppStatic* g_pAppStatic = nullptr;

CAppStatic& AppStatic()
{
    static CAppStatic statics;
    return g_pAppStatic != nullptr ? *g_pAppStatic : statics;
}
