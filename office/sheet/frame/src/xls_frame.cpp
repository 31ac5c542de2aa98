#include "sheetframe/xls_frame.h"

#include <algorithm>
#include <cstring>

#include "ebase/tq_file.h"
#include "ebase/tq_file_sync.h"
#include "ebase/tq_save_temporary.h"
#include "engine/gui_events.h"
#include "engine/painter_link.h"
#include "engine/print_and_save.h"
#include "fonts/bfile.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"
#include "sheetbiff/xls_book_file.h"
#include "sheetframe/sheet_ui_callbacks.h"
#include "sheetformula/xls_evaluator.h"
#include "sheetformula/xls_func.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_date_time.h"
#include "sheetmodel/xls_group.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_value.h"
#include "sheetshapes/xls_object_maker.h"
#include "sheetview/xls_edit_bar.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_undo.h"
#include "sheetview/xls_wnd_adapter.h"

xlsFrame* g_pXLSFrame = nullptr;

namespace {

constexpr int kBinaryReadFailed = -1;
constexpr int kTextFile = 3;
constexpr int kOtherFailedOpen = 6;
constexpr int kNewBookSheets = 3;
constexpr int kSaveProgressStep = 5;
constexpr char kTemporarySuffix[] = ".qbk";

xlsBookWriter g_writer = nullptr;
xlsBookWriter g_xlsxWriter = nullptr;

static_assert(xlsFrame::kNoWriter == kGuiUnsupported);

bool EndsWithNoCase(const BString& text, const char* end)
{
    const uint32_t n = static_cast<uint32_t>(std::strlen(end));
    if (text.length() < n) {
        return false;
    }
    for (uint32_t i = 0; i < n; ++i) {
        const uint16_t c = text.at(text.length() - n + i).unicode;
        const uint16_t lower = c >= 'A' && c <= 'Z' ? static_cast<uint16_t>(c + ('a' - 'A')) : c;
        if (lower != static_cast<uint8_t>(end[i])) {
            return false;
        }
    }
    return true;
}

void AdvanceSaveProgress()
{
    FennikThreadAtom& status = g_FennikThreadAtom;
    status.saveState = xlsFrame::kSaveRunning;
    status.progressDone = std::min(status.progressDone + kSaveProgressStep, std::max(status.progressTotal, 0));
    FennikThreadYield(Tqcontext);
}

// A path as the engine's 8-bit file functions take it.
std::string Bytes(const BString& path)
{
    std::string out;
    for (uint32_t i = 0; i < path.length(); ++i) {
        out += static_cast<char>(path.at(i).unicode);
    }
    return out;
}

}  // namespace

bool xlsFrame::HasExtension(const char* path, const char* extension)
{
    return path != nullptr && EndsWithNoCase(BString(path), extension);
}

xlsFrame::xlsFrame() = default;

xlsFrame::~xlsFrame()
{
    DiscardUndoHistory();
    DropSheetController();
    m_view.reset();
    m_jBook.reset();
    m_group = nullptr;  // went with its last book
    m_mainListener.reset();
    m_charBuffer.reset();
}

void xlsFrame::staticInit()
{
    xlsBook::staticInit();
    xlsLocal::staticInit();
    xlsEvaluator::staticInit();
    xlsFunc::staticInit();
    xlsOp::staticInit();
    xlsDateTime::staticInit();
    xlsObj::staticInit();
    xlsValue::staticInit();
}

void xlsFrame::staticDelete()
{
    xlsBook::staticFree();
    delete xlsObj::emptyCharBuffer;
    xlsObj::emptyCharBuffer = nullptr;
    delete xlsValue::m_zero;
    xlsValue::m_zero = nullptr;
}

void xlsFrame::setBookWriter(xlsBookWriter writer) { g_writer = writer; }

void xlsFrame::setXlsxWriter(xlsBookWriter writer) { g_xlsxWriter = writer; }

void xlsFrame::FrameInit()
{
    // The frame's commands make charts and pictures that draw themselves.
    RegisterSheetShapeObjects();
    m_mainListener = std::make_unique<xlsMainListenerAdapter>(this);
    m_charBuffer = std::make_unique<xlsCharBuffer>();
}

int xlsFrame::createBook(WindowType* window, bool newBook, bool xlsx)
{
    // The history's records point at the view and the book, and the view listens to the
    // book: the history goes first, then the view.
    DiscardUndoHistory();
    DropSheetController();
    m_view.reset();
    if (m_jBook != nullptr && m_jBook->getBook() != nullptr && m_mainListener != nullptr) {
        m_jBook->getBook()->removeBookListener(m_mainListener.get());
    }
    m_jBook.reset();
    m_group = nullptr;
    m_window = window;
    m_isXlsx = xlsx ? 1 : 0;
    auto group = std::make_unique<xlsGroup>();
    xlsGroup* made = group.get();
    m_jBook = std::make_unique<xlsJBook>(window, group, newBook, xlsx);
    if (m_jBook->getBook() == nullptr) {
        m_jBook.reset();
        return 0;
    }
    m_group = made;
    setUndoLimit(kDefaultUndoLimit);
    m_undoManager->setChangeCount(0);  // the changes counted were the old book's
    if (m_mainListener != nullptr) {
        m_jBook->getBook()->addBookListener(m_mainListener.get());
    }
    clearModified();
    return 1;
}

