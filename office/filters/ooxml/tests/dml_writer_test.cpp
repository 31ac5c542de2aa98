// The DrawingML writer's base: the graphic frame's drawing properties by document kind and
// the pictures handed to the package.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "ebase/tq_paths.h"
#include "fonts/bdatastream.h"
#include "ooxml/dml_writer.h"
#include "ooxml/xml_package.h"
#include "ooxml_fixture.h"
#include "opc/xml_writer.h"
#include "scratch_folder.h"

namespace {

using ooxml_testing::OoxmlTest;

// What the writer makes under a root "r" for `kind`, or "" when it made nothing.
std::string GraphicFrameProperties(uint8_t kind)
{
    BDataStream stream;
    CTqXmlWriter writer;
    writer.setDataStream(&stream);
    CTqXmlElement* root = writer.createElement("r", 1, 0);
    CTqDMLWriter dml;
    dml.setXmlWriter(&writer);
    dml.documentKind = kind;
    CTqDMLNonVisualGraphicFrameDrawPro pro;
    if (dml.writeNonVisualGraphicFrmDrawProperty(root, &pro) == 0) {
        return "";
    }
    writer.saveXmlData();
    const BCharArray& held = stream.memory()->buffer();
    const std::string bytes(held.data(), static_cast<size_t>(held.size()));
    return bytes.substr(bytes.find("<r>"));
}

class DmlWriter : public OoxmlTest {};

TEST_F(DmlWriter, GraphicFrameDrawingPropertiesByKind)
{
    EXPECT_EQ(GraphicFrameProperties(CTqDMLWriter::kWordProcessing),
              "<r><wp:cNvGraphicFramePr><a:graphicFrameLocks "
              "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" noChangeAspect=\"1\" />"
              "</wp:cNvGraphicFramePr></r>");
    EXPECT_EQ(GraphicFrameProperties(CTqDMLWriter::kPresentation),
              "<r><p:cNvGraphicFramePr><a:graphicFrameLocks noGrp=\"1\" /></p:cNvGraphicFramePr></r>");
    EXPECT_EQ(GraphicFrameProperties(CTqDMLWriter::kSpreadsheet),
              "<r><p:cNvGraphicFramePr><a:graphicFrameLocks noGrp=\"1\" /></p:cNvGraphicFramePr></r>");
    EXPECT_EQ(GraphicFrameProperties(CTqDMLWriter::kNoKind), "");
    CTqDMLWriter unset;
    EXPECT_EQ(unset.writeNonVisualGraphicFrmDrawProperty(nullptr, nullptr), 0);
}

class DmlMedia : public OoxmlTest {
protected:
    base_testing::ScratchFolder scratch;
};

TEST_F(DmlMedia, PicturesGoIntoThePackageUnderTheirPartNames)
{
    const std::string made = std::string(TqGetTempPath()) + "/dml_writer_test_image.png";
    FILE* file = std::fopen(made.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("png", file);
    std::fclose(file);
    auto media = std::make_unique<CTqDMLMedia>();
    const auto image = [&](const char* name, const std::string& path) {
        auto info = std::make_unique<_DMLImgInfo>();
        info->partName = name;
        info->filePath = BString::fromLatin1(path.c_str());
        media->images.push_back(std::move(info));
    };
    image("word/media/image1.png", made);
    image("", made);                     // no part name: left out
    image("word/media/image2.png", "");  // no file: left out
    CTqDMLWriter dml;
    EXPECT_EQ(dml.writeMedia(nullptr), 0);
    EXPECT_EQ(dml.writeMedia(new CTqDMLMedia), 0) << "no package";
    CTqXmlPackage package;
    dml.setPackage(&package);
    EXPECT_EQ(dml.writeMedia(media.release()), 1);
    ASSERT_EQ(package.partCount(), 1);
    EXPECT_EQ(package.part(0)->partName, "word/media/image1.png");
    const std::string target = scratch.path() + "/pictures.zip";
    ASSERT_EQ(package.serialize(BString::fromLatin1((target + ".qbk").c_str()), BString::fromLatin1(target.c_str()), 0,
                                0, nullptr),
              1);
    EXPECT_EQ(base_testing::CheckedShell("unzip -Z1 '" + target + "'"), "word/media/image1.png\n");
    EXPECT_EQ(access(made.c_str(), F_OK), -1) << "the picture's file goes with the package's";

    // A picture the package refuses (a second one of a name) fails the media.
    auto twice = std::make_unique<CTqDMLMedia>();
    for (int n = 0; n < 2; ++n) {
        auto info = std::make_unique<_DMLImgInfo>();
        info->partName = "word/media/image3.png";
        info->filePath = BString("/dev/null");
        twice->images.push_back(std::move(info));
    }
    CTqXmlPackage second;
    dml.setPackage(&second);
    EXPECT_EQ(dml.writeMedia(twice.release()), 0);
}

}  // namespace
