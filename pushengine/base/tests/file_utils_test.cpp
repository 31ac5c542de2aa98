// MIME types by extension and back.
#include <gtest/gtest.h>

#include "yx/base/file_utils.h"

namespace {

std::u16string utf16OrNull(const YxString& s) { return s.isNull() ? u"<null>" : std::u16string(s.c_str(), s.length()); }

}  // namespace

TEST(FileUtils, TypesByExtensionIgnoringCaseAndExtensionsByExactType)
{
    const struct {
        const char16_t* extension;
        const char16_t* type;
    } byExtension[] = {
        {u"JPG", u"image/jpeg"}, {u"jpeg", u"image/jpeg"}, {u"Html", u"text/html"}, {u"mjpg", u"video/x-motion-jpeg"},
        {u"jpg.", u"<null>"},    {u"", u"<null>"},         {u"exe", u"<null>"},
    };
    for (const auto& c : byExtension)
        EXPECT_EQ(utf16OrNull(YxFileUtils::fileTypeFromExtension(YxString(c.extension))), c.type);
    EXPECT_EQ(utf16OrNull(YxFileUtils::fileTypeFromExtension(YxString(YxObject()))), u"<null>");

    const struct {
        const char16_t* type;
        const char16_t* extension;
    } byType[] = {
        {u"text/plain", u"txt"}, {u"text/html", u"html"},    {u"image/jpeg", u"jpg"},      {u"image/tiff", u"tif"},
        {u"video/mpeg", u"mpg"}, {u"TEXT/PLAIN", u"<null>"}, {u"application/zip", u"zip"},
    };
    for (const auto& c : byType)
        EXPECT_EQ(utf16OrNull(YxFileUtils::fileExtensionFromType(YxString(c.type))), c.extension);
}
