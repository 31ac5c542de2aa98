#pragma once

#include <array>
#include <memory>

#include "kwd/base/string.h"
#include "kwd/graphics/bitmap.h"
#include "shell/gostra_view_ids.h"

// The application's own bitmaps by id, loaded once from its resources, and the decoder of
// downloaded image files.
class GostraResourceRepository {
public:
    static GostraResourceRepository* Instance();
    static void RemoveInstance();
    virtual ~GostraResourceRepository();

    // Owned by the repository; null for an id outside 13000 to 13102 or a missing file.
    Kwd::Graphics::Bitmap* BitmapById(GostraBitmapId id);
    // The same through the instance; null without one.
    static Kwd::Graphics::Bitmap* SharedBitmap(GostraBitmapId id);
    // A new bitmap, the caller's; a file that does not decode is deleted (a damaged
    // download is not kept).
    Kwd::Graphics::Bitmap* CreateBitmapN(const Kwd::Base::String& path);
    // The resource file name of a bitmap id ("" outside the range).
    static const char* FileName(GostraBitmapId id);

private:
    GostraResourceRepository() = default;
    std::array<std::unique_ptr<Kwd::Graphics::Bitmap>, GOSTRA_BITMAP_COUNT> cache_;
};
