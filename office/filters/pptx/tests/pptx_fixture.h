// What the PPTX tests share: the engine floor, a scratch folder, and presentations written
// from strings of XML into a zip, one string a part, from a template every test changes
// where its case needs.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "scratch_folder.h"

namespace pptx_testing {

// The parts of a small presentation, by entry name; the template is one master with a
// theme, one layout and the slides added.
struct PresentationParts {
    PresentationParts();

    // Appends slide N (from 1) with that shape tree (the children of `spTree`) and the
    // attributes of its `sld` element; its relationship id is "rIdSN".
    void AddSlide(const std::string& shapes, const std::string& sldAttributes = "");
    // The parts whose text is set, with the content types and relationships they need.
    std::map<std::string, std::string> Parts() const;

    std::string presentationAttributes;
    std::string presentationChildren;  // after the lists, before `sldSz`
    std::string slideSize = "<p:sldSz cx=\"9144000\" cy=\"6858000\"/>";
    std::string masterChildren;  // after `cSld`: clrMap, txStyles, hf
    std::string masterShapes;
    std::string masterBackground;  // a `p:bg`
    std::string layoutAttributes;
    std::string layoutShapes;
    std::string layoutBackground;
    std::string theme;                // the whole theme part; none when empty
    std::string tableStyles;          // the whole table styles part; none when empty
    std::vector<std::string> slides;  // whole slide parts
    std::vector<std::string> notes;   // whole notes parts, by slide; empty for none
    bool withMaster = true;
    bool withPresentation = true;
};

class PptxTest : public base_testing::EngineBase {
public:
    // A zip of the parts at `path`.
    static void WriteZip(const std::string& path, const std::map<std::string, std::string>& parts);

protected:
    // A zip of the parts at `name` in the scratch folder; its path.
    std::string WritePackage(const std::string& name, const std::map<std::string, std::string>& parts);
    std::string WritePresentation(const std::string& name, const PresentationParts& parts)
    {
        return WritePackage(name, parts.Parts());
    }

    base_testing::ScratchFolder scratch;
};

// The namespaces of a presentation part's root element.
extern const char kPresentationNamespaces[];
// A theme with the standard colour names, fill lists of three and background lists of
// three (solid fills of the scheme colour they name).
std::string StandardTheme();

}  // namespace pptx_testing
