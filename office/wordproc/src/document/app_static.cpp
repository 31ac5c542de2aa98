#include "wordproc/app_static.h"

#include <new>

void CAppStatic::reset() { *this = CAppStatic(); }

CFindReplace* CAppStatic::getFindReplace()
{
    if (findReplace == nullptr) {
        findReplace.reset(new (std::nothrow) CFindReplace());
    }
    return findReplace.get();
}

CAppStatic* g_pAppStatic = nullptr;

CAppStatic& AppStatic()
{
    static CAppStatic statics;
    return g_pAppStatic != nullptr ? *g_pAppStatic : statics;
}
