// The default theme as python's xml.etree reads it: its name, its schemes and the number
// of styles of each list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts/bdatastream.h"
#include "opc/default_theme.h"
#include "opc/xml_writer.h"
#include "opc_fixture.h"

namespace {

using opc_testing::PackageTest;

class DefaultTheme : public PackageTest {
protected:
    std::string Written(CTqTheme& theme)
    {
        BDataStream stream;
        CTqXmlWriter writer;
        writer.setDataStream(&stream);
        EXPECT_EQ(theme.createTheme(&writer), 1);
        writer.saveXmlData();
        const BCharArray& held = stream.memory()->buffer();
        return scratch.Write("theme1.xml", std::string(held.data(), static_cast<size_t>(held.size())));
    }
};

TEST_F(DefaultTheme, ParsesWithThreeStylesOfEachListAndItsName)
{
    CTqTheme theme;
    const std::string path = Written(theme);
    EXPECT_EQ(opc_testing::Python("written_judge.py", "--theme '" + path + "'"),
              "name=Office 테마\nfillStyleLst=3\nlnStyleLst=3\neffectStyleLst=3\nbgFillStyleLst=3\n");
    theme.setName("Theme \xb5\xce");  // code page 949
    EXPECT_EQ(opc_testing::Python("written_judge.py", "--theme '" + Written(theme) + "'").substr(0, 15),
              "name=Theme 두\n");
}

TEST_F(DefaultTheme, TheMinorFontsDifferWhereTheyShould)
{
    CTqTheme theme;
    const std::vector<std::string> lines =
        base_testing::LinesOf(opc_testing::Python("written_judge.py", "--part '" + Written(theme) + "'"));
    const std::string a = "{http://schemas.openxmlformats.org/drawingml/2006/main}";
    std::vector<std::string> major;
    std::vector<std::string> minor;
    std::vector<std::string>* into = nullptr;
    for (const std::string& line : lines) {
        if (line.rfind(a + "majorFont", 0) == 0) {
            into = &major;
        } else if (line.rfind(a + "minorFont", 0) == 0) {
            into = &minor;
        } else if (line.rfind(a + "fmtScheme", 0) == 0) {
            into = nullptr;
        } else if (into != nullptr) {
            into->push_back(line);
        }
    }
    ASSERT_EQ(major.size(), 31u);
    ASSERT_EQ(minor.size(), 31u);
    EXPECT_EQ(major[0], a + "latin typeface='맑은 고딕' text=None");
    EXPECT_EQ(major[3], a + "font script='Jpan' typeface='ＭＳ Ｐゴシック' text=None");
    EXPECT_EQ(major[5], a + "font script='Hant' typeface='新細明體' text=None");
    std::vector<std::string> differing;
    for (size_t n = 0; n < major.size(); ++n) {
        if (major[n] != minor[n]) {
            differing.push_back(minor[n].substr(a.size()));
        }
    }
    EXPECT_EQ(differing, (std::vector<std::string>{
                             "font script='Arab' typeface='Arial' text=None",
                             "font script='Hebr' typeface='Arial' text=None",
                             "font script='Thai' typeface='Cordia New' text=None",
                             "font script='Khmr' typeface='DaunPenh' text=None",
                             "font script='Viet' typeface='Arial' text=None",
                         }));
}

TEST_F(DefaultTheme, AThemeWithoutAWriterMakesNothing)
{
    CTqTheme theme;
    EXPECT_EQ(theme.createTheme(nullptr), 0);
}

}  // namespace
