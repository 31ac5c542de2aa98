#include <climits>
#include <cstring>
#include <new>

#include "cfb/encrypted_package.h"
#include "ebase/tq_file.h"
#include "ebase/tq_text.h"
#include "rt/engine_context.h"
#include "opc/fennik_package.h"
#include "rt/mem_pool.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"
#include "wordproc/txt_filter.h"

namespace {

constexpr int32_t kOutOfMemory = -1;
constexpr int32_t kNotValidFile = -4;
constexpr int32_t kEncrypted = -5;
// The engine's other refusal code, which ends an import as -5 does.
constexpr int32_t kRefused = -22;
constexpr int32_t kPlainTextSize = 200;
// A progressive reader's first step goes this far past the page asked.
constexpr int kReadAhead = 5;

// Whether a heap request was refused since it was made: a refused small request leaves the
// engine's fatal error pending, though the step that asked may go on as if it had its memory.
class RefusalWatch {
public:
    RefusalWatch() : before_(Tqcontext.fatalErrorPending != 0) {}
    bool refused() const { return !before_ && Tqcontext.fatalErrorPending != 0; }

private:
    bool before_;
};

FennikDoc::ReaderMaker gReaders[FennikDoc::kReaderSlots] = {};

// The page a first step converts to: five past the one asked, the largest int (everything)
// staying what it is.
int ReadAheadOf(int firstPage) { return firstPage > INT_MAX - kReadAhead ? INT_MAX : firstPage + kReadAhead; }

struct ExtensionType {
    const char* extension;
    int32_t type;
};

// In the order compared; the web names (".htm", ".html", an address) come after ".txt".
constexpr ExtensionType kExtensionTypes[] = {
    {".zad", 0}, {".hwp", 2}, {".doc", 3}, {".docx", 15}, {".ppt", 11}, {".pptx", 20}, {".txt", 4},
};
constexpr ExtensionType kLaterExtensionTypes[] = {
    {".sms", 1},
    {".mht", 14},
    {".mhtml", 14},
    {".rtf", 7},
};

// The type of a name without an extension, from the engine's extension id.
int32_t TypeOfExtensionId(int id)
{
    switch (id) {
        case 1: return 11;
        case 2: return 3;
        case 18: return 15;
        case 19: return 20;
        default: return 4;
    }
}

bool IsKnownType(int32_t type)
{
    switch (type) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 7:
        case 11:
        case 14:
        case 15:
        case 17: return true;
        default: return false;
    }
}

bool ImportsAsHtml(int32_t type) { return type == 1 || type == 14 || type == 17; }

}  // namespace

int FennikDoc::getDocTypeFromName(const BString& name)
{
    // Found and compared in place: a copy that memory refused would make any file a plain
    // text.
    int dot = -1;
    for (uint32_t i = name.length(); i > 0; --i) {
        if (name.at(i - 1).unicode == '.') {
            dot = static_cast<int>(i - 1);
            break;
        }
    }
    if (dot < 0) {
        return TypeOfExtensionId(Tqcontext.config.documentExtension);
    }
    const auto isExtension = [&](const char* extension) {
        const uint32_t length = static_cast<uint32_t>(std::strlen(extension));
        if (name.length() - static_cast<uint32_t>(dot) != length) {
            return false;
        }
        for (uint32_t i = 0; i < length; ++i) {
            uint16_t c = name.at(static_cast<uint32_t>(dot) + i).unicode;
            c = c >= 'A' && c <= 'Z' ? static_cast<uint16_t>(c - 'A' + 'a') : c;
            if (c != static_cast<unsigned char>(extension[i])) {
                return false;
            }
        }
        return true;
    };
    for (const ExtensionType& row : kExtensionTypes) {
        if (isExtension(row.extension)) {
            return row.type;
        }
    }
    if (isExtension(".htm") || isExtension(".html") || name.contains("http://") != 0 || name.contains("www.") != 0) {
        smsDocument = 0;
        return 1;
    }
    for (const ExtensionType& row : kLaterExtensionTypes) {
        if (isExtension(row.extension)) {
            smsDocument = row.type == 1 ? 1 : smsDocument;
            return row.type;
        }
    }
    return 4;
}

int FennikDoc::doOpenDoc(void*, const BString& name, int16_t& status, int firstPage)
{
    docType = getDocTypeFromName(name);
    // A request refused while the document is cleared and set up leaves a table, a page or a
    // note without its defaults: no reader may fill a document in that state.
    const RefusalWatch watch;
    const bool cleared = ClearAll(1);
    Init(0, status, 0, docType == 17 ? 1 : 0, 1);
    if (!cleared || watch.refused()) {
        resultCode = kOutOfMemory;
    } else {
        if (!IsKnownType(docType)) {
            docType = 4;
        }
        path = name;
        const int imported = doImport(path, docType, firstPage);
        // A reader's step may have freed the line its caret stood on: the caret starts the
        // document, whatever the import gave.
        cmdEngine.caret.update(getFirstLine(), 0, CCaret::kCaret, 0, 0);
        if (imported != 0) {
            return 1;
        }
    }
    importStatus = -1;
    status = -1;
    return 0;
}