xlsBook* xlsFrame::book() const { return m_jBook != nullptr ? m_jBook->getBook() : nullptr; }

xlsSheet* xlsFrame::sheet() const { return m_jBook != nullptr ? m_jBook->sheet() : nullptr; }

xlsCharBuffer* xlsFrame::charBuffer()
{
    if (m_charBuffer != nullptr) {
        m_charBuffer->clear();
    }
    return m_charBuffer.get();
}

void xlsFrame::setFilePath(const char* path) { setFilePath(BString(path != nullptr ? path : "")); }

void xlsFrame::setFilePath(const BString& path)
{
    if (m_jBook != nullptr) {
        m_jBook->setPath(path);
    }
}

int xlsFrame::read(WindowType* window, const char* path, int* status, bool newBook, bool ooxml)
{
    const bool xlsx = ooxml && !newBook;
    if (createBook(window, newBook, xlsx) == 0) {
        *status = kNoBookView;
        return 0;
    }
    xlsBook* opened = book();
    if (newBook) {
        opened->setNumSheets(kNewBookSheets);
        opened->remakeSheetInfo(1);
        setFilePath(path);
        return 1;
    }
    if (const xlsOoxmlBookReader* reader = m_jBook->ooxmlReader()) {
        if (reader->readMain(opened, path != nullptr ? path : "", status) == 0) {
            return 0;
        }
        clearModified();
        setFilePath(path);
        return 1;
    }
    const int code = m_jBook->file()->read(BString(path != nullptr ? path : ""), status);
    m_jBook->setFileFormat(static_cast<int16_t>(code));
    if (code == kBinaryReadFailed) {
        return 0;
    }
    clearModified();
    if (code == kTextFile || code == kOtherFailedOpen) {
        opened->remakeSheetInfo(0);
        *status = kOnlyText;
        return 0;
    }
    setFilePath(path);
    return 1;
}

int xlsFrame::readPage(int sheetIndex, int* status)
{
    xlsBook* opened = book();
    if (opened == nullptr || sheetIndex < 0 || sheetIndex >= GetSheetCount()) {
        return 0;
    }
    const xlsOoxmlBookReader* ooxml = m_jBook->ooxmlReader();
    const int result =
        ooxml != nullptr ? ooxml->readPage(opened, sheetIndex, status) : m_jBook->file()->readPage(sheetIndex, status);
    if (result != 0) {
        return result;
    }
    const xlsSheet* target = opened->getSheet(sheetIndex);
    if (target != nullptr && !target->isLoadMarked()) {
        *status = kSheetNotLoaded;
    }
    return 0;
}

int xlsFrame::readHiddenPage()
{
    xlsBook* opened = book();
    if (opened == nullptr) {
        return 0;
    }
    int result = 1;
    for (int i = 0; i < GetSheetCount(); ++i) {
        const xlsSheet* candidate = opened->getSheet(i);
        if (candidate == nullptr || !candidate->isHidden() || candidate->isLoadMarked()) {
            continue;
        }
        if (CheckExcelMemoryLimit(0) != 0) {
            opened->setFinishedLoadingHidden(true);
            g_FennikThreadAtom.loadResult = kSheetNotLoaded;
            return kSheetNotLoaded;
        }
        readPage(i, &result);
        break;
    }
    if (!opened->isFinishedLoadingHidden() && GetLoadedHiddenSheetCount() == GetHiddenSheetCount()) {
        opened->setFinishedLoadingHidden(true);
    }
    if (opened->isFinishedLoading() && opened->isFinishedLoadingHidden()) {
        closeFile();
    }
    return result;
}

void xlsFrame::closeFile()
{
    if (m_jBook != nullptr && m_jBook->file() != nullptr) {
        m_jBook->file()->closeFile();
    } else if (m_jBook != nullptr && m_jBook->getBook() != nullptr) {
        m_jBook->getBook()->closeFile();
    }
}

int xlsFrame::GetSheetCount() const { return book() != nullptr ? book()->getSheetCount() : 0; }

int xlsFrame::GetCurSheetIndex() const { return m_jBook != nullptr ? m_jBook->getSheet() : -1; }

int xlsFrame::GetVisibleSheetCount() const { return book() != nullptr ? book()->getSheetInfoCount() : 0; }

