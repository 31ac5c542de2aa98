// The PowerPoint 97 save of a presentation opened in the slide editor
// (support/presentation_save.h), written from the document, and the saved file judged by the
// record rules: in "PowerPoint Document" every record within the stream and every container's
// children filling it exactly; "Current User" naming a user edit, each user edit of the chain
// naming the previous one and a persist directory, and every persist offset the start of a
// record of the stream. The file is then read again as the painter opens it. A broken rule
// aborts; a refused save does not.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "cfb/load_ole_file.h"
#include "cfb/ole_stream.h"
#include "ebase/bstring.h"
#include "harness.h"
#include "ppt/ppt97_container.h"
#include "ppt/ppt97_export.h"
#include "ppt/ppt97_loader.h"
#include "ppt/qrecord.h"
#include "support/presentation_save.h"
#include "wordproc/fennik_doc.h"

// A named namespace: the one-file builds put other harnesses' helpers beside these.
namespace ppt97_save_fuzz {

constexpr uint32_t kHeader = kRecordHeaderSize;
// Containers within containers deeper than this are a fault of their own.
constexpr int kMostDepth = 64;

[[noreturn]] void Broken(const char* rule, uint64_t at)
{
    std::fprintf(stderr, "ppt97_save: the saved file breaks a record rule: %s (offset %llu)\n", rule,
                 static_cast<unsigned long long>(at));
    std::abort();
}

uint32_t Le16(const std::vector<uint8_t>& s, uint64_t at) { return s[at] | s[at + 1] << 8; }

uint32_t Le32(const std::vector<uint8_t>& s, uint64_t at)
{
    return s[at] | s[at + 1] << 8 | s[at + 2] << 16 | static_cast<uint32_t>(s[at + 3]) << 24;
}

std::vector<uint8_t> StreamBytes(LoadOleFile& file, const char* name)
{
    SvOleStream* stream = file.openStream(name);
    if (stream == nullptr) {
        Broken(name, 0);
    }
    std::vector<uint8_t> bytes(stream->Size());
    if (stream->Seek(0) != 0 || stream->Read(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size()) {
        Broken("a stream reads short", 0);
    }
    return bytes;
}

struct Record {
    uint32_t type;
    uint64_t body;
    uint64_t end;
};

// The record at `at`, which must lie whole before `end`.
Record RecordAt(const std::vector<uint8_t>& s, uint64_t at, uint64_t end)
{
    if (at + kHeader > end) {
        Broken("a record header runs past its container", at);
    }
    const Record record{Le16(s, at + 2), at + kHeader, at + kHeader + Le32(s, at + 4)};
    if (record.end > end) {
        std::fprintf(stderr, "ppt97_save: record type %u of %u bytes at %llu, its container ends at %llu\n",
                     record.type, Le32(s, at + 4), static_cast<unsigned long long>(at),
                     static_cast<unsigned long long>(end));
        Broken("a record runs past its container", at);
    }
    return record;
}

// The records from `at` to `end`, which they must fill exactly; containers walked into.
void WalkRecords(const std::vector<uint8_t>& s, uint64_t at, uint64_t end, int depth, std::set<uint64_t>* starts)
{
    if (depth > kMostDepth) {
        Broken("containers nest too deep", at);
    }
    while (at < end) {
        const Record record = RecordAt(s, at, end);
        if (starts != nullptr) {
            starts->insert(at);
        }
        if ((s[at] & 0xF) == kContainerVersion) {
            WalkRecords(s, record.body, record.end, depth + 1, nullptr);
        }
        at = record.end;
    }
}

// The record at `at` of the document stream, a top-level one of `type` at least `size` long.
Record TopRecord(const std::vector<uint8_t>& s, const std::set<uint64_t>& starts, uint64_t at, uint32_t type,
                 uint32_t size)
{
    if (starts.count(at) == 0) {
        Broken("an offset is not the start of a record", at);
    }
    const Record record = RecordAt(s, at, s.size());
    if (record.type != type || record.end - record.body < size) {
        Broken("an offset names a record of another type or size", at);
    }
    return record;
}

// Every persist offset of the directory at `at` the start of a record.
void CheckPersistDirectory(const std::vector<uint8_t>& s, const std::set<uint64_t>& starts, uint64_t at)
{
    const Record directory = TopRecord(s, starts, at, kPPTPersistDirectoryAtom, 0);
    for (uint64_t entry = directory.body; entry < directory.end;) {
        if (entry + 4 > directory.end) {
            Broken("a persist directory entry is cut short", entry);
        }
        const uint32_t count = Le32(s, entry) >> 20;
        if (entry + 4 + uint64_t{count} * 4 > directory.end) {
            Broken("a persist directory entry runs past its atom", entry);
        }
        for (uint32_t i = 0; i < count; ++i) {
            if (starts.count(Le32(s, entry + 4 + i * 4)) == 0) {
                Broken("a persist offset is not the start of a record", entry + 4 + i * 4);
            }
        }
        entry += 4 + uint64_t{count} * 4;
    }
}

// The user edits from the one "Current User" names, each with its persist directory.
void CheckUserEdits(const std::vector<uint8_t>& document, const std::vector<uint8_t>& user)
{
    std::set<uint64_t> starts;
    WalkRecords(document, 0, document.size(), 0, &starts);
    const Record current = RecordAt(user, 0, user.size());
    if (current.type != kPPTCurrentUserAtom || current.end - current.body < 12) {
        Broken("\"Current User\" does not start with its atom", 0);
    }
    constexpr uint32_t kUserEditSize = CPPTExport::kUserEditRecordSize - kHeader;
    std::set<uint64_t> seen;
    for (uint64_t edit = Le32(user, current.body + 8);;) {
        if (!seen.insert(edit).second) {
            Broken("the user edits loop", edit);
        }
        const Record record = TopRecord(document, starts, edit, kPPTUserEditAtom, kUserEditSize);
        CheckPersistDirectory(document, starts, Le32(document, record.body + 12));
        edit = Le32(document, record.body + 8);
        if (edit == 0) {
            break;
        }
    }
}

void JudgeSaved(const std::vector<uint8_t>& saved)
{
    LoadOleFile file;
    file.SetImageLength(static_cast<uint32_t>(saved.size()));
    file.Open(static_cast<const void*>(saved.data()));
    if (file.GetError() != LoadOleFile::kOleNoError) {
        Broken("the saved compound file does not open", 0);
    }
    CheckUserEdits(StreamBytes(file, CPPLoader::kDocumentStreamName),
                   StreamBytes(file, CPPLoader::kCurrentUserStreamName));
    file.close();
    FuzzPptPresentation(saved.data(), saved.size());
}

}  // namespace ppt97_save_fuzz

int FuzzPpt97Save(const uint8_t* data, size_t size)
{
    static const bool registered = [] {
        RegisterPptWriter();
        return true;
    }();
    (void)registered;
    fuzz_presentations::OpenAndSave(
        data, size, {"ppt97-save-fuzz", "saved.ppt", &FennikDoc::doSavePpt, ppt97_save_fuzz::JudgeSaved});
    return 0;
}
