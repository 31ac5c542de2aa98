// Every screen of a 5,000-row workbook painted by the painter's sheet branch while it
// scrolls down the sheet (480 x 800 screens at 100 %), beside LibreOffice converting the same
// workbook (written by openpyxl) to PDF, in one run, the two taking turns round by round.
// Goal: the painting in under half of LibreOffice's time.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "best_seconds.h"
#include "ebase/tq_dib.h"
#include "fonts/font_api.h"
#include "fonts/font_seams.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_dc.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "model/kdw_text.h"
#include "painter/painter.h"
#include "painter/screen_buffers.h"
#include "painter/sheet_painting.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/testing/engine_floor.h"
#include "tools_common/run_command.h"

namespace {

constexpr int kRows = 5000;
constexpr int kColumns = 8;
constexpr int32_t kScreenWidth = 480;
constexpr int32_t kScreenHeight = 800;
constexpr int kRounds = 3;
constexpr double kGoal = 0.5;

// The cells of the bench's rule (office_sheet_paint_book.py writes the same).
std::u16string Text(int row, int col)
{
    std::string text;
    if (col == 0) {
        text = "row " + std::to_string(row);
    } else if (col <= 4) {
        text = std::to_string((row * 7 + col * 13) % 1000);
    } else if (col == 5) {
        text = "a longer text of row " + std::to_string(row) + " that spreads over its empty neighbour";
    }
    return std::u16string(text.begin(), text.end());
}

int16_t AddFormat(KDWDoc* doc, const KDWSheetFormat& format)
{
    auto* record = KDWNew<KDWSheetFormat>();
    record->TqCopy(&format);
    doc->sheetFormats.Add(record);
    return static_cast<int16_t>(doc->sheetFormats.count() - 1);
}

// The workbook as a sheet page: formats for labels, numbers and filled rows.
void BuildSheet(Painter& painter, KDWSheet* sheet)
{
    KDWDoc* doc = painter.doc;
    doc->FontReSize(1);
    KDWFont& font = doc->fonts[0];
    const std::u16string face = u"Liberation Sans";
    for (size_t i = 0; i < face.size(); ++i) {
        font.faceName[i] = face[i];
    }
    font.size = 220;
    KDWSheetFormat label;
    label.leftStyle = label.topStyle = label.rightStyle = label.bottomStyle = 1;
    KDWSheetFormat number;
    number.hAlign = 3;
    KDWSheetFormat plain;
    KDWSheetFormat kinds[3] = {label, number, plain};
    int16_t formats[3];
    int16_t filledFormats[3];
    for (int k = 0; k < 3; ++k) {
        formats[k] = AddFormat(doc, kinds[k]);
        kinds[k].fillPattern = 1;
        kinds[k].fillColor = 0xCCF2FF;
        filledFormats[k] = AddFormat(doc, kinds[k]);
    }
    sheet->rows.resize(kRows);
    for (int r = 0; r < kRows; ++r) {
        auto* row = KDWNew<KDWRow>();
        row->cells.resize(kColumns);
        for (int c = 0; c < kColumns; ++c) {
            const std::u16string text = Text(r, c);
            const int kind = c == 0 ? 0 : (c <= 4 ? 1 : 2);
            if (text.empty() && r % 5 != 0) {
                row->cells[static_cast<uint32_t>(c)] = nullptr;
                continue;
            }
            auto* cell = KDWNew<KDWCell>();
            cell->formatWord = r % 5 == 0 ? filledFormats[kind] : formats[kind];
            cell->text.setUnicodeCodes(reinterpret_cast<const uint16_t*>(text.data()),
                                       static_cast<uint32_t>(text.size()));
            cell->charCount = static_cast<int16_t>(text.size());
            row->cells[static_cast<uint32_t>(c)] = cell;
        }
        sheet->rows[static_cast<uint32_t>(r)] = row;
    }
    sheet->rowCount = kRows;
}

// The painter over the sheet page and a screen bitmap.
struct SheetView {
    SheetView()
    {
        fonts_testing::SetPlatformFontFiles({"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"});
        manager = createFontManager();
        painter.dpiX = painter.dpiY = 96;
        painter.zoom = 100;
        painter.doc = KDWNew<KDWDoc>(BString());
        painter.page = KDWNew<KDWPage>();
        sheet = KDWNew<KDWSheet>();
        sheet->defaultColWidth = 1110;
        sheet->defaultRowHeight = 300;
        sheet->showGridLines = 1;
        painter.page->dataObjects.Add(sheet);
        painter.page->SetSheetIndex();
        BuildSheet(painter, sheet);
        painter.sheetRowCount = painter.sheetLastRow = kRows;
        painter.sheetColCount = painter.sheetLastCol = kColumns + 2;
        painter.paintRect = BRect(0, 0, kScreenWidth, kScreenHeight);
        dib = MakeDeviceDIB(kScreenWidth, kScreenHeight, 16);
        bindContext(paintContext_Painter(&painter), dib);
        gpPaint = &painter;
    }
    ~SheetView()
    {
        gpPaint = nullptr;
        TqFree(dib);
        KDWDelete(painter.page);
        KDWDelete(painter.doc);
        if (manager != nullptr) {
            EndFontManager(manager);
        }
    }
    SheetView(const SheetView&) = delete;
    SheetView& operator=(const SheetView&) = delete;

