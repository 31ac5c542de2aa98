// The HWP tests' reader: documents the Python writer (make_hwp.py) makes from a layout,
// checked by olefile and opened through the import dispatch.
#pragma once

#include <climits>
#include <string>
#include <vector>

#include "hwp/hwp_reader.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page_furniture.h"
#include "scratch_folder.h"
#include "text_import_fixture.h"
#include "wordproc_fixture.h"

namespace hwp_testing {

class Hwp50Import : public wordproc_testing::RegisteredReader<FennikDoc::kReadHwp, RegisterHwpReader> {
protected:
    // The document the writer makes of the layout (JSON), checked by olefile, as a file.
    std::string Write(const std::string& layout, const std::string& name = "doc.hwp")
    {
        const std::string json = folder.Write(name + ".json", layout);
        const std::string out = folder.path() + "/" + name;
        const std::string listed = wordproc_testing::RunPython(
            "import subprocess, sys, olefile\n"
            "subprocess.run([sys.executable, '" HWP_TESTS_DIR "/make_hwp.py', '" +
            json + "', '" + out +
            "'], check=True)\n"
            "print(sorted('/'.join(e) for e in olefile.OleFileIO('" +
            out + "').listdir()))\n");
        EXPECT_NE(listed.find("FileHeader"), std::string::npos) << listed;
        return out;
    }
    // The HWP 3.0 document of a layout (JSON, "version" 3 added), as a file.
    std::string Write3(const std::string& layout, const std::string& name = "doc3.hwp")
    {
        const std::string json = folder.Write(name + ".json", R"({"version": 3, )" + layout.substr(1));
        const std::string out = folder.path() + "/" + name;
        wordproc_testing::RunPython("import subprocess, sys\nsubprocess.run([sys.executable, '" HWP_TESTS_DIR
                                    "/make_hwp.py', '" +
                                    json + "', '" + out + "'], check=True)\n");
        return out;
    }
    // The document a layout makes, opened whole; the dispatch's answer.
    int OpenLayout(const std::string& layout)
    {
        Renew();
        return Open(Write3(layout));
    }
    int Open(const std::string& path, int firstPage = INT32_MAX - 8) { return OpenThroughDispatch(path, firstPage); }
    void ConvertAll() { ConvertEveryPage(); }
    std::vector<const CCharSet*> Chars() const { return BodyChars(); }
    std::u16string Face(uint16_t id) const { return FaceOf(id); }
    // The text of the header or footer frame a furniture set shows at a place, marks included.
    std::string FurnitureText(int32_t set, bool header, CPageFurniture::Place place) const
    {
        const CFrame* frame = doc->pageFurniture.frameAt(set, header, place);
        std::u16string out;
        for (CLine* line = frame != nullptr ? const_cast<CFrame*>(frame)->lineList()->getFirst() : nullptr;
             line != nullptr; line = line->getNext()) {
            for (int i = 0; i < line->getCharNum(); ++i) {
                out.push_back(line->getCharSet(i)->code);
            }
        }
        return wordproc_testing::Utf8(out);
    }

    base_testing::ScratchFolder folder;
};

}  // namespace hwp_testing
