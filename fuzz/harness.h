// The fuzz harnesses: each takes one input buffer, drives one parser of the boot chain (or
// of the push engine, or one picture decoder or file reader of the office engine) with it and returns 0.
// A harness never judges its input: a crash, a sanitizer report or a hang is the finding.
// The table serves the regression test, which replays the saved inputs of every harness in
// the normal build.
#pragma once

#include <cstddef>
#include <cstdint>

using FuzzEntry = int (*)(const uint8_t* data, size_t size);

int FuzzFatVolume(const uint8_t* data, size_t size);
int FuzzPartitions(const uint8_t* data, size_t size);
int FuzzOsImage(const uint8_t* data, size_t size);
int FuzzSecureRecords(const uint8_t* data, size_t size);
int FuzzResourceHeader(const uint8_t* data, size_t size);
int FuzzDownload(const uint8_t* data, size_t size);
int FuzzFatLog(const uint8_t* data, size_t size);
int FuzzYxValue(const uint8_t* data, size_t size);
int FuzzBmp(const uint8_t* data, size_t size);
int FuzzGif(const uint8_t* data, size_t size);
int FuzzTiff(const uint8_t* data, size_t size);
int FuzzPcx(const uint8_t* data, size_t size);
int FuzzWbmp(const uint8_t* data, size_t size);
int FuzzPng(const uint8_t* data, size_t size);
int FuzzJpeg(const uint8_t* data, size_t size);
int FuzzMetafile(const uint8_t* data, size_t size);
int FuzzHttpBody(const uint8_t* data, size_t size);
int FuzzCompoundFile(const uint8_t* data, size_t size);
int FuzzOoxmlPart(const uint8_t* data, size_t size);
int FuzzOoxmlPackage(const uint8_t* data, size_t size);
int FuzzOoxmlTheme(const uint8_t* data, size_t size);
int FuzzOoxmlShapes(const uint8_t* data, size_t size);
int FuzzOoxmlTextBody(const uint8_t* data, size_t size);
int FuzzOoxmlSmartart(const uint8_t* data, size_t size);
int FuzzDocxPackage(const uint8_t* data, size_t size);
int FuzzDocxVml(const uint8_t* data, size_t size);
int FuzzDocxCopier(const uint8_t* data, size_t size);
int FuzzWord97Document(const uint8_t* data, size_t size);
int FuzzPptPresentation(const uint8_t* data, size_t size);
int FuzzPptEditorReader(const uint8_t* data, size_t size);
int FuzzPpt97TextAtoms(const uint8_t* data, size_t size);
int FuzzPpt97Drawing(const uint8_t* data, size_t size);
int FuzzPptxPresentation(const uint8_t* data, size_t size);
int FuzzOfficeDrawing(const uint8_t* data, size_t size);
int FuzzRtfDocument(const uint8_t* data, size_t size);
int FuzzMhtArchive(const uint8_t* data, size_t size);
int FuzzHtmlPage(const uint8_t* data, size_t size);
int FuzzHwpDocument(const uint8_t* data, size_t size);
int FuzzIniFile(const uint8_t* data, size_t size);
int FuzzTrustFile(const uint8_t* data, size_t size);
int FuzzTextView(const uint8_t* data, size_t size);
int FuzzPdfFileStream(const uint8_t* data, size_t size);
int FuzzUiPaths(const uint8_t* data, size_t size);
int FuzzUiPng(const uint8_t* data, size_t size);
int FuzzCharsets(const uint8_t* data, size_t size);
int FuzzFontCacheFiles(const uint8_t* data, size_t size);
int FuzzContactRecord(const uint8_t* data, size_t size);
int FuzzContactSearch(const uint8_t* data, size_t size);
int FuzzIpcBinaryPacket(const uint8_t* data, size_t size);
int FuzzIpcXmlPacket(const uint8_t* data, size_t size);
int FuzzXmlApiConnection(const uint8_t* data, size_t size);
int FuzzFormulaText(const uint8_t* data, size_t size);
int FuzzImRecord(const uint8_t* data, size_t size);
int FuzzWorkbook(const uint8_t* data, size_t size);
int FuzzChartShapeProps(const uint8_t* data, size_t size);
int FuzzChartPart(const uint8_t* data, size_t size);
int FuzzXlsxPackage(const uint8_t* data, size_t size);
int FuzzCsvTable(const uint8_t* data, size_t size);
int FuzzPlNet(const uint8_t* data, size_t size);
int FuzzUiPack(const uint8_t* data, size_t size);
int FuzzEifSerialLine(const uint8_t* data, size_t size);
int FuzzAutofillStore(const uint8_t* data, size_t size);
int FuzzZipArchive(const uint8_t* data, size_t size);
int FuzzRecentFiles(const uint8_t* data, size_t size);
int FuzzBookClips(const uint8_t* data, size_t size);
int FuzzPptxSave(const uint8_t* data, size_t size);
int FuzzPpt97Save(const uint8_t* data, size_t size);
int FuzzPptxSourcePart(const uint8_t* data, size_t size);

