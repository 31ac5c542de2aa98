#include "pptx_fixture.h"

#include <gtest/gtest.h>

#include "ebase/TqCeZip.h"

namespace pptx_testing {

std::string PptxTest::WritePackage(const std::string& name, const std::vector<Part>& parts)
{
    const std::string path = scratch.path() + "/" + name;
    TqZipArchive* zip = TqZipCreate(path.c_str(), nullptr);
    EXPECT_NE(zip, nullptr);
    for (const Part& part : parts) {
        TqZipAddMemory(zip, part.first.c_str(), part.second.data(), static_cast<int>(part.second.size()));
    }
    EXPECT_EQ(TqZipClose(zip), 0);
    return path;
}

}  // namespace pptx_testing
