// What a word-processor benchmark needs of the engine: its run-time floor, one serif font and
// the settings a document reads, made for one benchmark and taken down after it.
#pragma once

#include <string>

#include "fonts/font_api.h"
#include "fonts/font_seams.h"
#include "rt/testing/engine_floor.h"
#include "wordproc/app_config.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"

namespace wordproc_bench {

class EngineSetting {
public:
    EngineSetting()
    {
        rt_testing::StartEngineFloor();
        const std::string root = "/usr/share/fonts/truetype/liberation2/";
        fonts_testing::SetPlatformFontFiles({root + "LiberationSerif-Regular.ttf"});
        manager = createFontManager();
        g_pAppConfig = new CAppConfig();
        g_pSysFontInfo = new CSysFontInfo();
    }
    EngineSetting(const EngineSetting&) = delete;
    EngineSetting& operator=(const EngineSetting&) = delete;
    ~EngineSetting()
    {
        delete g_pSysFontInfo;
        delete g_pAppConfig;
        EndFontManager(manager);
        rt_testing::StopEngineFloor();
    }

private:
    _TqFontManager* manager;
};

// A new document of one empty body page.
inline FennikDoc* NewEmptyDocument()
{
    auto* doc = new FennikDoc();
    doc->ClearAll(1);
    doc->doNewDoc(nullptr, 3, 0);
    return doc;
}

// The text (bytes as codes) as one unbroken paragraph of the attribute at the end of page
// 1's first frame, not laid out yet; its line.
inline CLine* AddUnbrokenParagraph(FennikDoc* doc, const std::string& text, uint16_t att)
{
    auto* line = new CLine();
    line->charSets()->resize(static_cast<uint32_t>(text.size()) + 1);
    for (size_t i = 0; i <= text.size(); ++i) {
        (*line->m_pCharSets)[static_cast<uint32_t>(i)] =
            CCharSet(i < text.size() ? static_cast<uint16_t>(static_cast<unsigned char>(text[i])) : 10, att, 0, 0);
    }
    line->setStatus(CLine::kParaPosition, 3);
    doc->bodyPages.getPage(1)->getFirstBasic()->lineList()->insertAtTail(line);
    return line;
}

// The attribute of the benchmarks' text: the serif face at 12 points.
inline uint16_t TwelvePoints(FennikDoc* doc)
{
    CTextAtt att;
    att.hanSize = att.engSize = 240;
    return doc->textAttArray.getAttrID(att);
}

inline void DeleteDocument(FennikDoc* doc)
{
    delete doc;
    theDOvizDoc = nullptr;
}

}  // namespace wordproc_bench