struct FuzzTarget {
    const char* name;  // its folder under corpus/, regressions/ and dict/
    FuzzEntry entry;
};

inline constexpr FuzzTarget kFuzzTargets[] = {
    {"fat_volume", FuzzFatVolume},
    {"partitions", FuzzPartitions},
    {"os_image", FuzzOsImage},
    {"secure_records", FuzzSecureRecords},
    {"resource_header", FuzzResourceHeader},
    {"download", FuzzDownload},
    {"fat_log", FuzzFatLog},
    {"yx_value", FuzzYxValue},
    {"bmp", FuzzBmp},
    {"gif", FuzzGif},
    {"tiff", FuzzTiff},
    {"pcx", FuzzPcx},
    {"wbmp", FuzzWbmp},
    {"png", FuzzPng},
    {"jpeg", FuzzJpeg},
    {"metafile", FuzzMetafile},
    {"http_body", FuzzHttpBody},
    {"compound_file", FuzzCompoundFile},
    {"ooxml_part", FuzzOoxmlPart},
    {"ooxml_package", FuzzOoxmlPackage},
    {"ooxml_theme", FuzzOoxmlTheme},
    {"ooxml_shapes", FuzzOoxmlShapes},
    {"ooxml_text_body", FuzzOoxmlTextBody},
    {"ooxml_smartart", FuzzOoxmlSmartart},
    {"docx_package", FuzzDocxPackage},
    {"docx_vml", FuzzDocxVml},
    {"docx_copier", FuzzDocxCopier},
    {"word97_document", FuzzWord97Document},
    {"ppt_presentation", FuzzPptPresentation},
    {"ppt_editor_reader", FuzzPptEditorReader},
    {"ppt97_text_atoms", FuzzPpt97TextAtoms},
    {"ppt97_drawing", FuzzPpt97Drawing},
    {"pptx_presentation", FuzzPptxPresentation},
    {"office_drawing", FuzzOfficeDrawing},
    {"rtf_document", FuzzRtfDocument},
    {"mht_archive", FuzzMhtArchive},
    {"html_page", FuzzHtmlPage},
    {"hwp_document", FuzzHwpDocument},
    {"ini_file", FuzzIniFile},
    {"trust_file", FuzzTrustFile},
    {"text_view", FuzzTextView},
    {"pdf_file_stream", FuzzPdfFileStream},
    {"ui_paths", FuzzUiPaths},
    {"ui_png", FuzzUiPng},
    {"charsets", FuzzCharsets},
    {"font_cache_files", FuzzFontCacheFiles},
    {"contact_record", FuzzContactRecord},
    {"contact_search", FuzzContactSearch},
    {"ipc_binary_packet", FuzzIpcBinaryPacket},
    {"ipc_xml_packet", FuzzIpcXmlPacket},
    {"xml_api_connection", FuzzXmlApiConnection},
    {"formula_text", FuzzFormulaText},
    {"im_record", FuzzImRecord},
    {"workbook", FuzzWorkbook},
    {"chart_shape_props", FuzzChartShapeProps},
    {"chart_part", FuzzChartPart},
    {"xlsx_package", FuzzXlsxPackage},
    {"csv_table", FuzzCsvTable},
    {"pl_net", FuzzPlNet},
    {"ui_pack", FuzzUiPack},
    {"eif_serial_line", FuzzEifSerialLine},
    {"autofill_store", FuzzAutofillStore},
    {"zip_archive", FuzzZipArchive},
    {"recent_files", FuzzRecentFiles},
    {"book_clips", FuzzBookClips},
    {"pptx_save", FuzzPptxSave},
    {"ppt97_save", FuzzPpt97Save},
    {"pptx_source_part", FuzzPptxSourcePart},
};
