// What the PPTX tests share: the engine floor, a scratch folder and packages written from
// strings of XML, one part a string.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base_fixture.h"
#include "scratch_folder.h"

namespace pptx_testing {

using Part = std::pair<std::string, std::string>;  // entry name, contents

class PptxTest : public base_testing::EngineBase {
protected:
    // A zip of the parts at `name` in the scratch folder; its path.
    std::string WritePackage(const std::string& name, const std::vector<Part>& parts);

    base_testing::ScratchFolder scratch;
};

}  // namespace pptx_testing
