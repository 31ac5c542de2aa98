// A fresh folder for one test, made the working folder while the test runs and removed
// with what it holds afterwards. On a device (VORN_ENGINE_HOME set) the device's home folder
// stands in, as ".", and what the test added to it is removed.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace base_testing {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    // Writes `bytes` to the file `name` in the folder; its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;

private:
    std::string path_;
    std::string previous_;
    std::string home_;
    std::set<std::string> kept_;
};

// A fresh folder made the engine's temporary folder (where a save keeps its working files)
// while it lives, the engine's own put back afterwards.
class EngineTemporaryFolder {
public:
    EngineTemporaryFolder();
    ~EngineTemporaryFolder();
    EngineTemporaryFolder(const EngineTemporaryFolder&) = delete;
    EngineTemporaryFolder& operator=(const EngineTemporaryFolder&) = delete;

    ScratchFolder folder;

private:
    const std::string path_ = folder.path() + "/";
};

// The names in `folder` (none when it cannot be read).
std::set<std::string> EntriesOf(const std::string& folder);

// Whether the engine's files are a device's (the tests run inside the middleware).
bool EngineFilesOnDevice();

// A folder of the whole process under the temporary folder, made and filled by `fill` on the
// first call for `prefix` and removed as the process ends: for what outside tools make once
// (LibreOffice's documents).
const std::string& ProcessFolder(const std::string& prefix, const std::function<void(const std::string&)>& fill);

// The lines of `text` (a judge's output), without their line ends.
std::vector<std::string> LinesOf(const std::string& text);

// Runs a shell command line in the working folder; its standard output, and the exit code
// in *code.
std::string Shell(const std::string& command, int* code = nullptr);
// As Shell, but without `code` a failing exit code fails the test, with the command and
// its output.
std::string CheckedShell(const std::string& command, int* code = nullptr);

}  // namespace base_testing
