// The package reader: the bytes as an archive in memory, opened, every entry's part object
// made and every XML entry streamed, then the per-format readers' roads and the pictures and
// media links of the document part's first relationships. A package that leaves a block of
// the engine's pool behind aborts.
#include <climits>
#include <cstdio>
#include <cstring>

#include "harness.h"
#include "ooxml/package_pictures.h"
#include "rt/mem_pool.h"
#include "opc/fennik_package.h"
#include "opc/package_part_name.h"
#include "support/engine_pictures.h"

namespace {

class Quiet : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info*) override { return 1; }
};

// Each of rId1 to rId8 as a picture (plain, cropped, through a loader with its saved copy)
// and as a medium link.
void ReadPictures(FennikPackage& package)
{
    FennikPackagePictures pictures(&package);
    const char* part = "word/document.xml";
    for (int i = 1; i <= 8; ++i) {
        char id[8];
        std::snprintf(id, sizeof(id), "rId%d", i);
        uint32_t colour = 0xFFFFFFFF;
        TqFree(pictures.ReadImage(nullptr, part, id, &colour, 0, 0, 0, 0));
        TqFree(pictures.ReadImage(nullptr, part, id, &colour, 0.25, -0.5, 0.25, 0.1));
        CImageLoader_officex* loader = pictures.GetImageLoader(part, id, 0.1, 0, 0, 0.1);
        int32_t word = -1;
        int32_t ok = 0;
        TqFree(loader->LoadDisplayImage(nullptr, word, ok, 1));
        int32_t bytes = 0;
        TqFree(loader->LoadRawImage(bytes, 0));
        pictures.ReadLinkPath(part, id, i % 2 == 0);
    }
}

}  // namespace

int FuzzOoxmlPackage(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    fuzz_pictures::ExpectNothingLeft([&] {
        FennikPackage package;
        if (package.InitEmbedPackageByMem(data, static_cast<int>(size)) == 0) {
            return;
        }
        Quiet quiet;
        const tagCallbackParam param = {&quiet, 0, 0};
        for (int i = 0; i < package.entryCount() && i < 256; ++i) {
            package.takePart(PackagingURIHelper::createPartName(BString::fromLatin1(package.entryName(i))));
            package.ReadOnePart(&param, package.entryName(i));
        }
        package.ReadDocument_DOCX(&param, false);
        package.ReadStyle_DOCX(&param);
        package.ReadMasterCount();
        package.ReadLayoutCount(0);
        char name[64] = {};
        package.ReadLayout_PPTX(&param, "rId1", name, sizeof(name));
        package.FindSlideMasterID_PPTX("rId1");
        package.ReadStyle_XLSX(&param);
        int chartSheet = 0;
        package.ReadPage_XLSX(&param, "rId1", &chartSheet);
        package.ReadChart_XLSX(&param, "rId1", "rId1", false);
        ReadPictures(package);
    });
    return 0;
}