void FennikDoc::finishImportStep()
{
    if (resultCode != 1) {
        g_FennikThreadAtom.errorCode = resultCode;
    }
    resultCode = 1;
}

void FennikDoc::registerReader(ReaderSlot slot, ReaderMaker maker)
{
    if (slot >= 0 && slot < kReaderSlots) {
        gReaders[slot] = maker;
    }
}

int FennikDoc::doImport(const BString& name, int type, int firstPage)
{
    switch (type) {
        case 4: break;
        case 15: return importOoxml(name, firstPage);
        case 7: return importFormat(kReadRtf, name, ReadAheadOf(firstPage));
        case 3: return importFormat(kReadDoc, name, ReadAheadOf(firstPage));
        case 2: return importFormat(kReadHwp, name, ReadAheadOf(firstPage));
        case 11: return importFormat(kReadPpt, name, ReadAheadOf(firstPage));
        case 1:
        case 14: return importFormat(kReadHtml, name, ReadAheadOf(firstPage));
        default:
            // No reader of this format is part of the word processor yet: the file is
            // refused as one it cannot read.
            resultCode = kNotValidFile;
            return 0;
    }
    cmdEngine.setDefFSize(kPlainTextSize);
    releaseImporters();
    textImporter = new (std::nothrow) CConv2TxtFilter();
    if (textImporter == nullptr) {
        return 0;
    }
    // The filter leaves its own failure (-4, -1) in the engine's error word.
    const int result = textImporter->init(name.latin1()) != 0 ? textImporter->makeZadPageData(this) : 0;
    setModifiedFlag(0);
    if (result == 0) {
        releaseImporters();
        return 0;
    }
    finishImportStep();
    finishTextImport();
    importedUpTo = 1;
    return result;
}

// A file named as DOCX: the package when it is a zip; else an encrypted package refused,
// and anything else handed to the RTF reader.
int FennikDoc::importOoxml(const BString& name, int firstPage)
{
    releaseImporters();
    releasePackage();
    package = new (std::nothrow) FennikPackage();
    // A package whose set-up had a request refused may lack its names: it is not read, and
    // the file is not taken for another format either.
    const RefusalWatch watch;
    const bool opened = package != nullptr && package->InitPackage(name) != 0;
    if (watch.refused()) {
        releasePackage();
        resultCode = kOutOfMemory;
        return 0;
    }
    if (opened) {
        if (importFormat(kReadDocx, name, ReadAheadOf(firstPage)) == 0) {
            return 0;
        }
        docFlags |= kWordOrigin;
        stateFlags |= kWordImported;
        return 1;
    }
    releasePackage();
    if (IsEncryptedPackage(name)) {
        resultCode = kEncrypted;
    }
    if (resultCode == kEncrypted || resultCode == kRefused) {
        return 0;
    }
    docType = 7;
    return importFormat(kReadRtf, name, ReadAheadOf(firstPage));
}

int FennikDoc::importFormat(ReaderSlot slot, const BString& name, int pageLimit)
{
    releaseImporters();
    if (gReaders[slot] == nullptr) {
        resultCode = kNotValidFile;
        return 0;
    }
    formatImporter = gReaders[slot]();
    if (formatImporter == nullptr) {
        return 0;
    }
    if (formatImporter->importFirst(*this, name, pageLimit) == 0) {
        releaseImporters();
        return 0;
    }
    finishImportStep();
    importedUpTo = 1;
    if (isFullyLoaded()) {
        releaseImporters();
    }
    if (slot == kReadRtf && getFirstLine() != nullptr) {
        CTextProc::arrangeMarkingLines(this, getFirstLine(), nullptr, 0);
    }
    return 1;
}

int FennikDoc::importFormatStep(int pageLimit)
{
    if (formatImporter == nullptr) {
        return 0;
    }
    if (formatImporter->importMore(*this, pageLimit) == 0) {
        return 0;
    }
    resultCode = 1;
    if (isFullyLoaded()) {
        releaseImporters();
    }
    return 1;
}

void FennikDoc::releasePackage()
{
    delete package;
    package = nullptr;
}