int xlsFrame::GetCurrentVisibleSheetIndex() const
{
    const int current = GetCurSheetIndex();
    for (int i = 0; i < GetVisibleSheetCount(); ++i) {
        if (GetSheetIndex(i) == current) {
            return i;
        }
    }
    return -1;
}

int xlsFrame::GetSheetIndex(int visiblePosition) const
{
    const xlsSheetInfo* info = book() != nullptr ? book()->getSheetInfo(visiblePosition) : nullptr;
    return info != nullptr ? info->m_number : -1;
}

namespace {

template <class Test>
int CountSheets(const xlsBook* book, Test test)
{
    int count = 0;
    for (int i = 0; book != nullptr && i < book->getSheetCount(); ++i) {
        const xlsSheet* sheet = book->getSheet(i);
        count += sheet != nullptr && test(*sheet) ? 1 : 0;
    }
    return count;
}

}  // namespace

int xlsFrame::GetHiddenSheetCount() const
{
    return CountSheets(book(), [](const xlsSheet& s) { return s.isHidden(); });
}

int xlsFrame::GetLoadedHiddenSheetCount() const
{
    return CountSheets(book(), [](const xlsSheet& s) { return s.isHidden() && s.isLoadMarked(); });
}

int xlsFrame::GetLoadedVisibleSheetCount() const
{
    return CountSheets(book(), [](const xlsSheet& s) { return !s.isHidden() && s.isLoadMarked(); });
}

int xlsFrame::GetNextLoadSheetIndex() const
{
    const xlsBook* opened = book();
    const int visible = GetVisibleSheetCount();
    if (opened == nullptr || visible == 0) {
        return -1;
    }
    const int last = GetSheetIndex(visible - 1);
    const int current = GetCurSheetIndex();
    auto waiting = [opened](int index) {
        const xlsSheet* sheet = opened->getSheet(index);
        return sheet != nullptr && !sheet->isHidden() && !sheet->isLoadMarked();
    };
    int found = -1;
    for (int forward = current + 1, backward = current - 1; found < 0 && (backward >= 0 || forward <= last);
         ++forward, --backward) {
        if (forward <= last && waiting(forward)) {
            found = forward;
        } else if (backward >= 0 && waiting(backward)) {
            found = backward;
        }
    }
    for (int position = 0; found >= 0 && position < visible; ++position) {
        if (GetSheetIndex(position) == found) {
            return position;
        }
    }
    return -1;
}

int xlsFrame::remakeSheetInfo(char flag) { return book() != nullptr && book()->remakeSheetInfo(flag) ? 1 : 0; }

int xlsFrame::OnSelectSheetCommand(unsigned sheetIndex)
{
    xlsBook* opened = book();
    xlsSheet* target = opened != nullptr ? opened->getSheet(static_cast<int>(sheetIndex)) : nullptr;
    if (target == nullptr) {
        return 1;
    }
    if (GetCurSheetIndex() != static_cast<int>(sheetIndex)) {
        // A view leaving its sheet saves its own state into the book, current sheet and
        // all: it moves first, so that the book's word on the current sheet is the last.
        if (m_view != nullptr && m_view->getBook() == opened) {
            m_view->setCurrentTab(static_cast<int>(sheetIndex));
            // The commands act on the selected sheets: a group selected on the sheet left
            // behind would take the next command in place of the sheet now shown.
            m_view->getBookViewInfo()->setOneSheetSelected(static_cast<int>(sheetIndex));
        }
        opened->getViewInfo()->setCurrentSheet(static_cast<int>(sheetIndex));
    }
    m_protectedSaved = target->isProtected() ? 1 : 0;
    return 1;
}

int xlsFrame::OnGetEditViewMode() const { return m_view != nullptr ? m_view->getEditViewMode() : m_editViewMode; }

int xlsFrame::OnSetEditViewMode(int mode, unsigned width, unsigned height, char repaint)
{
    const int current = OnGetEditViewMode();
    if ((current & mode) != 0) {
        ResizePanel(width, height);
        return 1;
    }
    if ((current & kEditMode) != 0) {
        const xlsSheet* shown = sheet();
        m_protectedSaved = shown != nullptr && shown->isProtected() ? 1 : 0;
    } else if (current == kPanningOverlayShown && mode == kPanningMode) {
        BOnSetFormulaFieldText("");  // the edit bar shows no cell while the sheet pans
    }
    // Switching protection off again for the selected sheets on entering edit mode comes
    // with the sheet actions.
    StoreEditViewMode(mode);
    ResizePanel(width, height);
    if (repaint != 0) {
        MarkViewForRepaint();
    }
    return 1;
}

