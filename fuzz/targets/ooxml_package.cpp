// The package reader: the bytes as an archive in memory, opened, every entry's part object
// made and every XML entry streamed, then the per-format readers' roads. A package that
// leaves a block of the engine's pool behind aborts.
#include <climits>
#include <cstring>

#include "harness.h"
#include "opc/fennik_package.h"
#include "opc/package_part_name.h"
#include "support/engine_pictures.h"

namespace {

class Quiet : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info*) override { return 1; }
};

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
    });
    return 0;
}
