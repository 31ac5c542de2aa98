#include "pal/pal_classes.h"

#include "framework/palCClassFactory.h"
#include "pal/palCApplet.h"
#include "framework/palCShell.h"
#include "pal/palCDC.h"
#include "pal/palCFont.h"
#include "pal/palCImage.h"
#include "pal/palCLanguageEx.h"
#include "pal/palCMemFrameBuffer.h"
#include "pal/palCNetworkManager.h"
#include "pal/palCScrollBar.h"
#include "pal/palCSocket.h"
#include "pal/palCSkinManager.h"
#include "pal/palCSound.h"
#include "pal/palCWindow.h"

namespace {

common_IUnknown* MakeFont() { return new palCFont; }
common_IUnknown* MakeApplet() { return new palCApplet; }
common_IUnknown* MakeWindow() { return new palCWindow; }
common_IUnknown* MakeVerticalBar() { return static_cast<efIWindow*>(new palCScrollBar(kScrollBarVertical)); }
common_IUnknown* MakeHorizontalBar() { return static_cast<efIWindow*>(new palCScrollBar(kScrollBarHorizontal)); }
common_IUnknown* MakeDrawingContext() { return static_cast<efIDC*>(palCDC::FromPool()); }
palIPooledDC* MakePooledDC() { return new palCDC; }
common_IUnknown* MakeMemFrameBuffer() { return new palCMemFrameBuffer; }
common_IUnknown* MakeImage() { return new palCImage; }

common_IUnknown* LanguageObject()
{
    palCLanguageEx* language = palCLanguageEx::Instance();
    return language != nullptr ? static_cast<efILanguageEx*>(language) : nullptr;
}

common_IUnknown* MakeSound() { return new palCSound; }

common_IUnknown* Media()
{
    palCMedia* media = palCMedia::Instance();
    return media != nullptr ? static_cast<efIMediaObject*>(media) : nullptr;
}

common_IUnknown* SkinManager()
{
    palCSkinManager* skins = palCSkinManager::Instance();
    return skins != nullptr ? static_cast<efISkinManager*>(skins) : nullptr;
}

common_IUnknown* NetworkManager()
{
    palCNetworkManager* manager = palCNetworkManager::Instance();
    return manager != nullptr ? static_cast<efINetManager*>(manager) : nullptr;
}

common_IUnknown* MakeSocket() { return static_cast<efISocket*>(new palCSocket); }

}  // namespace

namespace pal {

void RegisterClasses()
{
    palCClassFactory::RegisterClass(palfont::kFontClassId, MakeFont);
    palCClassFactory::RegisterClass(kLanguageClassId, LanguageObject);
    palCClassFactory::RegisterClass(palCApplet::kClassId, MakeApplet);
    palCClassFactory::RegisterClass(palwin::kWindowClassId, MakeWindow);
    palCClassFactory::RegisterClass(palbar::kVerticalClassId, MakeVerticalBar);
    palCClassFactory::RegisterClass(palbar::kHorizontalClassId, MakeHorizontalBar);
    palCShell::SetDCMaker(MakePooledDC);
    palCClassFactory::RegisterClass(palCDC::kClassId, MakeDrawingContext);
    palCClassFactory::RegisterClass(palCMemFrameBuffer::kClassId, MakeMemFrameBuffer);
    palCClassFactory::RegisterClass(palCImage::kClassId, MakeImage);
    palCClassFactory::RegisterClass(palCSkinManager::kClassId, SkinManager);
    palCClassFactory::RegisterClass(palCSound::kClassId, MakeSound);
    palCClassFactory::RegisterClass(palCMedia::kClassId, Media);
    palCClassFactory::RegisterClass(palCNetworkManager::kClassId, NetworkManager);
    palCClassFactory::RegisterClass(palCSocket::kClassId, MakeSocket);
}

}  // namespace pal