// Once the whole text is in, its last paragraph ends with a mark (a file that ends without
// a line feed leaves it open), an empty file holding one empty paragraph, and the reader
// goes.
void FennikDoc::finishTextImport()
{
    if (!isFullyLoaded()) {
        return;
    }
    CLine* last = getLastLine();
    if (last == nullptr || !last->endsWithParagraphMark()) {
        const uint16_t mark = 10;
        cmdEngine.appendImportedString(&mark, 1);
    }
    releaseImporters();
}

int FennikDoc::doImportOnePage(int n)
{
    if (isFullyLoaded()) {
        return 0;
    }
    if (isWebLayout()) {
        n = static_cast<int>(bodyPages.count());
    }
    const int target = isWebLayout() && n < INT_MAX ? n + 1 : n;
    CLine* last = getLastLine();
    CLine* from = last != nullptr && last->getPrev() != nullptr ? last->getPrev() : last;
    int result = 0;
    int lastPageBefore = 0;
    if (docType == 4 && textImporter != nullptr) {
        result = textImporter->makeZadPageData(this);
        if (result != 0) {
            finishTextImport();
            setModifiedFlag(0);
        }
    } else if (docType == 11) {
        // Slides are pages of frames: no body text to lay out.
        const int stepped = importFormatStep(target);
        importedUpTo = stepped != 0 ? target : importedUpTo;
        return stepped;
    } else if (ImportsAsHtml(docType)) {
        // A page's portion lays itself out; what follows is for the paged formats. The last
        // portion may free the line its caret stood on.
        const int stepped = importFormatStep(target);
        if (stepped != 0 && isFullyLoaded()) {
            cmdEngine.caret.update(getFirstLine(), 0, CCaret::kCaret, 0, 0);
        }
        return stepped;
    } else if (docType == 2 || docType == 3 || docType == 7 || docType == 15) {
        // A reader may rework the paragraph it ended on, so no line of before is held over
        // the step; the pages stay.
        lastPageBefore = getEditingTotalPage();
        result = importFormatStep(target);
        from = nullptr;
    }
    if (result == 0) {
        return 0;
    }
    importedUpTo = target;
    ChkArrangeForSpecialFrameList();
    if (lastPageBefore > 0) {
        arrangeImportedText(lastPageBefore);
    } else if (CLine* start = from != nullptr ? from : getFirstLine(); start != nullptr) {
        CTextProc::arrangeMarkingLines(this, start, nullptr, ImportsAsHtml(docType) ? 1 : 0);
    }
    if ((loadFlags & kFromStart) != 0 && !isWebLayout()) {
        arrangeFromPage = 1;
        setLoadFlag(kAllArranged | kFromStart, false);
    }
    return result;
}

// What a reader's step added lies after the lines already laid out: a pass from the first
// line would end at the first line laid out as before, leaving the new text piled on the
// last page. The pass runs from the last page of before through the new last line.
void FennikDoc::arrangeImportedText(int lastPageBefore)
{
    CPage* page = getEditingPage(lastPageBefore);
    CLine* start = page != nullptr ? page->getFirstLine() : nullptr;
    if (start == nullptr) {
        start = getFirstLine();
    }
    if (start != nullptr) {
        CTextProc::arrangeMarkingLines(this, start, getLastLine());
    }
}

bool FennikDoc::importRestOfText()
{
    // Without a reader there is nothing left to read.
    while (!isFullyLoaded() && (textImporter != nullptr || formatImporter != nullptr)) {
        if (doImportOnePage(INT_MAX) == 0) {
            return false;
        }
    }
    return true;
}

int FennikDoc::doImportText(const BString& name)
{
    TqFILE* file = TqFileOpen(name.latin1(), "rb", 0);
    if (file == nullptr) {
        return 0;
    }
    int size = -1;
    if (TqFileSeek(file, 0, 2) == 0) {
        size = TqFileTell(file);
    }
    int result = 0;
    if (size > 0 && size < INT_MAX && TqFileSeek(file, 0, 0) == 0) {
        auto* bytes = static_cast<char*>(TqMalloc(size + 1));
        auto* units = static_cast<uint16_t*>(TqMalloc(static_cast<int>((static_cast<size_t>(size) + 1) * 2)));
        if (bytes != nullptr && units != nullptr && TqFileRead(file, bytes, size) == size) {
            bytes[size] = 0;
            // The device's double-byte code page.
            const int count = TqMultiByteToWideChar(0, bytes, size, units, size + 1);
            result = count > 0 && cmdEngine.appendImportedString(units, count) != 0 ? 1 : 0;
        }
        TqFree(units);
        TqFree(bytes);
    }
    TqFileClose(file);
    return result;
}

void FennikDoc::releaseImporters()
{
    delete textImporter;
    textImporter = nullptr;
    delete formatImporter;
    formatImporter = nullptr;
}
