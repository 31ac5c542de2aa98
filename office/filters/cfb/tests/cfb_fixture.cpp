#include "cfb_fixture.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "cfb/save_ole_file.h"
#include "fonts/bdatastream.h"
#include "fonts/bfile.h"

namespace cfb_testing {

void CompoundFileTest::SetUp() { EngineBase::SetUp(); }

void CompoundFileTest::TearDown() { EngineBase::TearDown(); }

std::string ReadAll(SvOleStream& stream)
{
    std::string bytes(stream.Size(), '\0');
    stream.Seek(0);
    const uint32_t got = bytes.empty() ? 0 : stream.Read(bytes.data(), stream.Size());
    bytes.resize(got);
    return bytes;
}

std::string Hex(const std::string& name)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : name) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

namespace {

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void DumpStorage(LoadOleFile& reader, const CStreamDirectoryEntry& storage, const std::string& folder)
{
    char name[32];
    storage.NarrowName(name);
    const std::string path = folder + "/" + Hex(name);
    mkdir(path.c_str(), 0755);
    ASSERT_EQ(reader.openStorage(name), storage.child != ole::kNoStream ? 1 : 0);
    const auto& entries = reader.entries();
    for (uint32_t id = storage.child, n = 0; id < entries.size() && n < entries.size(); ++n) {
        char child[32];
        entries[id]->NarrowName(child);
        SvOleStream* stream = reader.openSecondStream(child);
        if (entries[id]->type == 2) {
            WriteFile(path + "/" + Hex(child), stream != nullptr ? ReadAll(*stream) : std::string());
        }
        reader.GetError();
        id = entries[id]->rightSibling;
    }
    reader.releaseSecondStream();
}

}  // namespace

void DumpReader(LoadOleFile& reader, const std::string& folder)
{
    mkdir(folder.c_str(), 0755);
    const auto& entries = reader.entries();
    ASSERT_FALSE(entries.empty());
    for (uint32_t id = entries[0]->child, n = 0; id < entries.size() && n < entries.size(); ++n) {
        const CStreamDirectoryEntry& entry = *entries[id];
        char name[32];
        entry.NarrowName(name);
        if (entry.type == 1) {
            DumpStorage(reader, entry, folder);
        } else {
            SvOleStream* stream = reader.openStream(name);
            WriteFile(folder + "/" + Hex(name), stream != nullptr ? ReadAll(*stream) : std::string());
            reader.GetError();
        }
        id = entry.rightSibling;
    }
}

void DumpSet(const StreamSet& streams, const std::string& folder)
{
    mkdir(folder.c_str(), 0755);
    for (const auto& [name, bytes] : streams) {
        WriteFile(folder + "/" + Hex(name), bytes);
    }
}

namespace {

std::string RunJudge(const char* options, const std::string& file, const std::vector<std::string>& folders)
{
    std::string command =
        std::string(VORN_SYSTEM_PYTHON) + " " CFB_TESTS_DIR "/ole_judge.py " + options + " '" + file + "'";
    for (const std::string& folder : folders) {
        command += " '" + folder + "'";
    }
    int code = 0;
    const std::string out = base_testing::Shell(command + " 2>&1", &code);
    return code == 0 ? std::string() : out.empty() ? "ole_judge.py failed" : out;
}

}  // namespace

std::string Judge(const std::string& file, const std::vector<std::string>& folders)
{
    return RunJudge("", file, folders);
}

std::string JudgeRewriting(const std::string& file, const std::string& folder)
{
    return RunJudge("--rewrite", file, {folder});
}

std::string Judge(const std::string& file, const std::string& folder)
{
    return Judge(file, std::vector<std::string>{folder});
}

bool WriteCompoundFile(const StreamSet& streams, const std::string& path, int32_t* status)
{
    BFile file;
    if (file.Open(BString(path.c_str()), "wb+") == 0) {
        return false;
    }
    // The temporary files the writer did not take stay ours to remove, also when an engine
    // error unwinds through the save; those it took are its own.
    struct Unhanded {
        std::vector<std::string> paths;
        ~Unhanded()
        {
            for (const std::string& p : paths) {
                std::remove(p.c_str());
            }
        }
    } unhanded;
    bool done = false;
    {
        BDataStream out(&file);
        SaveOleFile writer(&out);
        int i = 0;
        for (const auto& [name, bytes] : streams) {
            const std::string temporary = path + ".stream" + std::to_string(i++);
            WriteFile(temporary, bytes);
            unhanded.paths.push_back(temporary);
            if (writer.createStream(name.c_str(), BString(temporary.c_str())) != nullptr) {
                unhanded.paths.pop_back();
            }
        }
        done = writer.serialize();
        if (status != nullptr) {
            *status = writer.status();
        }
    }
    file.Close();
    return done;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

const std::string& OfficeFiles()
{
    static const std::string folder = CFB_OFFICE_FILES_DIR;
    return folder;
}

}  // namespace cfb_testing
