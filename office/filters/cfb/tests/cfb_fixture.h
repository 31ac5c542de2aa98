// What the compound-file tests share: the engine floor, a scratch folder, streams read
// whole, a reader's streams and storages dumped as a folder and compound files written from
// one, and the outside judges (olefile and gsf through ole_judge.py, LibreOffice's files).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "cfb/load_ole_file.h"
#include "cfb/ole_stream.h"
#include "scratch_folder.h"

namespace cfb_testing {

// Streams by name, in the order the writer is given them.
using StreamSet = std::map<std::string, std::string>;

class CompoundFileTest : public base_testing::EngineBase {
protected:
    void SetUp() override;
    void TearDown() override;

    base_testing::ScratchFolder scratch;
};

std::string ReadAll(SvOleStream& stream);
std::string Hex(const std::string& name);

// The reader's root-level streams and storages (with their streams) as ole_judge.py's
// folder at `folder`; empty streams as empty files.
void DumpReader(LoadOleFile& reader, const std::string& folder);
// The set as ole_judge.py's folder.
void DumpSet(const StreamSet& streams, const std::string& folder);
// ole_judge.py's verdict on `file` against `folder`: empty when olefile and gsf agree.
std::string Judge(const std::string& file, const std::string& folder);
// The same against each of `folders`, in one start; a difference names its folder.
std::string Judge(const std::string& file, const std::vector<std::string>& folders);
// Judge's verdict, and olefile's on overwriting each stream of a copy in place, which walks
// each stream's chain to its end.
std::string JudgeRewriting(const std::string& file, const std::string& folder);

// Writes `streams` through SaveOleFile (each handed in as a temporary file) to `path`;
// serialize's result, and the writer's status in *status.
bool WriteCompoundFile(const StreamSet& streams, const std::string& path, int32_t* status = nullptr);

std::string FileBytes(const std::string& path);

// LibreOffice's text.doc, table.xls, slides.ppt and picture.doc, made once per build in a
// folder of the build tree that the tests only read (make_office_files.py); the folder.
const std::string& OfficeFiles();

}  // namespace cfb_testing
