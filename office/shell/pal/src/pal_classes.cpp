#include "pal/pal_classes.h"

#include "framework/palCClassFactory.h"
#include "pal/palCFont.h"
#include "pal/palCLanguageEx.h"

namespace {

common_IUnknown* MakeFont() { return new palCFont; }

common_IUnknown* LanguageObject()
{
    palCLanguageEx* language = palCLanguageEx::Instance();
    return language != nullptr ? static_cast<efILanguageEx*>(language) : nullptr;
}

}  // namespace

namespace pal {

void RegisterClasses()
{
    palCClassFactory::RegisterClass(palfont::kFontClassId, MakeFont);
    palCClassFactory::RegisterClass(kLanguageClassId, LanguageObject);
}

}  // namespace pal