    // Every screen from the top of the sheet to its end; the screens painted.
    int ScrollThrough()
    {
        int screens = 0;
        for (int top = 0; top < kRows; top += kScreenHeight / 20) {
            painter.sheetTopRow = painter.sheetPrevTopRow = top;
            FillColorDDB(dib, 0xFFFFFF, 255);
            if (drawSheet_Painter(&painter, 0) == 0) {
                return 0;
            }
            ++screens;
        }
        return screens;
    }

    _TqFontManager* manager = nullptr;
    Painter painter;
    KDWSheet* sheet = nullptr;
    _tBITMAPINFOHEADER* dib = nullptr;
};

}  // namespace

int main()
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("sheet_paint_bench." + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string book = (folder / "book.xlsx").string();
    const std::string writer = std::string(VORN_SYSTEM_PYTHON) + " " + BENCH_DIR + "/office_sheet_paint_book.py ";
    if (vorn::tools::run_command(writer + book + " " + std::to_string(kRows)).exit_code != 0) {
        std::fprintf(stderr, "office_sheet_paint_bench: openpyxl could not write the workbook\n");
        return 2;
    }
    const std::string convert = "soffice --headless -env:UserInstallation=file://" + (folder / "lo").string() +
                                " --convert-to pdf --outdir " + folder.string() + " " + book + " >/dev/null 2>&1";
    rt_testing::StartEngineFloor();
    int screens = 0;
    SecondsInTurn seconds{};
    {
        SheetView view;
        seconds = bestSecondsInTurn(
            kRounds, [&] { return (screens = view.ScrollThrough()) > 0; },
            [&] { return vorn::tools::run_command(convert).exit_code == 0; });
    }
    rt_testing::StopEngineFloor();
    std::filesystem::remove_all(folder);
    if (seconds.first < 0 || seconds.second < 0) {
        std::fprintf(stderr, "office_sheet_paint_bench: a side failed (painting %.3f, LibreOffice %.3f)\n",
                     seconds.first, seconds.second);
        return 2;
    }
    const double ratio = seconds.first / seconds.second;
    std::printf("sheet branch: %d screens of %d rows painted in %.3f s (%.2f ms a screen)\n", screens, kRows,
                seconds.first, 1000 * seconds.first / screens);
    std::printf("soffice --convert-to pdf of the same workbook: %.3f s\n", seconds.second);
    std::printf("goal: painting under %.2f of LibreOffice's time: %.3f, %s\n", kGoal, ratio,
                ratio < kGoal ? "met" : "missed");
    return ratio < kGoal ? 0 : 1;
}
