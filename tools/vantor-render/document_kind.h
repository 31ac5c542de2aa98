// What a file holds, told from its first bytes: the engine picks its filter by a file's
// extension, so a document is handed to it under the extension of what it really is.
#pragma once

#include <string>

namespace vantor_render {

enum class DocumentKind {
    kPdf,
    kPageStream,
    kPlainText,
    // A word-processing OOXML package.
    kDocx,
    // A Word 97 document: a compound file with a "WordDocument" stream.
    kWord97,
    // A PowerPoint 97 presentation: a compound file with a "PowerPoint Document" stream, or
    // an encrypted one with "EncryptedSummary" (the engine refuses it).
    kPpt,
    // A PresentationML OOXML package (its directory names "ppt/presentation.xml"), or an
    // encrypted package named ".pptx".
    kPptx,
    // An RTF file: "{\rtf" first.
    kRtf,
    // An HWP 5.0 document: a compound file with a "FileHeader" stream.
    kHwp,
    // A binary workbook: a compound file with a "Workbook" or "Book" stream, or any file
    // named ".xls" that holds no other kind (the engine judges it).
    kXls,
    // A SpreadsheetML OOXML package (its directory names "xl/workbook.xml"), or an encrypted
    // package named ".xlsx".
    kXlsx,
    // Comma-separated text: a plain text named ".csv".
    kCsv,
    // A web page: its markup's opening tags within the first bytes.
    kHtml,
    // A web archive: a MIME message whose content is a page with its resources.
    kMht,
    // The pictures the engine shows as a page of their own.
    kJpeg,
    kPng,
    kGif,
    kBmp,
    kTiff,
    kWmf,
    kEmf,
    kPcx,
    kWbmp,
    kUnknown
};

// The kind of the bytes at the start of a file.
DocumentKind KindOfContent(const std::string& head);
// The kind of the file at `path`: false with `error` when it cannot be read.
bool KindOfFile(const std::string& path, DocumentKind& kind, std::string& error);

// Whether the word processor opens the kind (its pages read in the background).
bool IsWordDocument(DocumentKind kind);
// Whether the sheet frame opens the kind (its sheets the pages).
bool IsWorkbook(DocumentKind kind);
// Whether the kind's pages are slides whose text the engine reads.
bool IsPresentation(DocumentKind kind);

// The name `info` prints ("PDF", "page stream", "plain text", "PNG picture", ...).
const char* KindName(DocumentKind kind);
// The extension under which the engine opens the kind (".pdf", ".kdw", ".txt", ".png", ...).
const char* KindExtension(DocumentKind kind);

}  // namespace vantor_render