void xlsFrame::ResizePanel(unsigned width, unsigned height)
{
    // The frame's own switches pass no size: the window keeps its own.
    if (width == 0 || height == 0) {
        return;
    }
    m_screenWidth = width;
    m_screenHeight = height;
    if (m_panel == nullptr) {
        return;
    }
    const xlsPixelRect client = m_panel->getAdapter()->GetClientRect();
    const auto w = static_cast<int32_t>(width);
    const auto h = static_cast<int32_t>(height);
    if (client.right + 1 != w || client.bottom + 1 != h) {
        m_panel->OnSize(w, h);
    }
}

void xlsFrame::StoreEditViewMode(int mode)
{
    m_editViewMode = mode;
    if (m_view != nullptr) {
        m_view->setEditViewMode(mode);
    }
}

int xlsFrame::OnPrevPage()
{
    const int current = GetCurSheetIndex();
    if (current > 0) {
        OnSelectSheetCommand(static_cast<unsigned>(current - 1));
    }
    return 1;
}

int xlsFrame::OnNextPage()
{
    const int current = GetCurSheetIndex();
    if (current >= 0 && current + 1 < GetSheetCount()) {
        OnSelectSheetCommand(static_cast<unsigned>(current + 1));
    }
    return 1;
}

int xlsFrame::isWriteable(const BString& path)
{
    const std::string bytes = Bytes(path);
    const bool existed = TqFileExist(bytes.c_str()) != 0;
    BFile probe;
    if (probe.Open(path, existed ? "r+b" : "wb") == 0) {
        return 0;
    }
    probe.Close();
    if (!existed) {
        BFile::Remove(path);
    }
    return 1;
}

bool xlsFrame::AllSheetsLoaded() const
{
    return B_IsPageBgLoad() == 0 && GetLoadedVisibleSheetCount() >= GetSheetCount() - GetHiddenSheetCount() &&
           GetLoadedHiddenSheetCount() >= GetHiddenSheetCount();
}

int xlsFrame::save(Painter*, char saveAs, void* event)
{
    AdvanceSaveProgress();
    if (!AllSheetsLoaded()) {
        return kSheetNotLoaded;
    }
    if (CheckExcelMemoryLimit(0) != 0) {
        return kNoMemory;
    }
    const BString path = m_jBook != nullptr ? m_jBook->getPath() : BString();
    if (saveAs == 0 && isModified() == 0 && TqFileExist(Bytes(path).c_str()) != 0) {
        return kNotModified;
    }
    const auto* request = static_cast<const FennikSaveEvent*>(event);
    BString target = saveAs != 0 && request != nullptr ? BString(request->path) : path;
    const bool ooxml = EndsWithNoCase(target, ".xlsx") || (EndsWithNoCase(target, ".xls") && m_xlsxUnderXlsName != 0);
    if (target.isEmpty()) {
        return kNoTarget;
    }
    // An OOXML target is one named ".xlsx", or ".xls" for a package found under that name:
    // only a binary target can lack its extension.
    if (!ooxml && !EndsWithNoCase(target, ".xls")) {
        target += BString(".xls");
    }
    m_xlsxUnderXlsName = 0;
    AdvanceSaveProgress();
    const int written = WriteThroughTemporary(target, ooxml, event);
    if (written != 1) {
        return written;
    }
    setFilePath(target);
    m_jBook->setFileFormat(xlsJBook::kSavedFormat);
    book()->setName(target);
    clearModified();
    if (m_undoManager != nullptr) {
        m_undoManager->setChangeCount(0);
    }
    return 1;
}

// Only the temporary file is ever written; the target is replaced once it passed.
int xlsFrame::WriteThroughTemporary(const BString& target, bool xlsx, void* event)
{
    if (xlsx) {
        return g_xlsxWriter != nullptr ? g_xlsxWriter(book(), sheet(), Bytes(target).c_str(), kSavedVersion, event)
                                       : kNoWriter;
    }
    if (g_writer == nullptr) {
        return kNoWriter;  // nothing written, and the caller is told so
    }
    BString temporary = target;
    temporary += BString(kTemporarySuffix);
    // The writer yields: an engine error there unwinds through the save.
    TqSaveTemporary written(Bytes(temporary));
    const int result = g_writer(book(), sheet(), written.name(), kSavedVersion, event);
    if (result != 1) {
        return result;
    }
    int size = 0, time = 0;
    if (TqGetFileInfo(written.name(), &size, &time) == 0 || size < kSmallestWorkbook) {
        return size == 0 ? kWrittenEmpty : kWrittenTooSmall;
    }
    // The rename replaces the target in one step: removing it first would lose the last
    // whole copy to a rename that fails, or to a cut between the two.
    if (BFile::Rename(temporary, target) == 0) {
        return kWrittenTooSmall;
    }
    written.Placed();
    TqSyncFolderOf(Bytes(target).c_str());  // the rename itself on the storage
    return 1;
}
