// A device whose memory card the file screens work on, with the file operator run to its
// end on the virtual clock, and Python to judge the trees it leaves.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kwd/host/write_faults.h"
#include "rt/testing/engine_floor.h"
#include "ui/dvFileOperator.h"
#include "file_trees.h"
#include "ui_fixture.h"

class FileOpsTest : public UiTest {
protected:
    using UiTest::UiTest;

    struct Finished final : dvIFileOperatorEventListener {
        int OnFileOperateFinished(int done, int outcome, tqVoidList* list) override
        {
            ++calls;
            operation = done;
            result = outcome;
            listed = list != nullptr ? list->GetCount() : -1;
            return 1;
        }
        int calls = 0;
        int operation = 0;
        int result = 0;
        int listed = -1;
    };

    void SetUp() override
    {
        UiTest::SetUp();
        host.Call([this] {
            rt_testing::StartEngineFloor();
            self = new dvFileOperator;
        });
    }

    void TearDown() override
    {
        host.Call([this] {
            Kwd::Host::WriteFaults::Reset();
            delete self;
            self = nullptr;
            rt_testing::StopEngineFloor();
        });
        UiTest::TearDown();
    }

    // The host path of a memory-card name ("a/b.txt" is "sdc:///a/b.txt").
    std::string Card(const std::string& name) const { return host.HostPath("/Storagecard/Media/" + name); }

    void PutCard(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path path(Card(name));
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    void FolderOnCard(const std::string& name) const { std::filesystem::create_directories(Card(name)); }

    // Starts `operation` and steps the clock until its notification; the result, or -1 when
    // it did not start, or 0 when it never ended.
    int Run(int operation, void* a, void* b) { return Start(operation, a, b) ? AwaitEnd() : -1; }

    // Starts `operation` with `finished` as its listener; whether it started.
    bool Start(int operation, void* a, void* b)
    {
        finished = Finished{};
        int started = 0;
        host.Call([&] { started = self->StartCommand(operation, a, b, &finished); });
        return started != 0;
    }

    // Steps the clock until the running operation's notification: its result, or 0 when it
    // never ended.
    int AwaitEnd()
    {
        for (int i = 0; i < 2000 && finished.calls == 0; ++i) {
            host.Advance(20);
        }
        EXPECT_LE(finished.calls, 1);
        return finished.calls == 1 ? finished.result : 0;
    }

    // What Python's os.walk sees below a memory-card folder: one "path size" line per file,
    // one "path/" line per folder, sorted.
    std::string Tree(const std::string& folder) const { return HostTree(Card(folder)); }

    // The same below a folder of the host, anywhere on the device.
    std::string HostTree(const std::string& top) const { return file_trees::HostTree(top); }

    // The folders from a memory-card folder down ("." itself) that hold no file at any depth,
    // as Python's os.walk sees them, sorted and separated by ";".
    std::string FoldersHoldingNoFile(const std::string& folder) const
    {
        return SystemPython(
            "import os,sys\n"
            "top=sys.argv[1]\n"
            "print(';'.join(sorted(os.path.relpath(r,top) for r,_,_ in os.walk(top)"
            " if not any(f for _,_,f in os.walk(r)))))\n",
            vorn::tools::shell_quoted(Card(folder)));
    }

    // Whether Python's filecmp finds the two memory-card trees equal, file bytes included.
    bool SameTrees(const std::string& a, const std::string& b) const { return file_trees::SameTrees(Card(a), Card(b)); }

    dvFileOperator* self = nullptr;
    Finished finished;
};
