#pragma once

#include "kwd/base/string.h"
#include "kwd/graphics/bitmap.h"

namespace Kwd::App {

// The application's resources under /Res: strings by IDS_ id in the device's locale
// (/Res/strings/<locale>.xml, then /Res/strings/default.xml), images by file name
// (/Res/Image_480x800/<name>) and form layouts by IDF_ id (/Res/layouts/<id>.xml).
//
//   <strings><string id="IDS_HELLO">Hello</string></strings>
//   <form id="IDF_MAIN" style="12290" title="IDS_TITLE">
//     <control type="Button" id="IDC_OK" x="10" y="10" width="200" height="80" text="IDS_OK"/>
//   </form>
class AppResource : public Base::Object {
public:
    // The application's resources (one for the process).
    static AppResource* GetInstance();

    // E_KEY_NOT_FOUND for an id in no strings file of the locale.
    result GetString(const Base::String& resourceId, Base::String& text) const;
    // Decoded in `pixelFormat` (ARGB8888 by default); null with the decoder's result when the
    // image is missing or not readable.
    Graphics::Bitmap* GetBitmapN(const Base::String& imageFileName, Graphics::BitmapPixelFormat pixelFormat =
                                                                        Graphics::BITMAP_PIXEL_FORMAT_ARGB8888) const;

private:
    AppResource() = default;
};

}  // namespace Kwd::App
