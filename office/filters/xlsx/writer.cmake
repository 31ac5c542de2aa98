# The XLSX writer: a workbook of the spreadsheet model saved as a SpreadsheetML package.
file(GLOB XLSX_WRITER_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/xlsx_writer_*.cpp)
vorn_office_library(office_xlsx_writer SOURCES ${XLSX_WRITER_SOURCES}
                    DEPS office_xlsx office_images office_sheet_frame office_sheet_model office_ooxml office_opc office_base office_rt)

# Saved books judged by openpyxl, zipfile and xml.etree, and by LibreOffice.
file(GLOB XLSX_WRITER_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/xlsx_writer_*_test.cpp)
vorn_office_test(office_xlsx_writer_tests SOURCES ${XLSX_WRITER_TESTS}
                 DEPS office_xlsx_writer office_sheet_frame office_sheet_biff office_sheet_formula office_sheet_model_testing office_base_testing
                      office_porting vorn_case_sample vorn_judge_host)
target_include_directories(office_xlsx_writer_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/src
                           ${CMAKE_SOURCE_DIR}/office/sheet/formula/tests ${CMAKE_SOURCE_DIR}/office/sheet/model/tests
                           ${CMAKE_SOURCE_DIR}/office/sheet/biff/tests
                           ${CMAKE_SOURCE_DIR}/tools/common/run_command/include)
target_compile_definitions(office_xlsx_writer_tests PRIVATE VORN_SYSTEM_PYTHON="${VORN_SYSTEM_PYTHON}"
                           XLSX_TESTS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests"
                           SHEET_BIFF_TESTS_DIR="${CMAKE_SOURCE_DIR}/office/sheet/biff/tests"
                           SHEET_BIFF_CORPUS_CACHE="${CMAKE_BINARY_DIR}/office/sheet/biff/corpus-cache")
