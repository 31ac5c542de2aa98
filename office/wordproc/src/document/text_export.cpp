// The plain-text save: the document's text as UTF-16LE, anchored text boxes and table cells
// at their anchors, every other object as one space.
#include <algorithm>
#include <string>

#include "ebase/tq_file.h"
#include "ebase/tq_file_sync.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"

namespace {

constexpr int32_t kCannotOpen = -16;
constexpr int kProgressStep = 5;
// Flushed once more than this is pending: one write per about 256 characters.
constexpr int kFlushAbove = 511;
constexpr int kBufferBytes = 515;

void AdvanceAndYield()
{
    FennikThreadAtom& status = g_FennikThreadAtom;
    status.progressDone = std::min(status.progressTotal, status.progressDone + kProgressStep);
    FennikThreadYield(Tqcontext);
}

// Collects UTF-16LE units; every write that fails is remembered, so a broken export is
// never reported as written.
class UnitBuffer {
public:
    explicit UnitBuffer(TqFILE* file) : file_(file) {}

    void put(uint16_t unit)
    {
        bytes_[length_++] = static_cast<uint8_t>(unit & 0xFF);
        bytes_[length_++] = static_cast<uint8_t>(unit >> 8);
    }
    void putLineEnd()
    {
        put(0x0D);
        put(0x0A);
    }
    bool full() const { return length_ > kFlushAbove; }
    void flush()
    {
        if (length_ != 0 && TqFileWrite(file_, bytes_, length_) != length_) {
            failed_ = true;
        }
        length_ = 0;
    }
    void fail() { failed_ = true; }
    bool failed() const { return failed_; }

private:
    TqFILE* file_;
    uint8_t bytes_[kBufferBytes] = {};
    int length_ = 0;
    bool failed_ = false;
};

CBTable* TableOf(const CFrame* frame)
{
    return frame != nullptr && frame->m_nType == CFrame::kTable ? static_cast<CBTable*>(frame->m_pContent) : nullptr;
}

}  // namespace

int FennikDoc::WriteText(TqFILE* file, CLine* line)
{
    if (line == nullptr) {
        return 0;
    }
    UnitBuffer buffer(file);
    // A frame's own text that fails to write fails the whole export: its bytes are lost.
    auto writeFrameText = [&](CLine* first) {
        if (first != nullptr && WriteText(file, first) == 0) {
            buffer.fail();
        }
    };
    for (; line != nullptr; line = line->getNext()) {
        AdvanceAndYield();
        const int count = line->getCharNum();
        for (int i = 0; i < count; ++i) {
            if (buffer.full()) {
                buffer.flush();
            }
            const CCharSet* entry = line->getCharSet(i);
            if (entry == nullptr) {
                continue;
            }
            if (entry->isAnchorLink()) {
                buffer.flush();
                CFrame* frame = entry->getFrame(this);
                if (CBTable* table = TableOf(frame); table != nullptr) {
                    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
                        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                            writeFrameText(cell->m_pFrame != nullptr ? cell->m_pFrame->getFirstLine() : nullptr);
                        }
                    }
                } else if (frame != nullptr && frame->isTextFrame()) {
                    writeFrameText(frame->getFirstLine());
                } else {
                    buffer.put(0x20);
                }
            } else if (entry->isCROrSoftEnterLink()) {
                buffer.putLineEnd();
            } else if (entry->isTextLink()) {
                buffer.put(entry->code);
            }
        }
    }
    buffer.flush();
    g_FennikThreadAtom.progressDone = g_FennikThreadAtom.progressTotal;
    FennikThreadYield(Tqcontext);
    return buffer.failed() ? 0 : 1;
}

int FennikDoc::doExportText(const BString& target)
{
    // The names are fixed before anything is written: a name the heap could not make must
    // never turn the temporary's removal into the target's.
    BString temporary = target;
    temporary += BString(".qbk");
    const char* targetName = target.latin1();
    const char* temporaryName = temporary.latin1();
    if (targetName == nullptr || temporaryName == nullptr || targetName[0] == '\0') {
        return 0;
    }
    const std::string targetFile = targetName;
    const std::string temporaryFile = temporaryName;
    int result = 0;
    FennikPMTTry(
        Tqcontext,
        [&] {
            AdvanceAndYield();
            exportFile = TqFileOpen(temporaryFile.c_str(), "wb+", 0);
            if (exportFile == nullptr) {
                resultCode = kCannotOpen;
                return;
            }
            static const uint8_t kByteOrderMark[2] = {0xFF, 0xFE};
            bool written = TqFileWrite(exportFile, kByteOrderMark, 2) == 2;
            AdvanceAndYield();
            CLine* first = getFirstLine();
            // An empty document is its byte order mark alone.
            if (first != nullptr && WriteText(exportFile, first) == 0) {
                written = false;
            }
            // The bytes are on the storage before they replace the user's file.
            written = TqFileSync(exportFile) == 0 && written;
            written = TqFileClose(exportFile) == 0 && written;
            exportFile = nullptr;
            // One rename over the target: a failure leaves it as it was, nothing removed first.
            if (!written || TqFileRename(temporaryFile.c_str(), targetFile.c_str()) != 0) {
                TqFileRemove(temporaryFile.c_str());
                return;
            }
            TqSyncFolderOf(targetFile.c_str());
            result = 1;
        },
        [&](FennikPMTTryHelper& frame) {
            if (exportFile != nullptr) {
                TqFileClose(exportFile);
                exportFile = nullptr;
            }
            TqFileRemove(temporaryFile.c_str());
            g_FennikThreadAtom.saveState = FennikDoc::kSaveEnded;
            ReThrowTqThreadError(Tqcontext, frame.errorType);
        });
    return result;
}
