#pragma once

#include <map>
#include <memory>
#include <string>

#include "kwd/base/string.h"
#include "kwd/graphics/bitmap.h"
#include "kwd/graphics/font.h"
#include "kwd/result.h"

namespace Marlo::Util {

// The text of a string resource; empty when the id is unknown.
Kwd::Base::String GetStringRes(const Kwd::Base::String& id);
void GetStringRes(const Kwd::Base::String& id, Kwd::Base::String& out);
// An image of the application's resources, the caller's to delete; null when it cannot be read.
Kwd::Graphics::Bitmap* LoadBitmapN(const Kwd::Base::String& name);
// Deletes every normal file below `folder`, sub-folders included; hidden, read-only and
// system files stay. The first failure is the result, after the rest were tried.
Kwd::result DeleteAllFiles(const Kwd::Base::String& folder);
// Shortens `text` with "..." so that it fits `width` pixels in `font` (unchanged when it fits).
void EllipsisedString(const Kwd::Graphics::Font* font, int width, Kwd::Base::String& text, int unused = 0);

// Resource bitmaps decoded once and kept for the life of the application.
class CSmartImageResource {
public:
    static CSmartImageResource* GetInstance();
    // The cached bitmap (the cache's: never deleted by the caller); null when missing.
    const Kwd::Graphics::Bitmap* GetResource(const Kwd::Base::String& name);
    // A new bitmap the caller deletes.
    Kwd::Graphics::Bitmap* GetResourceN(const Kwd::Base::String& name);
    // A new bitmap of `size`, the resource stretched over it as a nine-patch picture.
    Kwd::Graphics::Bitmap* GetNinePatchedBitmapN(const Kwd::Base::String& name, const Kwd::Graphics::Dimension& size);
    void Clear() { cache_.clear(); }

private:
    CSmartImageResource() = default;
    std::map<std::string, std::unique_ptr<Kwd::Graphics::Bitmap>> cache_;
};

}  // namespace Marlo::Util

namespace Marlo::Helper {

class CMessageBoxHelper {
public:
    // A modal box with an empty title, `text` and no buttons that closes after `timeout` ms;
    // its modal result.
    static int OpenMsgBox(const Kwd::Base::String& text, unsigned long timeout);
};

}  // namespace Marlo::Helper
