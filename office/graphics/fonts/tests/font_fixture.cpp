#include "python_judge.h"
#include "font_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fonts/font_seams.h"
#include "rt/engine_hooks.h"
#include "scratch_folder.h"
#include "tools_common/run_command.h"

namespace fonts_testing {

std::string DebianFont(const std::string& relative)
{
    if (!base_testing::EngineFilesOnDevice()) {
        return std::string(kDebianFonts) + "/" + relative;
    }
    // A device's engine reads only the device's files: the face is copied into its home folder
    // (the working folder) once, and named relatively so that the judges read the same file.
    const std::filesystem::path copy = std::filesystem::path("debian-fonts") / relative;
    std::error_code error;
    if (!std::filesystem::exists(copy, error)) {
        std::filesystem::create_directories(copy.parent_path(), error);
        std::filesystem::copy(std::string(kDebianFonts) + "/" + relative, copy,
                              std::filesystem::copy_options::recursive, error);
        EXPECT_FALSE(error) << relative << ": " << error.message();
    }
    return "./" + copy.string();
}

std::vector<std::string> PlatformFontFolder()
{
    return {DebianFont("liberation2/LiberationSans-Regular.ttf"),
            DebianFont("liberation2/LiberationSerif-Regular.ttf"),
            DebianFont("liberation2/LiberationMono-Regular.ttf"),
            DebianFont("dejavu/DejaVuSans.ttf"),
            DebianFont("nanum/NanumGothic.ttf"),
            DebianFont("nanum/NanumMyeongjo.ttf")};
}

void FontEngine::SetUp() { EngineBase::SetUp(); }

void FontEngine::TearDown()
{
    if (manager != nullptr) {
        EndFontManager(manager);
        manager = nullptr;
    }
    EXPECT_EQ(gpFontManager, nullptr);
    SetPlatformFontFiles({});
    RefuseFontPoolRequest(0);
    EngineBase::TearDown();
}

void FontEngine::Start(const std::vector<std::string>& platformFonts)
{
    SetPlatformFontFiles(platformFonts);
    manager = createFontManager();
    ASSERT_NE(manager, nullptr);
}

int32_t FontEngine::SetName(const std::u16string& name)
{
    return font().SetFontName(reinterpret_cast<const uint16_t*>(name.data()), static_cast<int32_t>(name.size()));
}

std::string RunPython(const std::string& program)
{
    char path[] = "/tmp/fonts-judge-XXXXXX.py";
    int fd = mkstemps(path, 3);
    EXPECT_GE(fd, 0);
    FILE* f = fdopen(fd, "w");
    std::fputs(program.c_str(), f);
    std::fclose(f);
    vorn::tools::CommandOutcome outcome = base_testing::RunPythonJudge(path, judge_host::Errors::kWithOutput);
    std::remove(path);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
    return outcome.out;
}

}  // namespace fonts_testing
