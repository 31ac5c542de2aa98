#include "page_judge.h"

#include "model/kdw_page.h"
#include "scratch_folder.h"

namespace painter_testing {

std::string Judge(const std::string& arguments)
{
    return base_testing::CheckedShell(std::string("python3 '") + PAINTER_TESTS_DIR + "/page_judge.py' " + arguments);
}

std::string Summary(const KDWPage* page)
{
    std::string line = std::to_string(page->property.width) + "x" + std::to_string(page->property.height) + " m" +
                       std::to_string(page->property.masterNumber);
    for (int i = 0; i < page->GetDataSize(); ++i) {
        KDWData* data = page->dataObjects[i];
        line += " " + std::to_string(data->GetType()) + ":" + std::to_string(data->GetX(0)) + "," +
                std::to_string(data->GetY(0)) + "," + std::to_string(data->GetWidth(0)) + "," +
                std::to_string(data->GetHeight(0));
    }
    return line;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace painter_testing
