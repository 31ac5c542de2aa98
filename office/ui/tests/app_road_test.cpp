// The road: kwd-apphost runs the Vantor module with the viewer's component as its start-up
// application on a fresh device holding the UI's pack and font and a few files. The file
// manager's title and rows are read back from each screen saved by Debian's tesseract, a
// finger's taps go into a folder and back, a turn of the phone lays the screen out in landscape,
// a tapped PDF shows its page as pdftoppm (and vantor-render) draw it, and the app ends with
// status 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <utility>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "file_trees.h"
#include "find_documents.h"
#include "kwdhost/test_folder.h"
#include "shell_graphics/ftFontManager.h"
#include "tools_common/run_command.h"

namespace {

namespace fs = std::filesystem;
using vorn::tools::run_command;
using vorn::tools::shell_quoted;

// The device's home folder of the Vantor module ("libvantor.so" runs as the app "vantor").
fs::path HomeOf(const kwdhost::TestFolder& device) { return fs::path(device.Path()) / "apps" / "vantor" / "Home"; }

void PlaceModules(const kwdhost::TestFolder& modules)
{
    const fs::path built = fs::path(VANTOR_MODULE).parent_path();
    fs::create_symlink(built / "libvantor.so", fs::path(modules.Path()) / "libvantor.so");
    fs::create_symlink(VIEWER_APP, fs::path(modules.Path()) / "libRazUruzedApp.so");
    fs::create_symlink(EDITOR_VIEWER_COMP, fs::path(modules.Path()) / "libEditorViewerComp.so");
}

void PlacePackAndFont(const kwdhost::TestFolder& device)
{
    const fs::path home = HomeOf(device);
    fs::create_directories(home / kFontFolder);
    fs::copy_file(OFFICE_UI_PACK, home / "office.dat");
    fs::copy_file("/usr/share/fonts/truetype/nanum/NanumGothic.ttf", home / kFontFolder / kKoreanFontFile);
}

// On the virtual clock: each wait of a script is its own span of the app's time, whatever the
// machine's load, and costs the test only the work that falls due in it.
vorn::tools::CommandOutcome RunScript(const kwdhost::TestFolder& device, const kwdhost::TestFolder& modules,
                                      const std::string& script)
{
    std::ofstream(modules.File("script.txt")) << script;
    return run_command(std::string(KWD_APPHOST) + " --virtual-clock --device " + shell_quoted(device.Path()) +
                       " --input " + shell_quoted(modules.File("script.txt")) + " " +
                       shell_quoted(modules.File("libvantor.so")) + " 2>&1");
}

// How a part of the screen is made plain for tesseract after it is enlarged three times: as
// it is, or its dark or light text alone in black on white.
enum class Ink { kAsIs, kDark, kLight };

// The output of Debian's Python running `program` over `files` (the files' paths follow the
// program in sys.argv); a failure is the test's.
std::string RunPython(const std::string& program, const std::vector<std::string>& files)
{
    std::string command = std::string(VORN_SYSTEM_PYTHON) + " -c " + shell_quoted(program);
    for (const std::string& file : files) {
        command += " " + shell_quoted(file);
    }
    const auto run = run_command(command + " 2>&1");
    EXPECT_EQ(run.exit_code, 0) << run.out;
    return run.out;
}

// A zip written by Python's zipfile, deflated, of the items given as name and text in turn.
void WriteZip(const std::string& path, const std::vector<std::string>& namesAndTexts)
{
    std::vector<std::string> arguments{path};
    arguments.insert(arguments.end(), namesAndTexts.begin(), namesAndTexts.end());
    RunPython(
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    for n, t in zip(sys.argv[2::2], sys.argv[3::2]):\n"
        "        z.writestr(n, t)\n",
        arguments);
}

std::string Repeated(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

// For each item Python's zipfile reads from `archive`, by name: whether `folder` holds it as
// a file of its bytes ("NAME True").
std::string ExtractedAsZipfileReads(const std::string& archive, const std::string& folder)
{
    return RunPython(
        "import os, sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "for n in sorted(z.namelist()):\n"
        "    p = os.path.join(sys.argv[2], n)\n"
        "    print(n, os.path.isfile(p) and open(p, 'rb').read() == z.read(n))\n",
        {archive, folder});
}

// A box ("LEFT, TOP, RIGHT, BOTTOM") of the screen saved in `png`, and how it is made plain.
struct Crop {
    std::string png;
    std::string box;
    Ink ink;
};

// What tesseract reads in each crop, enlarged by Pillow (small UI text reads better so). One
// Python and one tesseract serve them all: tesseract reads the list's images each on its own,
// as it would one by one, and parts its answers with a form feed.
std::vector<std::string> ReadScreens(const std::vector<Crop>& crops)
{
    std::vector<std::string> arguments;
    std::string list;
    for (size_t i = 0; i < crops.size(); ++i) {
        const std::string enlarged = crops[i].png + ".read" + std::to_string(i) + ".png";
        arguments.insert(arguments.end(),
                         {crops[i].png, crops[i].box, std::to_string(static_cast<int>(crops[i].ink)), enlarged});
        list += enlarged + "\n";
    }
    RunPython(
        "import sys\nfrom PIL import Image\n"
        "keep = [lambda v: v, lambda v: 0 if v < 60 else 255, lambda v: 0 if v > 180 else 255]\n"
        "a = sys.argv[1:]\n"
        "for png, box, ink, out in zip(a[0::4], a[1::4], a[2::4], a[3::4]):\n"
        "    i = Image.open(png).convert('L').crop(tuple(int(v) for v in box.split(',')))\n"
        "    i = i.resize((i.width * 3, i.height * 3), Image.LANCZOS).point(keep[int(ink)])\n"
        "    i.save(out)\n",
        arguments);
    const std::string listed = crops.front().png + ".read.txt";
    std::ofstream(listed) << list;
    const auto read = run_command("OMP_THREAD_LIMIT=1 tesseract " + shell_quoted(listed) + " - --psm 11 2>/dev/null");
    EXPECT_EQ(read.exit_code, 0);
    std::vector<std::string> reads;
    for (size_t at = 0, end; reads.size() < crops.size(); at = end + 1) {
        end = std::min(read.out.find('\f', at), read.out.size());
        reads.push_back(read.out.substr(std::min(at, read.out.size()), end - std::min(at, read.out.size())));
    }
    EXPECT_EQ(std::count(read.out.begin(), read.out.end(), '\f'), static_cast<long>(crops.size()) - 1) << read.out;
    return reads;
}

// What tesseract reads in `box` of the screen saved in `png`.
std::string ReadScreen(const std::string& png, const std::string& box, Ink ink)
{
    return ReadScreens({{png, box, ink}}).front();
}

// The file manager on the app's 480 by 800 screen: the title bar, then rows of 56 pixels.
constexpr const char* kTitle = "0, 0, 300, 48";
constexpr const char* kSearchButton = "340, 0, 425, 48";
constexpr const char* kRows = "48, 48, 480, 216";
constexpr const char* kFirstRowPoint = "240 76";
// The same screen turned to 800 by 480.
constexpr const char* kLandscapeSearchButton = "660, 0, 745, 48";

// Whether the screen saved in `png` shows the pack's picture `icon` (res/images) with its top
// left corner within a pixel of `at` ("X, Y"): its opaque pixels, by Pillow, a mean of at
// most 12 apart (the screen's 16-bit colours round them).
bool ShowsIcon(const std::string& png, const std::string& at, const std::string& icon)
{
    return RunPython(
               "import sys\nfrom PIL import Image\n"
               "icon = Image.open(sys.argv[2]).convert('RGBA')\n"
               "screen = Image.open(sys.argv[1]).convert('RGB')\n"
               "x, y = " +
                   at +
                   "\n"
                   "def apart(x, y):\n"
                   "    shown = screen.crop((x, y, x + icon.width, y + icon.height)).getdata()\n"
                   "    d = [abs(a - b) for p, q in zip(icon.getdata(), shown) if p[3] == 255 for a, b in zip(p[:3], "
                   "q)]\n"
                   "    return sum(d) / len(d)\n"
                   "print(min(apart(x + i, y + j) for i in (-1, 0, 1) for j in (-1, 0, 1)) <= 12)\n",
               {png, std::string(UI_RES_DIR) + "/images/" + icon + ".png"}) == "True\n";
}

// A label tesseract should read in a box of a screen, and how that box is made plain.
struct Label {
    const char* box;
    Ink ink;
    const char* text;
};

// The labels of a screen saved in `png`.
struct ScreenLabels {
    std::string png;
    std::vector<Label> labels;
};

// Each screen's labels, read by one tesseract.
void ExpectLabels(std::initializer_list<ScreenLabels> screens)
{
    std::vector<Crop> crops;
    std::vector<std::pair<std::string, const char*>> wanted;
    for (const ScreenLabels& screen : screens) {
        for (const Label& label : screen.labels) {
            crops.push_back({screen.png, label.box, label.ink});
            wanted.emplace_back(screen.png, label.text);
        }
    }
    const std::vector<std::string> reads = ReadScreens(crops);
    for (size_t i = 0; i < reads.size(); ++i) {
        EXPECT_NE(reads[i].find(wanted[i].second), std::string::npos)
            << wanted[i].second << " in " << wanted[i].first << ":\n"
            << reads[i];
    }
}

void ExpectLabels(const std::string& png, std::initializer_list<Label> labels) { ExpectLabels({{png, labels}}); }

std::string Lower(std::string text)
{
    for (char& ch : text) {
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return text;
}

// Each line Python decodes from the text file `path` is read by tesseract in `box` of the
// screen saved in `png`.
void ExpectLines(const std::string& png, const std::string& box, const std::string& path)
{
    const std::string lines = RunPython(
        "import sys\nfor line in open(sys.argv[1], encoding='utf-8').read().splitlines():\n"
        "    print(line) if line.strip() else None\n",
        {path});
    const std::string read = ReadScreen(png, box, Ink::kAsIs);
    size_t lineCount = 0;
    for (size_t at = 0, end; at < lines.size(); at = end + 1, ++lineCount) {
        end = lines.find('\n', at);
        const std::string line = lines.substr(at, end - at);
        EXPECT_NE(read.find(line), std::string::npos) << line << " in " << png << ":\n" << read;
    }
    EXPECT_GT(lineCount, 0u) << path;
}

// A folder and a file in the phone's document storage ("hom:///").
void PlaceFiles(const kwdhost::TestFolder& device)
{
    const fs::path local = HomeOf(device) / "Local";
    fs::create_directories(local / "docs");
    std::ofstream(local / "docs" / "inner.txt") << "inner";
    std::ofstream(local / "report.txt") << std::string(1000, 'r');
}

// The names in `folder` as Python's os lists them, sorted.
std::string Listed(const fs::path& folder)
{
    return RunPython("import os, sys\nprint(sorted(os.listdir(sys.argv[1])))\n", {folder.string()});
}

// A fresh device holding the UI's pack and font, and the modules' folder kwd-apphost runs.
class ApplicationRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlaceModules(modules);
        PlacePackAndFont(device);
    }
    // The phone's document storage ("hom:///"), made.
    fs::path Local() const
    {
        const fs::path local = HomeOf(device) / "Local";
        fs::create_directories(local);
        return local;
    }
    kwdhost::TestFolder device;
    kwdhost::TestFolder modules;
};

TEST_F(ApplicationRoad, StartsOnTheFileManagerTurnsAndEndsWell)
{
    PlaceFiles(device);
    const std::string shot = device.Path() + "/screen";
    // A finger on the first row, "docs", opens it; on its first row, the way up, goes back:
    // two taps on one point, further apart than a double press (300 ms).
    const std::string script = "wait 300\nshot " + shot + "0.png\ntap " + kFirstRowPoint + "\nwait 400\nshot " + shot +
                               "2.png\ntap " + kFirstRowPoint + "\nwait 300\nshot " + shot +
                               "3.png\nturn landscape\nwait 800\nshot " + shot + "1.png\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;

    // The device speaks German: the search button has its German text ("Suchen", whose end
    // tesseract misreads), the title the UI's first language.
    ExpectLabels(shot + "0.png", {{kTitle, Ink::kLight, "My files"},
                                  {kSearchButton, Ink::kLight, "Suc"},
                                  {kRows, Ink::kAsIs, "docs"},
                                  {kRows, Ink::kAsIs, "report"}});

    // Each row shows its kind's icon at its left, 8 pixels in.
    EXPECT_TRUE(ShowsIcon(shot + "0.png", "8, 56", "ico_file_folder"));
    EXPECT_TRUE(ShowsIcon(shot + "0.png", "8, 113", "ico_file_txt"));
    EXPECT_FALSE(ShowsIcon(shot + "0.png", "8, 113", "ico_file_pdf")) << "the judge tells icons apart";

    // Inside "docs" its file is listed, laid out like the first screen's, under the way up,
    // and the folder's own row is gone; back up, both rows are there again.
    ExpectLabels({{shot + "2.png", {{kRows, Ink::kAsIs, "inner"}}},
                  {shot + "3.png", {{kRows, Ink::kAsIs, "docs"}, {kRows, Ink::kAsIs, "report"}}}});
    EXPECT_TRUE(ShowsIcon(shot + "2.png", "8, 56", "ico_file_folder_up"));
    EXPECT_EQ(ReadScreen(shot + "2.png", kRows, Ink::kAsIs).find("docs"), std::string::npos) << "inside docs";

    EXPECT_EQ(RunPython("import sys\nfrom PIL import Image\nprint(Image.open(sys.argv[1]).size)\n", {shot + "1.png"}),
              "(800, 480)\n");
    ExpectLabels(shot + "1.png", {{kTitle, Ink::kLight, "My files"},
                                  {kLandscapeSearchButton, Ink::kLight, "Suc"},
                                  {kRows, Ink::kAsIs, "report"}});
}

// The page area of the document screen, below its title bar.
constexpr const char* kPageArea = "0, 48, 480, 300";
constexpr const char* kBackButton = "30 24";
constexpr const char* kSecondRowPoint = "240 132";

// What the device road does with a text and a zip: a tap on the zip extracts it beside itself
// (the application's own engine pool at work), a tap on the text opens it in the document
// screen with its lines drawn by the engine, and the back button returns to the list.
TEST_F(ApplicationRoad, ExtractsATappedZipOpensATextAndGoesBack)
{
    const fs::path local = Local();
    std::ofstream(local / "notes.txt") << "alpha line one\r\nbeta line two\r\n";
    const std::string archive = (local / "t.zip").string();
    WriteZip(archive, {"docs/a.txt", Repeated("alpha ", 100), "b.txt", "beta"});
    const std::string shot = device.Path() + "/screen";
    // Rows: notes.txt, t.zip; the extraction shows its folder (the way up first); up again,
    // t, notes.txt, t.zip.
    const std::string script = std::string("wait 300\ntap ") + kSecondRowPoint + "\nwait 2000\ntap " + kFirstRowPoint +
                               "\nwait 300\ntap " + kSecondRowPoint + "\nwait 1500\nshot " + shot + "0.png\ntap " +
                               kBackButton + "\nwait 500\nshot " + shot + "1.png\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;

    // Python's zipfile: every entry of the archive is a file of its bytes under "t".
    EXPECT_EQ(ExtractedAsZipfileReads(archive, (local / "t").string()), "b.txt True\ndocs/a.txt True\n");
    ExpectLabels(shot + "0.png", {{kTitle, Ink::kLight, "notes.txt"}});
    ExpectLines(shot + "0.png", kPageArea, (local / "notes.txt").string());
    ExpectLabels(shot + "1.png", {{kTitle, Ink::kLight, "My files"}, {kRows, Ink::kAsIs, "notes"}});
}

// The document screen's page area: the screen below the 48-pixel title bar.
constexpr const char* kWholePageArea = "0, 48, 480, 800";

// A one-page PDF of 300 by 400 points written by cairo (Debian's python3-cairo): text, a
// filled square and a ring, on white to its corners.
void WritePdf(const std::string& path)
{
    RunPython(
        "import sys, cairo\n"
        "s = cairo.PDFSurface(sys.argv[1], 300, 400)\n"
        "c = cairo.Context(s)\n"
        "c.select_font_face('DejaVu Sans', cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)\n"
        "c.set_font_size(22)\n"
        "c.move_to(30, 60)\n"
        "c.show_text('Road page')\n"
        "c.set_source_rgb(0.8, 0.1, 0.1)\n"
        "c.rectangle(30, 100, 120, 90)\n"
        "c.fill()\n"
        "c.set_source_rgb(0.1, 0.2, 0.8)\n"
        "c.set_line_width(8)\n"
        "c.arc(200, 280, 60, 0, 6.3)\n"
        "c.stroke()\n"
        "s.finish()\n",
        {path});
}

// Judges the page shown in `box` of the screen `png` against the page as pdftoppm draws it
// (and as `vantor-render render` does) at the screen's zoom. The page is found in the area
// by its white paper, which the engine centres in the frame it composes on its grey desk,
// a shadow at the right and below: the area shows the whole frame when the page sits in its
// middle. The zoom is the one the page's width tells (the engine's 1.5 pixels a point at
// 100 %); pdftoppm's page at it is the found page's size within a pixel, and the two are
// alike within the painter's anti-aliasing: the mean grey difference at most 5 and at most
// 3 % of the pixels more than 64 apart (the limits of vantor-render's own judge). Prints
// "zoom Z", "centred" or where the page sits, then for each peer "ok" or "differs" and the
// figures.
std::string JudgeShownPage(const std::string& png, const std::string& box, const std::string& pdf,
                           const std::string& scratch)
{
    return RunPython(
        "import subprocess, sys\n"
        "import numpy as np\n"
        "from PIL import Image\n"
        "shot, pdf, scratch, render = sys.argv[1:5]\n"
        "area = np.asarray(Image.open(shot).convert('L').crop((" +
            box +
            ")), dtype=float)\n"
            "rows, cols = np.nonzero(area >= 250)\n"
            "top, left, bottom, right = rows.min(), cols.min(), rows.max() + 1, cols.max() + 1\n"
            "shown = area[top:bottom, left:right]\n"
            "points = float(subprocess.run(['pdfinfo', pdf], capture_output=True, text=True, check=True)\n"
            "    .stdout.split('Page size:')[1].split()[0])\n"
            "zoom = round(shown.shape[1] * 72 / (1.5 * points))\n"
            "print('zoom', zoom)\n"
            "shadow = (area.shape[1] - right) - left\n"
            "below = area.shape[0] - bottom - shadow\n"
            "print('centred' if abs(top - below) <= 1 else 'placed at %d above, %d below' % (top, below))\n"
            "def judge(name, path):\n"
            "    peer = np.asarray(Image.open(path).convert('L'), dtype=float)\n"
            "    if abs(peer.shape[0] - shown.shape[0]) > 1 or abs(peer.shape[1] - shown.shape[1]) > 1:\n"
            "        print(name, 'size', peer.shape, 'shown', shown.shape)\n"
            "        return\n"
            "    h, w = min(peer.shape[0], shown.shape[0]), min(peer.shape[1], shown.shape[1])\n"
            "    d = np.abs(peer[:h, :w] - shown[:h, :w])\n"
            "    ok = d.mean() <= 5 and (d > 64).mean() <= 0.03\n"
            "    print(name, 'ok' if ok else 'differs', 'mean %.2f far %.4f' % (d.mean(), (d > 64).mean()))\n"
            "subprocess.run(['pdftoppm', '-r', str(zoom * 1.5), '-f', '1', '-l', '1', '-png', '-singlefile', pdf,\n"
            "                scratch + '/peer'], check=True)\n"
            "judge('pdftoppm', scratch + '/peer.png')\n"
            "subprocess.run([render, 'render', '--page', '1', '--zoom', str(zoom), '--output', scratch + '/ours.png',\n"
            "                pdf], check=True)\n"
            "judge('vantor-render', scratch + '/ours.png')\n",
        {png, pdf, scratch, VANTOR_RENDER});
}

// A tapped PDF opens in the document screen, which shows its page through the engine: in the
// screen saved, the page area holds the page as pdftoppm draws it at the screen's zoom; back
// returns to the list.
TEST_F(ApplicationRoad, ATappedPdfShowsItsPageAsPdftoppmDrawsIt)
{
    const fs::path local = Local();
    const std::string pdf = (local / "road.pdf").string();
    WritePdf(pdf);
    const std::string shot = device.Path() + "/screen";
    const std::string script = std::string("wait 300\ntap ") + kFirstRowPoint + "\nwait 2000\nshot " + shot +
                               "0.png\ntap " + kBackButton + "\nwait 500\nshot " + shot + "1.png\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;

    ExpectLabels(shot + "0.png", {{kTitle, Ink::kLight, "road.pdf"}});
    const std::string judged = JudgeShownPage(shot + "0.png", kWholePageArea, pdf, modules.Path());
    EXPECT_NE(judged.find("\ncentred\n"), std::string::npos) << judged;
    EXPECT_NE(judged.find("\npdftoppm ok "), std::string::npos) << judged;
    EXPECT_NE(judged.find("\nvantor-render ok "), std::string::npos) << judged;
    ExpectLabels(shot + "1.png", {{kTitle, Ink::kLight, "My files"}, {kRows, Ink::kAsIs, "road"}});
}

// The failure box's button, in the middle of its bottom.
constexpr const char* kFailureBoxButton = "240 400";
constexpr const char* kFailureBox = "20, 280, 460, 430";

// A PDF the engine cannot read shows the failure box with its message, whose button takes the
// screen back to the list; a text opened after it is left by the phone's back key.
TEST_F(ApplicationRoad, ADocumentThatDoesNotOpenIsToldAndTheBackKeyLeavesADocument)
{
    const fs::path local = Local();
    std::ofstream(local / "bad.pdf") << "%PDF-1.4 not really a document";
    std::ofstream(local / "notes.txt") << "alpha line one\r\n";
    const std::string shot = device.Path() + "/screen";
    const std::string script = std::string("wait 300\ntap ") + kFirstRowPoint + "\nwait 1500\nshot " + shot +
                               "0.png\ntap " + kFailureBoxButton + "\nwait 500\nshot " + shot + "1.png\ntap " +
                               kSecondRowPoint + "\nwait 1500\nshot " + shot + "2.png\nkey BACK\nwait 500\nshot " +
                               shot + "3.png\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    ExpectLabels({{shot + "0.png", {{kFailureBox, Ink::kAsIs, "Datei kann nicht"}}},
                  {shot + "1.png", {{kTitle, Ink::kLight, "My files"}, {kRows, Ink::kAsIs, "notes"}}},
                  {shot + "2.png", {{kTitle, Ink::kLight, "notes.txt"}, {kPageArea, Ink::kAsIs, "alpha line one"}}},
                  {shot + "3.png", {{kTitle, Ink::kLight, "My files"}, {kRows, Ink::kAsIs, "bad"}}}});
}

// The toast's strip: 20 pixels in from each side, 60 above the screen's foot.
constexpr const char* kToast = "20, 700, 460, 740";

// The home list's folder holding a folder, a PDF, a text, a picture, a song, a page and an
// archive, as the application's start shows it: below the root the way up first, the folder,
// then the files, each row's name and size as tesseract reads them against Python's os (sizes
// in the list's units); a tapped picture and song go to the platform's viewer and player (the
// device's app-control log), a tapped page the application cannot show opens nothing and says so
// in a toast.
TEST_F(ApplicationRoad, TheHomeListShowsEachKindInOrderWithItsSizeAndOpensIt)
{
    std::ofstream(device.File("device.ini"))
        << "[appcontrol-standins]\nkwd.appcontrol.IMAGE=Succeeded\nkwd.appcontrol.AUDIO=Succeeded\n";
    const fs::path docs = Local() / "Docs";
    fs::create_directories(docs / "inner");
    std::ofstream(docs / "a.HTM") << std::string(1000, 'h');
    std::ofstream(docs / "b.JPG") << std::string(1536, 'j');
    {
        std::ofstream song(docs / "c.mp3", std::ios::binary);
        song.seekp(25 * 1024 * 1024 + 1024 - 1);
        song.put('m');
    }
    std::ofstream(docs / "d.pdf") << "%PDF-1.4\n";
    std::ofstream(docs / "e.txt") << "first line\nsecond line\n";
    WriteZip((docs / "f.zip").string(), {"x.txt", "x"});
    const std::string shot = device.Path() + "/screen";
    // Rows of 56 pixels and a separator below the 48-pixel title bar: a.HTM is the third,
    // b.JPG the fourth, c.mp3 the fifth.
    const auto row = [](int index) { return "240 " + std::to_string(48 + 57 * index + 28); };
    const std::string script = "wait 300\ntap " + row(0) + "\nwait 300\nshot " + shot + "0.png\ntap " + row(2) +
                               "\nwait 300\nshot " + shot + "2.png\ntap " + row(3) + "\nwait 300\ntap " + row(4) +
                               "\nwait 300\nshot " + shot + "1.png\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;

    // Python's rows: folders then files, by name; a file's size in the list's units.
    const std::string rows = RunPython(
        "import os, sys\n"
        "top = sys.argv[1]\n"
        "def size(n):\n"
        "    for unit, shift in (('GB', 30), ('MB', 20), ('KB', 10)):\n"
        "        if n >= 1 << shift:\n"
        "            whole, part = str(n >> shift), (n & ((1 << shift) - 1)) // (10 << (shift - 10))\n"
        "            return whole + ('.%02d' % part if len(whole) == 1 else '.%01d' % part if len(whole) == 2 else '') "
        "+ unit\n"
        "    return '%dBytes' % n\n"
        "names = sorted(os.listdir(top), key=str.lower)\n"
        "print('..')\n"
        "for n in names:\n"
        "    if os.path.isdir(os.path.join(top, n)): print(n)\n"
        "for n in names:\n"
        "    p = os.path.join(top, n)\n"
        "    if not os.path.isdir(p): print(n + ' ' + size(os.path.getsize(p)))\n",
        {docs.string()});
    int index = 0;
    for (size_t at = 0, end; at < rows.size(); at = end + 1, ++index) {
        end = rows.find('\n', at);
        const std::string line = rows.substr(at, end - at);
        const size_t space = line.find(' ');
        const int top = 48 + 57 * index;
        const std::string box = "56, " + std::to_string(top) + ", 480, " + std::to_string(top + 56);
        if (index == 0) {
            // Too small a text for tesseract: the way up is told by its icon.
            EXPECT_TRUE(ShowsIcon(shot + "0.png", "8, 56", "ico_file_folder_up")) << line;
            continue;
        }
        // tesseract reads a letter's case as it likes.
        const std::string read = Lower(ReadScreen(shot + "0.png", box, Ink::kAsIs));
        for (const std::string& part :
             {line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1)}) {
            EXPECT_NE(read.find(Lower(part)), std::string::npos) << "row " << index << ": " << part << " in:\n" << read;
        }
    }
    EXPECT_EQ(index, 8) << rows;

    std::ifstream log(device.File("logs/appcontrol.log"));
    const std::string launched((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    const size_t picture = launched.find("kwd.appcontrol.IMAGE"), song = launched.find("kwd.appcontrol.AUDIO");
    EXPECT_NE(picture, std::string::npos) << launched;
    EXPECT_NE(song, std::string::npos) << launched;
    EXPECT_LT(picture, song) << "the picture first";
    EXPECT_NE(launched.find("b.JPG"), std::string::npos) << launched;
    EXPECT_NE(launched.find("c.mp3"), std::string::npos) << launched;
    // The page stays unopened: the list is still there, and no third launch.
    ExpectLabels(shot + "1.png", {{kTitle, Ink::kLight, "My files"}, {kRows, Ink::kAsIs, "inner"}});
    EXPECT_EQ(launched.find("a.HTM"), std::string::npos) << launched;
    // It is told so by a toast above the screen's foot for its second, in the device's German;
    // entering the folder told its path the same way.
    ExpectLabels({{shot + "2.png", {{kToast, Ink::kLight, "Dieser Dateityp"}}},
                  {shot + "0.png", {{kToast, Ink::kLight, "Docs"}}}});
}

// A file renamed through the road: a finger held on its row opens the menu, "rename" the
// name popup with the name selected, the keypad's text goes in over it at once, "OK" renames; with
// extensions hidden the file keeps its own, as Python's os lists the folder.
TEST_F(ApplicationRoad, AHeldRowsMenuRenamesAFileKeepingItsExtension)
{
    const fs::path local = Local();
    std::ofstream(local / "report.docx") << "docx";
    // The menu's first item below the row, and the popup's "OK".
    const std::string script = std::string("wait 300\nhold ") + kFirstRowPoint +
                               " 1000\nwait 300\ntap 150 67\nwait 300\ntext final\nwait 300\ntap 120 367\nwait 500\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(Listed(local), "['final.docx']\n");
}

// The point of the `item`th entry of the menu a finger held on the `row`th row opens: the
// menu's top at the row's, entries of 40 pixels.
std::string MenuEntry(int row, int item) { return "150 " + std::to_string(48 + 57 * row + 40 * item + 20); }

// The delete question's "OK".
constexpr const char* kDeleteConfirmOk = "122 408";

// How the tree under `actual` differs from the one under `expected` by Python's filecmp
// (names only on one side, files of other bytes, folder by folder); empty when alike.
std::string TreeDifference(const fs::path& actual, const fs::path& expected)
{
    return RunPython(
        "import filecmp, sys\n"
        "def report(d):\n"
        "    _, bad, odd = filecmp.cmpfiles(d.left, d.right, d.common_files, shallow=False)\n"
        "    if d.left_only or d.right_only or d.funny_files or bad or odd:\n"
        "        print(d.left, 'only', d.left_only, 'missing', d.right_only, 'differ', bad + odd)\n"
        "    for s in d.subdirs.values():\n"
        "        report(s)\n"
        "report(filecmp.dircmp(sys.argv[1], sys.argv[2]))\n",
        {actual.string(), expected.string()});
}

// A folder and a file deleted through the road: a finger held on a row opens its menu,
// "delete" asks, "OK" deletes it, folder with all it holds; what stays is the tree filecmp
// expects, the other files byte for byte.
TEST_F(ApplicationRoad, AHeldRowsMenuDeletesAFolderWithItsFilesAndAFile)
{
    const fs::path local = Local();
    const fs::path expected = fs::path(modules.Path()) / "expected";
    fs::create_directories(local / "docs" / "sub");
    std::ofstream(local / "docs" / "inner.txt") << "inner";
    std::ofstream(local / "docs" / "sub" / "deep.txt") << "deep";
    std::ofstream(local / "keep.txt") << std::string(3000, 'k');
    std::ofstream(local / "report.docx") << "docx";
    fs::create_directories(expected);
    fs::copy_file(local / "keep.txt", expected / "keep.txt");
    // Rows: docs, keep.txt, report.docx; once docs is gone, report.docx is the second.
    const std::string script = "wait 300\nhold " + std::string(kFirstRowPoint) + " 1000\nwait 300\ntap " +
                               MenuEntry(0, 1) + "\nwait 300\ntap " + kDeleteConfirmOk + "\nwait 800\nhold " +
                               kSecondRowPoint + " 1000\nwait 300\ntap " + MenuEntry(1, 1) + "\nwait 300\ntap " +
                               kDeleteConfirmOk + "\nwait 800\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(TreeDifference(local, expected), "");
}

// A zip extracted through its row's menu: "extract" fills a folder named after the archive
// beside it, each item as Python's zipfile reads it, and writes nothing else.
TEST_F(ApplicationRoad, AHeldZipsMenuExtractsItAsZipfileReadsIt)
{
    const fs::path local = Local();
    const std::string archive = (local / "T.zip").string();
    WriteZip(archive, {"docs/a.txt", Repeated("alpha ", 500), "c.txt", "gamma"});
    const std::string script =
        "wait 300\nhold " + std::string(kFirstRowPoint) + " 1000\nwait 300\ntap " + MenuEntry(0, 0) + "\nwait 2000\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(Listed(local), "['T', 'T.zip']\n");
    EXPECT_EQ(ExtractedAsZipfileReads(archive, (local / "T").string()), "c.txt True\ndocs/a.txt True\n");
}

// The recent list's records as Python's struct reads "VantorFileHistory.dat" in `home`: the
// header's count and version, then one line per record by its order: "ORDER PATH zoom Z at X,Y
// page P reserved R".
std::string RecentRecords(const fs::path& home)
{
    return RunPython(
        "import struct, sys\n"
        "data = open(sys.argv[1], 'rb').read()\n"
        "count, version, reserved = struct.unpack_from('<BBH', data, 0)\n"
        "print('count', count, 'version', version, 'bytes', len(data) - 4 - 1048 * count)\n"
        "records = [struct.unpack_from('<i1024s5i', data, 4 + 1048 * k) for k in range(count)]\n"
        "for order, path, zoom, x, y, page, spare in sorted(records):\n"
        "    print(order, path.rstrip(b'\\0').decode(), 'zoom', zoom, 'at %d,%d' % (x, y), 'page', page, "
        "'reserved', spare)\n",
        {(home / "VantorFileHistory.dat").string()});
}

// The zoom JudgeShownPage found, or -1.
int JudgedZoom(const std::string& judged) { return judged.rfind("zoom ", 0) == 0 ? std::stoi(judged.substr(5)) : -1; }

// A document that finished loading on the device is first in the recent list with the zoom,
// scroll position and page the viewer shows it at: its first page, whole and centred (so the
// view at the document's origin), at the zoom its width on the screen tells. Leaving it writes
// nothing; a text opened next goes before it, and the document opened again is one record,
// first again, with the values of its new opening.
TEST_F(ApplicationRoad, AnOpenedDocumentIsFirstInTheRecentListAsTheViewerShowsIt)
{
    const fs::path local = Local();
    const std::string pdf = (local / "big.pdf").string();
    // Three pages larger than the screen, each its number at its top.
    RunPython(
        "import sys, cairo\n"
        "s = cairo.PDFSurface(sys.argv[1], 600, 800)\n"
        "c = cairo.Context(s)\n"
        "c.set_font_size(40)\n"
        "for p in range(3):\n"
        "    c.move_to(50, 100)\n"
        "    c.show_text('Page %d' % (p + 1))\n"
        "    c.show_page()\n"
        "s.finish()\n",
        {pdf});
    std::ofstream(local / "notes.txt") << "alpha line one\r\n";
    const std::string shot = device.Path() + "/screen";
    // Rows: big.pdf, notes.txt.
    const std::string openPdf = std::string("tap ") + kFirstRowPoint + "\nwait 2000\nshot ";
    auto run = RunScript(device, modules, "wait 300\n" + openPdf + shot + "0.png\ntap " + kBackButton + "\nwait 500\n");
    ASSERT_EQ(run.exit_code, 0) << run.out;
    const std::string judged = JudgeShownPage(shot + "0.png", kWholePageArea, pdf, modules.Path());
    ASSERT_NE(judged.find("\ncentred\npdftoppm ok "), std::string::npos) << "its first page, whole:\n" << judged;
    const std::string zoom = std::to_string(JudgedZoom(judged));
    const std::string pdfRecord = " hom:///big.pdf zoom " + zoom + " at 0,0 page 1 reserved -1\n";
    const fs::path home = HomeOf(device);
    EXPECT_EQ(RecentRecords(home), "count 1 version 1 bytes 0\n1" + pdfRecord);

    run = RunScript(device, modules,
                    std::string("wait 300\ntap ") + kSecondRowPoint + "\nwait 1500\ntap " + kBackButton +
                        "\nwait 500\n" + openPdf + shot + "1.png\ntap " + kBackButton + "\nwait 500\n");
    ASSERT_EQ(run.exit_code, 0) << run.out;
    const std::string again = JudgeShownPage(shot + "1.png", kWholePageArea, pdf, modules.Path());
    EXPECT_NE(again.find("\ncentred\npdftoppm ok "), std::string::npos) << again;
    EXPECT_EQ(JudgedZoom(again), JudgedZoom(judged)) << again;
    // The text's view is at its full size, its top left.
    EXPECT_EQ(RecentRecords(home),
              "count 2 version 1 bytes 0\n1" + pdfRecord + "2 hom:///notes.txt zoom 100 at 0,0 page 1 reserved -1\n");
}

// Eleven texts opened one after another through the device: the list keeps ten, and the
// eleventh took the place in the file of the record at order 10, the first opened, as Python's
// struct reads each record in its place.
TEST_F(ApplicationRoad, AnEleventhOpenedDocumentTakesThePlaceOfTheOldest)
{
    const fs::path local = Local();
    std::string script = "wait 300\n";
    // The first place goes to the eleventh; the others keep theirs, the latest first.
    std::string expected = "count 10\nhom:///k.txt 1\n";
    for (int i = 0; i < 11; ++i) {
        const std::string name = std::string(1, static_cast<char>('a' + i)) + ".txt";
        std::ofstream(local / name) << "text " << name << "\r\n";
        script += "tap 240 " + std::to_string(48 + 57 * i + 28) + "\nwait 600\ntap " + kBackButton + "\nwait 300\n";
        if (i > 0 && i < 10) {
            expected += "hom:///" + name + " " + std::to_string(11 - i) + "\n";
        }
    }
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(RunPython("import struct, sys\n"
                        "data = open(sys.argv[1], 'rb').read()\n"
                        "print('count', data[0])\n"
                        "for k in range(data[0]):\n"
                        "    order, path = struct.unpack_from('<i1024s', data, 4 + 1048 * k)\n"
                        "    print(path.rstrip(b'\\0').decode(), order)\n",
                        {(HomeOf(device) / "VantorFileHistory.dat").string()}),
              expected);
}

// The name popup's "OK", and the keypad's "del" key, on the portrait screen.
constexpr const char* kNamePopupOk = "120 367";
constexpr const char* kKeypadDelete = "335 756";

// The rename popup of the `row`th row: a finger held on it, then its menu's first entry.
std::string RenameOfRow(int row)
{
    return "hold 240 " + std::to_string(48 + 57 * row + 28) + " 1000\nwait 300\ntap " + MenuEntry(row, 0) +
           "\nwait 300\n";
}

// A folder renamed to a name typed up to the path limit ("/Home/Local/" and the name under
// 200 characters): one character past it disables "OK", which a tap then leaves alone, and the
// edit takes no more; one deleted, "OK" renames it to the name that fits, as Python's os lists.
TEST_F(ApplicationRoad, AFolderNameTypedPastThePathLimitTakesNoMoreAndOkWaits)
{
    const fs::path local = Local();
    fs::create_directories(local / "docs");
    const std::string fits = Repeated("n", 200 - static_cast<int>(std::string("/Home/Local/").size()) - 1);
    const std::string script = "wait 300\n" + RenameOfRow(0) + "text " + fits + "\nwait 300\nkeys nn\nwait 300\ntap " +
                               kNamePopupOk + "\nwait 500\ntap " + kKeypadDelete + "\nwait 300\ntap " + kNamePopupOk +
                               "\nwait 800\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(Listed(local), "['" + fits + "']\n");
}

// The keypad's text of 513 characters is ignored and the name typed next goes in alone; one
// of 512 goes in, as far as the name edit's 255 characters: the two files renamed so.
TEST_F(ApplicationRoad, AKeypadTextOf513CharactersIsIgnoredAnd512GoIn)
{
    const fs::path local = Local();
    std::ofstream(local / "a.docx") << "a";
    std::ofstream(local / "report") << "r";
    // Rows: a.docx, then report (after the first rename, final.docx, then report).
    const std::string script = "wait 300\n" + RenameOfRow(0) + "text " + Repeated("z", 513) +
                               "\nwait 300\ntext final\nwait 300\ntap " + kNamePopupOk + "\nwait 800\n" +
                               RenameOfRow(1) + "text " + Repeated("y", 512) + "\nwait 300\ntap " + kNamePopupOk +
                               "\nwait 800\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(Listed(local), "['final.docx', '" + Repeated("y", 255) + "']\n");
}

// The rows of the screen saved in `png` that the name edit's white box crosses (at least
// `width` pure white pixels), as "FIRST LAST COUNT", or "none".
std::string WhiteRows(const std::string& png, int width)
{
    return RunPython(
        "import sys\nfrom PIL import Image\n"
        "i = Image.open(sys.argv[1]).convert('RGB')\n"
        "px = i.load()\n"
        "rows = [y for y in range(i.height) if sum(px[x, y] == (255, 255, 255) for x in range(i.width)) >= " +
            std::to_string(width) +
            "]\n"
            "print('%d %d %d' % (rows[0], rows[-1], len(rows)) if rows else 'none', end='')\n",
        {png});
}

// With the keypad up the screen's forms lie above it, and the rename popup's focused edit is
// shown whole there: its 40 rows of white above the keypad's top (row 473 in portrait).
TEST_F(ApplicationRoad, TheFocusedNameEditIsShownAboveTheKeypad)
{
    const fs::path local = Local();
    std::ofstream(local / "report.docx") << "r";
    const std::string shot = device.Path() + "/screen.png";
    const auto run = RunScript(device, modules, "wait 300\n" + RenameOfRow(0) + "shot " + shot + "\n");
    ASSERT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(WhiteRows(shot, 300), "276 315 40");
}

// The same in landscape, the keypad from row 234: the popup, laid out over the whole screen,
// goes up above the keypad with its edit; its "OK" there renames what was typed.
TEST_F(ApplicationRoad, InLandscapeTheFocusedNameEditIsShownAboveTheKeypad)
{
    const fs::path local = Local();
    std::ofstream(local / "report.docx") << "r";
    const std::string shot = device.Path() + "/screen.png";
    const auto run = RunScript(device, modules,
                               "wait 300\nturn landscape\nwait 800\nhold 400 76 1000\nwait 300\ntap 150 68\nwait "
                               "300\nshot " +
                                   shot + "\ntext final\nwait 300\ntap 120 201\nwait 800\n");
    ASSERT_EQ(run.exit_code, 0) << run.out;
    const std::string rows = WhiteRows(shot, 600);
    ASSERT_NE(rows, "none");
    EXPECT_LT(std::stoi(rows.substr(rows.find(' ') + 1)), 234) << rows;
    EXPECT_EQ(rows.substr(rows.rfind(' ') + 1), "40") << rows;
    EXPECT_EQ(Listed(local), "['final.docx']\n");
}

// Twenty pages of 300 by 400 points, each its number large at its top and a red bar 60 points
// wide in the middle, lower on each page.
void WriteTwentyPages(const std::string& path)
{
    RunPython(
        "import sys, cairo\n"
        "s = cairo.PDFSurface(sys.argv[1], 300, 400)\n"
        "c = cairo.Context(s)\n"
        "c.select_font_face('DejaVu Sans', cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)\n"
        "c.set_font_size(40)\n"
        "for p in range(20):\n"
        "    c.set_source_rgb(0, 0, 0)\n"
        "    c.move_to(40, 80)\n"
        "    c.show_text('Page %d' % (p + 1))\n"
        "    c.set_source_rgb(0.8, 0.1, 0.1)\n"
        "    c.rectangle(120, 120 + 12 * p, 60, 10)\n"
        "    c.fill()\n"
        "    c.show_page()\n"
        "s.finish()\n",
        {path});
}

// Each shot's red bar in the page area as Pillow and numpy find it: "WIDTH LEFT TOP" in pixels
// (the bar is 60 points wide, so its width tells the zoom), "none" without one.
std::string RedBars(const std::vector<std::string>& shots)
{
    return RunPython(
        "import sys\nimport numpy as np\nfrom PIL import Image\n"
        "for shot in sys.argv[1:]:\n"
        "    p = np.asarray(Image.open(shot).convert('RGB'), dtype=int)[48:]\n"
        "    red = (p[:, :, 0] > 150) & (p[:, :, 1] < 90) & (p[:, :, 2] < 90)\n"
        "    rows, cols = np.nonzero(red)\n"
        "    print('%d %d %d' % (cols.max() - cols.min() + 1, cols.min(), rows.min() + 48) if len(rows) else 'none')\n",
        shots);
}

// The page counter overlay: centred above the foot of the page area.
constexpr const char* kPageCounterBox = "170, 744, 310, 776";

// The engine's zoom a bar's width tells: 1.5 pixels a point at 100 %.
double ZoomOfBar(int width) { return width * 72.0 / (1.5 * 60); }

// A 20-page PDF tapped in the list opens on its first page as pdftoppm draws it; two flicks up
// turn to pages 2 and 3, where the counter reads "3 / 20"; a double tap at the smallest zoom
// zooms to 100 and a drag then scrolls the page by the dragged distance; a double tap goes
// back; two fingers spread twice as far double the zoom, and closing them again returns it.
// The bar's width tells the zoom, its right end the scroll.
TEST_F(ApplicationRoad, FlicksTurnPagesTapsAndFingersZoomAndADragScrolls)
{
    const fs::path local = Local();
    const std::string pdf = (local / "twenty.pdf").string();
    WriteTwentyPages(pdf);
    const std::string shot = device.Path() + "/screen";
    const auto shotAt = [&](int n) { return shot + std::to_string(n) + ".png"; };
    const std::string flick = "flick 250 600 230 300 12\nwait 4000\n";
    const std::string doubleTap = "doubletap 240 400\nwait 3000\n";
    // Each step waits long enough for a page drawn on a loaded machine (a page turn took over
    // 1.5 s under a busy sanitizer build), and the flicks move at a finger's pace: a drag that
    // waits for each drawn step reads as slow there and turns no page. The app takes a finger's fourth move first: a
    // drag of two moves is a step without a flick, which shows the page counter; a purely sideways drag scrolls without
    // one.
    const std::string script = std::string("wait 300\ntap ") + kFirstRowPoint + "\nwait 4000\nshot " + shotAt(0) +
                               "\n" + flick + "shot " + shotAt(1) + "\n" + flick +
                               "drag 240 600 240 300 2\nwait 150\nshot " + shotAt(2) + "\nwait 3000\n" + doubleTap +
                               "shot " + shotAt(3) + "\ndrag 300 400 350 400 13\nwait 3000\nshot " + shotAt(4) + "\n" +
                               doubleTap + "shot " + shotAt(5) + "\npinch 240 300 240 400 240 500 8\nwait 3000\nshot " +
                               shotAt(6) + "\npinch 240 300 240 500 240 400 8\nwait 3000\nshot " + shotAt(7) + "\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;

    const std::string judged = JudgeShownPage(shotAt(0), kWholePageArea, pdf, modules.Path());
    EXPECT_NE(judged.find("\ncentred\npdftoppm ok "), std::string::npos) << judged;
    ExpectLabels(
        {{shotAt(1), {{kWholePageArea, Ink::kDark, "Page 2"}}}, {shotAt(2), {{kWholePageArea, Ink::kDark, "Page 3"}}}});
    std::string counter = ReadScreen(shotAt(2), kPageCounterBox, Ink::kLight);
    counter.erase(std::remove_if(counter.begin(), counter.end(), [](char c) { return std::isspace(c) != 0; }),
                  counter.end());
    EXPECT_EQ(counter, "3/20");

    std::vector<std::string> shots;
    for (int n = 2; n <= 7; ++n) {
        shots.push_back(shotAt(n));
    }
    const std::string bars = RedBars(shots);
    struct Bar {
        int width, left, top;
    };
    std::vector<Bar> bar;
    std::istringstream lines(bars);
    for (Bar b{}; lines >> b.width >> b.left >> b.top;) {
        bar.push_back(b);
    }
    ASSERT_EQ(bar.size(), 6u) << bars;
    // One zoom step is a percent: 1.25 pixels of the bar, and a pixel of rounding.
    const double step = 2.5 / 1.25;
    EXPECT_LT(ZoomOfBar(bar[0].width), 95) << "opened at the smallest zoom, the page whole:\n" << bars;
    EXPECT_NEAR(ZoomOfBar(bar[1].width), 100, step) << "a double tap at the smallest zoom:\n" << bars;
    EXPECT_EQ(bar[2].width, bar[1].width) << bars;
    EXPECT_EQ(bar[2].left - bar[1].left, 50) << "dragged 50 pixels right:\n" << bars;
    EXPECT_EQ(bar[2].top, bar[1].top) << bars;
    EXPECT_EQ(bar[3].width, bar[0].width) << "a double tap back to the smallest zoom:\n" << bars;
    EXPECT_NEAR(ZoomOfBar(bar[4].width), 2 * ZoomOfBar(bar[3].width), step) << "fingers twice as far:\n" << bars;
    EXPECT_EQ(bar[5].width, bar[3].width) << "fingers back:\n" << bars;
}

// The title bar's search button, the bar's search button beside its edit, and the title of a
// form whose title bar has the way back.
constexpr const char* kSearchButtonPoint = "392 24";
constexpr const char* kBarSearchPoint = "436 76";
constexpr const char* kFormTitle = "76, 0, 480, 48";

// A search typed through the keypad: "ABC" finds xabcx.doc beside the list and ABCD.txt two
// folders down (case ignored), not notes.txt; the results are listed by name, and the text's
// row opens it in the document screen; back twice, the home list is the folder the search
// started in.
TEST_F(ApplicationRoad, ASearchForABCFindsItsFilesInSubFoldersAndOpensOne)
{
    const fs::path local = Local();
    fs::create_directories(local / "deep" / "inner");
    std::ofstream(local / "xabcx.doc") << "doc";
    std::ofstream(local / "notes.txt") << "notes";
    std::ofstream(local / "deep" / "inner" / "ABCD.txt") << "found line one\r\nfound line two\r\n";
    const std::string shot = device.Path() + "/screen";
    const std::string script = std::string("wait 300\ntap ") + kSearchButtonPoint +
                               "\nwait 300\ntext ABC\nwait 300\ntap " + kBarSearchPoint + "\nwait 1000\nshot " + shot +
                               "0.png\ntap " + kFirstRowPoint + "\nwait 1500\nshot " + shot + "1.png\ntap " +
                               kBackButton + "\nwait 500\ntap " + kBackButton + "\nwait 500\nshot " + shot + "2.png\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;

    ExpectLabels(shot + "0.png", {{kFormTitle, Ink::kLight, "Suchen 'ABC'"}});
    const std::string rows = ReadScreen(shot + "0.png", kRows, Ink::kAsIs);
    // Each row under its file's name shows its folder.
    const size_t inner = rows.find("ABCD");
    const size_t beside = rows.find("xabcx.doc");
    ASSERT_NE(inner, std::string::npos) << rows;
    ASSERT_NE(beside, std::string::npos) << rows;
    EXPECT_LT(inner, beside) << "listed by name: " << rows;
    EXPECT_EQ(rows.find("notes"), std::string::npos) << rows;
    EXPECT_NE(rows.find("/Home/Local/deep/inner/"), std::string::npos) << rows;

    ExpectLabels(shot + "1.png", {{kTitle, Ink::kLight, "ABCD.txt"}});
    ExpectLines(shot + "1.png", kPageArea, (local / "deep" / "inner" / "ABCD.txt").string());
    ExpectLabels(shot + "2.png", {{kTitle, Ink::kLight, "My files"}, {kRows, Ink::kAsIs, "notes"}});
}

// The title bar's menu button, the options menu's first entry ("New"), and the new-document
// form's second row ("new_doc_2007").
constexpr const char* kMenuButtonPoint = "448 24";
constexpr const char* kNewFileEntryPoint = "350 72";
constexpr const char* kNewDocx2007Point = "240 132";

// "New" in a folder below the root, then the 2007 word document: the word editor opens on
// Untitled.docx in that folder with no failure box, and Python's os finds nothing written
// before it is saved.
TEST_F(ApplicationRoad, ANewWordDocumentOpensTheEditorOnUntitledInTheFolderUnwritten)
{
    const fs::path local = Local();
    fs::create_directories(local / "docs");
    std::ofstream(local / "docs" / "inner.txt") << "inner";
    const std::string shot = device.Path() + "/screen";
    const std::string script = std::string("wait 300\ntap ") + kFirstRowPoint + "\nwait 300\ntap " + kMenuButtonPoint +
                               "\nwait 300\ntap " + kNewFileEntryPoint + "\nwait 300\nshot " + shot + "0.png\ntap " +
                               kNewDocx2007Point + "\nwait 1500\nshot " + shot + "1.png\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    ExpectLabels(shot + "0.png", {{kFormTitle, Ink::kLight, "Neues Dokument"}, {kRows, Ink::kAsIs, ".docx"}});
    const std::string shown = ReadScreen(shot + "1.png", kFailureBox, Ink::kAsIs);
    EXPECT_EQ(shown.find("Datei kann nicht"), std::string::npos) << shown;
    EXPECT_EQ(Listed(local / "docs"), "['inner.txt']\n");
    EXPECT_EQ(Listed(local), "['docs']\n");
    ExpectLabels(shot + "1.png", {{kTitle, Ink::kLight, "Untitled.docx"}});
}

// The word editor's page area below its title bar and toolbar, a point on its first line, the
// bands of the first two lines, and the point between "Qui" and "ck" of the typed English.
constexpr const char* kEditorPage = "0, 92, 480, 400";
constexpr const char* kEditorPagePoint = "240 120";
constexpr const char* kFirstEditorLine = "0, 100, 480, 150";
constexpr const char* kSecondEditorLine = "0, 150, 480, 200";
constexpr const char* kBetweenQuiAndCk = "57 135";
// Past the end of the second line: the caret goes there, off the first line that tesseract reads.
constexpr const char* kPastTheSecondLine = "300 175";

// "New", then the 2007 word document: the word editor opens on Untitled.docx, a tap on the
// page brings the keypad, and two paragraphs are typed: the phone's enter key ends the
// English one, so the Korean one starts a line of its own. A tap between two letters puts the
// caret there: a letter typed next stands between them.
TEST_F(ApplicationRoad, TheWordEditorTakesTypedParagraphsOnANewDocument)
{
    const std::string shot = device.Path() + "/editor";
    const std::string script = std::string("wait 300\ntap ") + kMenuButtonPoint + "\nwait 300\ntap " +
                               kNewFileEntryPoint + "\nwait 300\ntap " + kNewDocx2007Point + "\nwait 1500\ntap " +
                               kEditorPagePoint + "\nwait 500\ntext Quick brown fox\nkey ENTER\n" +
                               "text \xED\x95\x9C\xEA\xB8\x80 \xEB\xAC\xB8\xEC\x9E\xA5\nwait 1000\nshot " + shot +
                               "0.png\ntap " + kBetweenQuiAndCk + "\nwait 500\ntext X\nwait 500\ntap " +
                               kPastTheSecondLine + "\nwait 1000\nshot " + shot + "1.png\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    ExpectLabels(shot + "0.png",
                 {{kTitle, Ink::kLight, "Untitled.docx"}, {kFirstEditorLine, Ink::kAsIs, "Quick brown fox"}});
    // The Korean paragraph is below, not on the English line (tesseract here reads no Korean):
    // after "fox" the first line holds only the paragraph mark, which reads as a quote.
    const std::vector<std::string> lines =
        ReadScreens({{shot + "0.png", kFirstEditorLine, Ink::kAsIs}, {shot + "0.png", kSecondEditorLine, Ink::kDark}});
    const std::string& first = lines[0];
    const size_t fox = first.find("fox");
    ASSERT_NE(fox, std::string::npos) << first;
    EXPECT_TRUE(std::none_of(first.begin() + static_cast<std::ptrdiff_t>(fox) + 3, first.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0;
    })) << first;
    const std::string& second = lines[1];
    EXPECT_EQ(second.find("fox"), std::string::npos) << second;
    EXPECT_NE(second.find_first_not_of(" \n\f"), std::string::npos) << "the second line holds text";
    ExpectLabels(shot + "1.png", {{kFirstEditorLine, Ink::kAsIs, "QuiXck brown fox"}});
}

// The new file form's 2007 presentation row, and the layout chooser's fourth layout (title
// and text) and its way back; the title placeholder of that layout in the middle of the slide
// editor's page, and its band once the keypad has moved the slide above it.
constexpr const char* kNewPptx2007Point = "240 360";
constexpr const char* kTitleAndTextLayoutPoint = "177 198";
constexpr const char* kChooserBackPoint = "36 24";
constexpr const char* kSlideTitlePoint = "240 318";
constexpr const char* kSlideTitleBand = "30, 120, 450, 182";
// The keypad's "hide" key at the bottom left of the 480 by 800 screen, and the slide editor's
// main menu item that starts the slide show.
constexpr const char* kKeypadHideKey = "48 756";
constexpr const char* kSlideShowItemPoint = "352 312";

// "New", then the 2007 presentation: the layout chooser shows first, and its way back makes
// nothing (no file, the file manager again); chosen again, the fourth layout opens the slide
// editor on Untitled.pptx with the layout's frames, where a double tap on the title frame
// brings its caret and the keypad, and the typed title is read by tesseract off the page. The
// menu's slide show then covers the screen, and a flick past its one slide ends it back in the
// editor.
TEST_F(ApplicationRoad, ANewPresentationStartsFromTheLayoutChooserIntoTheSlideEditor)
{
    const fs::path local = Local();
    const std::string shot = device.Path() + "/slides";
    const std::string toNew = std::string("wait 300\ntap ") + kMenuButtonPoint + "\nwait 300\ntap " +
                              kNewFileEntryPoint + "\nwait 300\ntap " + kNewPptx2007Point + "\nwait 800\n";
    const std::string script = toNew + "tap " + kChooserBackPoint + "\nwait 800\nshot " + shot + "0.png\n" + toNew +
                               "tap " + kTitleAndTextLayoutPoint + "\nwait 1500\ndoubletap " + kSlideTitlePoint +
                               "\nwait 500\ntext Quarterly Plan\nwait 1000\nshot " + shot + "1.png\ntap " +
                               kKeypadHideKey + "\nwait 500\ntap " + kMenuButtonPoint + "\nwait 500\ntap " +
                               kSlideShowItemPoint + "\nwait 1500\nshot " + shot + "2.png\nflick 400 400 100 400 8\n" +
                               "wait 1500\nshot " + shot + "3.png\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(Listed(local), "[]\n") << "a cancelled chooser makes no file";
    // The show covers the whole screen, the title bar too (the show's screen is black about
    // the slide); a flick past its only slide ends it back in the editor.
    EXPECT_EQ(RunPython("import sys\nfrom PIL import Image\n"
                        "print(Image.open(sys.argv[1]).convert('RGB').getpixel((200, 20)))\n",
                        {shot + "2.png"}),
              "(0, 0, 0)\n");
    ExpectLabels(
        {{shot + "0.png", {{kTitle, Ink::kLight, "My files"}}},
         {shot + "1.png", {{kTitle, Ink::kLight, "Untitled.pptx"}, {kSlideTitleBand, Ink::kAsIs, "Quarterly Plan"}}},
         {shot + "3.png", {{kTitle, Ink::kLight, "Untitled.pptx"}}}});
}

// The slide editor's insert button and its new-slide item, the second title placeholder of
// the continuous view where a new slide stands, the main menu's slide list; the list's rows
// (a header of 48 pixels, rows of 81), the drag handle of the first, the second row's delete
// item and the confirmation's OK. A flick towards the next slide, a little off the horizontal
// (a flick straight along an axis moves nothing).
constexpr const char* kInsertButtonPoint = "363 69";
constexpr const char* kNewSlideItemPoint = "462 121";
constexpr const char* kNewSlideTitlePoint = "240 498";
constexpr const char* kSlideListItemPoint = "352 231";
constexpr const char* kSlideListRows = "130, 48, 430, 372";
constexpr const char* kSlideCount = "136, 0, 240, 48";
constexpr const char* kFirstRowHandleToThird = "450 87 450 250 8";
constexpr const char* kFourthRowPoint = "240 330";
constexpr const char* kRowDeleteItemPoint = "60 331";
constexpr const char* kConfirmOkPoint = "121 407";
constexpr const char* kFirstSlideRowPoint = "240 90";
constexpr const char* kNextSlideFlick = "400 400 100 380 8";
// The main menu's notes, the notes screen's field, its next and previous page buttons and the
// band its note shows in.
constexpr const char* kNotesItemPoint = "352 270";
constexpr const char* kNoteFieldPoint = "240 300";
constexpr const char* kNextNotePoint = "455 121";
constexpr const char* kPreviousNotePoint = "23 121";
constexpr const char* kNoteBand = "0, 190, 300, 240";
// The main menu's item switching between the continuous and the single-slide view, and the
// editor's page area.
constexpr const char* kSlideViewItemPoint = "352 152";
constexpr const char* kEditorPageArea = "0, 92, 480, 800";

// The lines of a judge's output whose first word is `kind`, each as its numbers.
std::vector<std::vector<double>> JudgedRows(const std::string& judged, const std::string& kind)
{
    std::vector<std::vector<double>> rows;
    std::istringstream lines(judged);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == kind) {
            rows.emplace_back(std::istream_iterator<double>(words), std::istream_iterator<double>());
        }
    }
    return rows;
}

// Four slides titled in the editor, then the list: the first dragged onto the third place,
// the fourth deleted through its menu (the count follows), a tap on the first row jumping to
// it; the rows' thumbnails are the slides the show draws, shrunk by Pillow. A note typed on
// that slide in the notes screen is there again after a step to the next. The show from that
// slide: its opening, a page turn and its end back in the editor, each run's frames at 0, 25,
// 50, 75 and 100 % (the effects' curve reaches them at 0, 40, 160, 360 and 640 ms of the
// app's clock) against numpy's models of the two pictures either side.
// A suite of its own, so that ctest runs this long road beside the others.
class SlideRoad : public ApplicationRoad {};

TEST_F(SlideRoad, TheSlideListReordersDeletesAndJumpsAndTheShowRunsItsTransitions)
{
    const std::string shot = device.Path() + "/deck";
    const auto title = [](const char* point, const char* name) {
        return std::string("doubletap ") + point + "\nwait 500\ntext MMMMMM " + name + "\nwait 500\ntap " +
               kKeypadHideKey + "\nwait 500\n";
    };
    const std::string newSlide = std::string("tap ") + kInsertButtonPoint + "\nwait 500\ntap " + kNewSlideItemPoint +
                                 "\nwait 800\ntap " + kTitleAndTextLayoutPoint + "\nwait 1500\n";
    // Shots at the quarters of a run that starts with the step before them.
    const auto quarters = [&](const std::string& name) {
        std::string steps = "shot " + shot + name + "0.png\n";
        const int waits[] = {40, 120, 200, 280};
        for (int i = 0; i < 4; ++i) {
            steps += "wait " + std::to_string(waits[i]) + "\nshot " + shot + name + std::to_string(i + 1) + ".png\n";
        }
        return steps;
    };
    const std::string menu = std::string("tap ") + kMenuButtonPoint + "\nwait 500\ntap ";
    // A note typed on the current slide, a step to the next slide and back.
    const std::string notes = menu + kNotesItemPoint + "\nwait 1000\ntap " + kNoteFieldPoint +
                              "\nwait 500\ntext Speaker words\nwait 500\ntap " + kKeypadHideKey + "\nwait 500\ntap " +
                              kNextNotePoint + "\nwait 1000\nshot " + shot + "note2.png\ntap " + kPreviousNotePoint +
                              "\nwait 1000\nshot " + shot + "note1.png\ntap " + kChooserBackPoint + "\nwait 1000\n";
    std::string script = std::string("wait 300\n") + menu + kNewFileEntryPoint + "\nwait 300\ntap " +
                         kNewPptx2007Point + "\nwait 800\ntap " + kTitleAndTextLayoutPoint + "\nwait 1500\n" +
                         title(kSlideTitlePoint, "Alpha");
    for (const char* name : {"Beta", "Gamma", "Delta"}) {
        script += newSlide + title(kNewSlideTitlePoint, name);
    }
    script += menu + kSlideListItemPoint + "\nwait 1000\nshot " + shot + "list0.png\ndrag " + kFirstRowHandleToThird +
              "\nwait 1000\nshot " + shot + "list1.png\nhold " + kFourthRowPoint + " 1000\nwait 500\ntap " +
              kRowDeleteItemPoint + "\nwait 500\ntap " + kConfirmOkPoint + "\nwait 1000\nshot " + shot +
              "list2.png\ntap " + kFirstSlideRowPoint + "\nwait 1000\nshot " + shot + "jump.png\n" + menu +
              kSlideViewItemPoint + "\nwait 1000\nshot " + shot + "single.png\n" + menu + kSlideViewItemPoint +
              "\nwait 1000\n" + notes + "shot " + shot + "editor0.png\n" + menu + kSlideShowItemPoint + "\n" +
              quarters("zoom") + "wait 500\nshot " + shot + "show1.png\nflick " + kNextSlideFlick + "\n" +
              quarters("turn") + "wait 500\nshot " + shot + "show2.png\nflick " + kNextSlideFlick +
              "\nwait 1000\nshot " + shot + "show3.png\nflick " + kNextSlideFlick + "\n" + quarters("end") +
              "wait 500\nshot " + shot + "editor1.png\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;

    // The rows' order, by where each title is read, and the count beside the search field
    // (tesseract reads "/ 4" without its space); the notes screen's field. One tesseract run.
    const std::vector<std::string> reads = ReadScreens({{shot + "list0.png", kSlideListRows, Ink::kAsIs},
                                                        {shot + "list1.png", kSlideListRows, Ink::kAsIs},
                                                        {shot + "list2.png", kSlideListRows, Ink::kAsIs},
                                                        {shot + "list0.png", kSlideCount, Ink::kLight},
                                                        {shot + "list2.png", kSlideCount, Ink::kLight},
                                                        {shot + "note2.png", kNoteBand, Ink::kAsIs},
                                                        {shot + "note1.png", kNoteBand, Ink::kAsIs},
                                                        {shot + "jump.png", kSlideTitleBand, Ink::kAsIs},
                                                        {shot + "single.png", kEditorPageArea, Ink::kAsIs}});
    const auto order = [](const std::string& read, std::initializer_list<const char*> names) {
        std::vector<size_t> at;
        for (const char* name : names) {
            at.push_back(read.find(name));
        }
        return std::is_sorted(at.begin(), at.end()) && at.back() != std::string::npos;
    };
    EXPECT_TRUE(order(reads[0], {"Alpha", "Beta", "Gamma", "Delta"})) << reads[0];
    EXPECT_TRUE(order(reads[1], {"Beta", "Gamma", "Alpha", "Delta"})) << reads[1];
    EXPECT_TRUE(order(reads[2], {"Beta", "Gamma", "Alpha"})) << reads[2];
    EXPECT_EQ(reads[2].find("Delta"), std::string::npos) << reads[2];
    EXPECT_NE(reads[3].find("/4"), std::string::npos) << reads[3];
    EXPECT_NE(reads[4].find("/3"), std::string::npos) << reads[4];
    // The note typed on the first slide was stored as the next page came, and read back on the
    // way back; the next slide has none.
    EXPECT_EQ(reads[5].find("Speaker"), std::string::npos) << reads[5];
    EXPECT_NE(reads[6].find("Speaker words"), std::string::npos) << reads[6];
    // The jump from the last rows (where the editor stood after the drop and the delete) shows
    // the first slide at the top of the editor.
    EXPECT_NE(reads[7].find("Beta"), std::string::npos) << reads[7];
    // The menu's single-slide view shows that slide alone (and its second tap the continuous
    // view again, where the notes and the show start).
    EXPECT_NE(reads[8].find("Beta"), std::string::npos) << reads[8];
    EXPECT_EQ(reads[8].find("Gamma"), std::string::npos) << reads[8];

    std::vector<std::string> arguments{std::string(UI_TESTS_DIR) + "/judges/slide_show_judge.py"};
    const auto group = [&](const char* kind, const std::string& before, const std::string& after,
                           const std::string& frames) {
        arguments.insert(arguments.end(), {kind, shot + before, shot + after});
        for (int i = 0; i < 5; ++i) {
            arguments.push_back(shot + frames + std::to_string(i) + ".png");
        }
    };
    // The first slide grows over the editor; the next one fades in; the editor fades in.
    group("zoom", "editor0.png", "show1.png", "zoom");
    group("fade", "show1.png", "show2.png", "turn");
    group("fade", "show3.png", "editor1.png", "end");
    arguments.insert(arguments.end(),
                     {"thumbs", shot + "list2.png", shot + "show1.png", shot + "show2.png", shot + "show3.png"});
    std::string command = VORN_SYSTEM_PYTHON;
    for (const std::string& argument : arguments) {
        command += " " + shell_quoted(argument);
    }
    const auto judged = run_command(command + " 2>&1");
    ASSERT_EQ(judged.exit_code, 0) << judged.out;
    for (const char* kind : {"zoom", "fade"}) {
        const auto frames = JudgedRows(judged.out, kind);
        ASSERT_EQ(frames.size(), std::string(kind) == "zoom" ? 5u : 10u) << judged.out;
        for (const auto& frame : frames) {
            // Within 3 levels of the model at its percentage, at least 5 from the others'.
            EXPECT_LT(frame[1], 3.0) << kind << " at " << frame[0] << " %\n" << judged.out;
            EXPECT_GT(frame[2], 5.0) << kind << " at " << frame[0] << " %\n" << judged.out;
        }
    }
    const auto thumbnails = JudgedRows(judged.out, "thumb");
    ASSERT_EQ(thumbnails.size(), 3u) << judged.out;
    for (const auto& row : thumbnails) {
        EXPECT_LT(row[1], 6.0) << "row " << row[0] << "\n" << judged.out;
        EXPECT_LT(row[1] * 2, row[2]) << "the judge tells a blank thumbnail, row " << row[0] << "\n" << judged.out;
    }
}

// The word editor's "save" toolbar button, the "save" item of the sub-toolbar it opens, and
// the save-as form's "OK" (a new document is named there first).
constexpr const char* kSaveButtonPoint = "40 70";
constexpr const char* kSaveItemPoint = "35 121";
constexpr const char* kSaveAsOkPoint = "100 255";

// The paragraphs python3-docx reads from the file at `path`.
std::string DocxParagraphs(const fs::path& path)
{
    return RunPython("import sys, docx\nprint([p.text for p in docx.Document(sys.argv[1]).paragraphs])\n",
                     {path.string()});
}

// The script from the file manager to a new document's editor with `typed` in it, its save
// item tapped (the save-as form then shows).
std::string TypedAndSaveTapped(const std::string& typed)
{
    return std::string("wait 300\ntap ") + kMenuButtonPoint + "\nwait 300\ntap " + kNewFileEntryPoint +
           "\nwait 300\ntap " + kNewDocx2007Point + "\nwait 1500\ntap " + kEditorPagePoint + "\nwait 500\ntext " +
           typed + "\nwait 1000\ntap " + kSaveButtonPoint + "\nwait 800\ntap " + kSaveItemPoint + "\nwait 3000\n";
}

// Two paragraphs typed into a new document and saved through the editor's toolbar, its save
// item and the save-as form as it offers the name: Untitled.docx is written in the folder, and
// python3-docx reads the two paragraphs from it.
TEST_F(ApplicationRoad, ATypedDocumentSavedFromTheEditorsToolbarIsADocxOfItsParagraphs)
{
    const fs::path local = Local();
    const auto run = RunScript(
        device, modules,
        TypedAndSaveTapped("Quick brown fox\nkey ENTER\ntext jumps over") + "tap " + kSaveAsOkPoint + "\nwait 4000\n");
    ASSERT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(DocxParagraphs(local / "Untitled.docx"), "['Quick brown fox', 'jumps over']\n");
}

// A new document saved as "Letter.doc" (typed over the name the save-as form offers): no
// writer makes Word 97 files, so the save is told as failed and writes nothing, and the
// editor still shows Untitled.docx; saved again under the name offered, it is a .docx that
// python3-docx reads the typed text from.
TEST_F(ApplicationRoad, ASaveAsWord97IsToldAsFailedWritesNothingAndADocxSaveThenWorks)
{
    const fs::path local = Local();
    const std::string shot = device.Path() + "/word97";
    const std::string saveAs =
        std::string("tap ") + kSaveButtonPoint + "\nwait 800\ntap " + kSaveItemPoint + "\nwait 3000\n";
    std::string script = TypedAndSaveTapped("Quick brown fox") + "text Letter.doc\nwait 500\ntap " + kSaveAsOkPoint +
                         "\nwait 300\nshot " + shot + "0.png\nwait 4000\n";
    const auto first = RunScript(device, modules, script);
    ASSERT_EQ(first.exit_code, 0) << first.out;
    EXPECT_EQ(Listed(local), "[]\n") << "nothing written for a Word 97 save";
    // The device speaks German: "... konnte nicht gespeichert werden."
    ExpectLabels(shot + "0.png", {{kToast, Ink::kLight, "nicht gespeichert"}, {kTitle, Ink::kLight, "Untitled.docx"}});
    script += saveAs + "tap " + kSaveAsOkPoint + "\nwait 4000\n";
    const auto second = RunScript(device, modules, script);
    ASSERT_EQ(second.exit_code, 0) << second.out;
    EXPECT_EQ(Listed(local), "['Untitled.docx']\n");
    EXPECT_EQ(DocxParagraphs(local / "Untitled.docx"), "['Quick brown fox']\n");
}

// The viewer's menu and its first item, "edit" in a word document's menu.
constexpr const char* kViewerMenuPoint = "448 24";
constexpr const char* kViewerMenuEditPoint = "352 72";
// A point on the editor's screen off the page: the caret stays where the editor put it.
constexpr const char* kBesideThePage = "400 135";

std::string InkBox(const std::string& png, const std::string& box);

// A DOCX written by python3-docx, tapped in the file manager, opens in the viewer; its menu's
// "edit" shows it in the word editor (drawn: the page has ink), the keypad types at the
// caret, which the editor puts at the document's start, and the toolbar's save writes it in
// place: python3-docx reads the edit back. (The app read no DOCX, the switch told the engine
// to leave the editor, the engine dropped the switch into it, and did not draw the page.)
TEST_F(ApplicationRoad, ADocxOpenedFromTheFileManagerIsEditedAndSavedInPlace)
{
    const fs::path local = Local();
    const fs::path letter = local / "letter.docx";
    RunPython(
        "import sys, docx\nd = docx.Document()\nd.add_paragraph('Alpha one')\nd.add_paragraph('Beta two')\n"
        "d.save(sys.argv[1])\n",
        {letter.string()});
    const std::string shot = device.Path() + "/edited";
    const std::string script = std::string("wait 300\ntap ") + kFirstRowPoint + "\nwait 2000\ntap " + kViewerMenuPoint +
                               "\nwait 300\ntap " + kViewerMenuEditPoint + "\nwait 1500\nshot " + shot + "0.png\ntap " +
                               kBesideThePage + "\nwait 500\ntext Edited\nwait 1000\ntap " + kSaveButtonPoint +
                               "\nwait 800\ntap " + kSaveItemPoint + "\nwait 4000\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    ExpectLabels(shot + "0.png", {{kTitle, Ink::kLight, "letter.docx"}});
    EXPECT_NE(InkBox(shot + "0.png", kEditorPage), "none\n") << "the editor's page is drawn";
    EXPECT_EQ(Listed(local), "['letter.docx']\n");
    EXPECT_EQ(DocxParagraphs(letter), "['EditedAlpha one', 'Beta two']\n");
}

// The box around the page's dark ink in `box` ("LEFT, TOP, RIGHT, BOTTOM") of the screen saved
// in `png`, as Pillow and numpy find it: "LEFT TOP RIGHT BOTTOM" in screen pixels, or "none".
std::string InkBox(const std::string& png, const std::string& box)
{
    return RunPython(
        "import sys\nimport numpy as np\nfrom PIL import Image\n"
        "l, t, r, b = " +
            box +
            "\n"
            "p = np.asarray(Image.open(sys.argv[1]).convert('L'), dtype=int)[t:b, l:r]\n"
            "rows, cols = np.nonzero(p < 100)\n"
            "print('none' if not len(rows) else '%d %d %d %d' % (cols.min() + l, rows.min() + t, "
            "cols.max() + l + 1, rows.max() + t + 1))\n",
        {png});
}

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

Box ReadBox(const std::string& told)
{
    Box box;
    std::istringstream(told) >> box.left >> box.top >> box.right >> box.bottom;
    return box;
}

// The page's rows above the keypad's place.
constexpr const char* kAboveTheKeypad = "92, 470";

// How many pixels of the rows "TOP, BOTTOM" differ between two screens, as numpy counts them.
std::string DifferingPixels(const std::string& first, const std::string& second, const std::string& rows)
{
    return RunPython("import sys\nimport numpy as np\nfrom PIL import Image\nt, b = " + rows +
                         "\n"
                         "a, c = (np.asarray(Image.open(p).convert('RGB'), dtype=int)[t:b] for p in sys.argv[1:])\n"
                         "print(int((np.abs(a - c).max(axis=2) > 24).sum()))\n",
                     {first, second});
}

// Two fingers spread to half as far apart again over the start of the typed line: the page
// shows at 150 % about the fingers' middle, drawn whole: tesseract reads the line, its letters
// half as tall again, and the point under the middle stays where it was (zoomed about the
// caret at the line's end, its start would leave the screen); the screen is the one a whole
// redraw gives.
TEST_F(ApplicationRoad, APinchOnTheTypedLineShowsThePageAt150AboutTheFingersMiddle)
{
    const std::string shot = device.Path() + "/pinch";
    constexpr int kMiddleX = 50;
    const std::string script = std::string("wait 300\ntap ") + kMenuButtonPoint + "\nwait 300\ntap " +
                               kNewFileEntryPoint + "\nwait 300\ntap " + kNewDocx2007Point + "\nwait 1500\ntap " +
                               kEditorPagePoint + "\nwait 500\ntext Quick brown fox\nwait 1000\nshot " + shot +
                               "0.png\npinch 20 125 60 125 80 125 4\nwait 1000\nshot " + shot + "1.png\ntap " +
                               kKeypadHideKey + "\nwait 1000\nshot " + shot + "2.png\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    ExpectLabels(shot + "1.png", {{"0, 92, 480, 260", Ink::kAsIs, "Quick brown fox"}});
    const std::string before = InkBox(shot + "0.png", kFirstEditorLine);
    const std::string after = InkBox(shot + "1.png", "0, 92, 480, 260");
    ASSERT_NE(before, "none\n");
    ASSERT_NE(after, "none\n") << "a blank page at 150 %";
    const Box line = ReadBox(before);
    const Box zoomed = ReadBox(after);
    const std::string both = "at 100 %: " + before + "at 150 %: " + after;
    EXPECT_NEAR((zoomed.bottom - zoomed.top) * 10, (line.bottom - line.top) * 15, 25) << both;
    EXPECT_NEAR(zoomed.left, kMiddleX - (kMiddleX - line.left) * 3 / 2, 4) << "about the middle, " << both;
    // The keypad hidden draws the page again whole at its new height: above the keypad's
    // place it is the screen the pinch drew.
    EXPECT_EQ(DifferingPixels(shot + "1.png", shot + "2.png", kAboveTheKeypad), "0\n");
}

// What a screen saved in `png` shows of a text selection on the page (rows 92 to 470, above
// the keypad), as Pillow and numpy find it: the selection stems' round handles (their blue),
// each "X Y" of its middle from left to right, then "| LEFT RIGHT TOP" of the selection's box
// (its inverted band stands above the letters: the dark columns of the page's topmost dark
// row), or "| none".
std::string SelectionShown(const std::string& png)
{
    return RunPython(
        "import sys\nimport numpy as np\nfrom PIL import Image\n"
        "p = np.asarray(Image.open(sys.argv[1]).convert('RGB'), dtype=int)[92:470]\n"
        "r, g, b = p[:, :, 0], p[:, :, 1], p[:, :, 2]\n"
        "blue = (b > 180) & (r < 120) & (g > 100) & (g < 190)\n"
        "cols = sorted(set(np.nonzero(blue)[1]))\n"
        "groups, out = [], []\n"
        "for c in cols:\n"
        "    if groups and c - groups[-1][-1] <= 3:\n"
        "        groups[-1].append(c)\n"
        "    else:\n"
        "        groups.append([c])\n"
        "for grp in groups:\n"
        "    if len(grp) < 6:\n"
        "        continue\n"
        "    m = blue[:, grp[0]:grp[-1] + 1]\n"
        "    rows = np.nonzero(m.any(axis=1))[0]\n"
        "    rows = rows[rows >= rows.max() - 20]\n"
        "    out.append('%d %d' % ((grp[0] + grp[-1]) // 2, (rows.min() + rows.max()) // 2 + 92))\n"
        "dark = (r < 60) & (g < 60) & (b < 60)\n"
        "inked = np.nonzero(dark.sum(axis=1) > 0)[0]\n"
        "box = 'none'\n"
        "if len(inked):\n"
        "    full = np.nonzero(dark[inked.min() + 8])[0]\n"
        "    box = '%d %d %d' % (full.min(), full.max() + 1, inked.min() + 92)\n"
        "print(' '.join(out), '|', box)\n",
        {png});
}

// The handles and box SelectionShown tells.
struct Selection {
    std::vector<std::pair<int, int>> handles;
    int left = -1, right = -1, top = -1;
};

Selection ReadSelection(const std::string& told)
{
    Selection shown;
    std::istringstream words(told);
    for (std::string word; words >> word && word != "|";) {
        int y = 0;
        words >> y;
        shown.handles.emplace_back(std::stoi(word), y);
    }
    words >> shown.left >> shown.right >> shown.top;
    return shown;
}

// The script of the selection rows: "Quick brown fox" typed into the second paragraph of a
// new document (a first line's start handle would stand under the toolbar), then a double
// tap on "brown", the screen saved in `shot`.
std::string DoubleTapOnBrown(const std::string& shot)
{
    return std::string("wait 300\ntap ") + kMenuButtonPoint + "\nwait 300\ntap " + kNewFileEntryPoint +
           "\nwait 300\ntap " + kNewDocx2007Point + "\nwait 1500\ntap " + kEditorPagePoint +
           "\nwait 500\nkey ENTER\ntext Quick brown fox\nwait 1000\ndoubletap 100 173\nwait 1000\nshot " + shot + "\n";
}

// The selection a double tap on "brown" shows: the word inverted, a stem at each of its ends
// (the start's handle above the line, the end's below), as SelectionShown finds them.
Selection ExpectBrownSelected(const std::string& png)
{
    const std::string told = SelectionShown(png);
    const Selection word = ReadSelection(told);
    EXPECT_EQ(word.handles.size(), 2u) << told;
    // "brown" lies between about 89 and 160 on the line.
    EXPECT_NEAR(word.left, 89, 6) << told;
    EXPECT_NEAR(word.right, 160, 6) << told;
    if (word.handles.size() == 2) {
        EXPECT_NEAR(word.handles[0].first, word.left, 6) << "the start stem at the start, " << told;
        EXPECT_NEAR(word.handles[1].first, word.right, 6) << "the end stem at the end, " << told;
        EXPECT_LT(word.handles[0].second, word.handles[1].second) << "start above, end below: " << told;
    }
    return word;
}

// A double tap on a typed word selects it and shows a stem at each of its ends.
TEST_F(ApplicationRoad, ADoubleTappedWordShowsAStemAtEachOfItsEnds)
{
    const std::string shot = device.Path() + "/stems.png";
    const auto run = RunScript(device, modules, DoubleTapOnBrown(shot));
    ASSERT_EQ(run.exit_code, 0) << run.out;
    ExpectBrownSelected(shot);
}

// The end stem dragged past "fox" takes the selection there and follows its end, the start
// stem staying; a finger drawn 50 pixels up the page pans it as far, the selection and the end
// stem with it (the start stem goes under the toolbar with the line's top); a letter typed
// then takes the selection's place: tesseract reads "Quick Z". The panned screen is the
// page as a whole redraw of that view draws it. The shell passes on only every third move of
// a finger, so both drags end past their last move.
TEST_F(ApplicationRoad, TheStemsFollowADraggedSelectionAndTheFingerStillPans)
{
    const std::string shot = device.Path() + "/stems";
    const auto shotAt = [&](int n) { return shot + std::to_string(n) + ".png"; };
    std::string script = DoubleTapOnBrown(shotAt(1));
    const auto first = RunScript(device, modules, script);
    ASSERT_EQ(first.exit_code, 0) << first.out;
    const Selection word = ExpectBrownSelected(shotAt(1));
    ASSERT_EQ(word.handles.size(), 2u);
    const std::string endStem = std::to_string(word.handles[1].first) + " " + std::to_string(word.handles[1].second);
    script += "drag " + endStem + " 206 " + std::to_string(word.handles[1].second) + " 6\nwait 1000\nshot " +
              shotAt(2) + "\ndrag 240 400 240 350 5\nwait 1000\nshot " + shotAt(3) + "\ntext Z\nwait 1000\nshot " +
              shotAt(4) + "\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    const std::string toldWider = SelectionShown(shotAt(2));
    const Selection wider = ReadSelection(toldWider);
    ASSERT_EQ(wider.handles.size(), 2u) << toldWider;
    // "fox" ends at about 204; the start stem stays at the start of "brown".
    EXPECT_NEAR(wider.right, 204, 6) << toldWider;
    EXPECT_NEAR(wider.handles[1].first, wider.right, 6) << "the end stem follows the end, " << toldWider;
    EXPECT_NEAR(wider.handles[0].first, word.handles[0].first, 3) << toldWider;
    EXPECT_NEAR(wider.top, word.top, 2) << "a stem's drag keeps the page where it was, " << toldWider;
    const std::string toldPanned = SelectionShown(shotAt(3));
    const Selection panned = ReadSelection(toldPanned);
    ASSERT_EQ(panned.handles.size(), 1u) << "the end stem alone, " << toldPanned;
    EXPECT_NEAR(panned.top, wider.top - 50, 1) << "the finger's drag panned the page up with it, " << toldPanned;
    EXPECT_EQ(panned.handles[0].first, wider.handles[1].first) << toldPanned;
    EXPECT_EQ(panned.handles[0].second - panned.top, wider.handles[1].second - wider.top) << toldPanned;
    const std::string typed = ReadScreen(shotAt(4), kEditorPage, Ink::kAsIs);
    EXPECT_NE(typed.find("Quick Z"), std::string::npos) << typed;
    EXPECT_EQ(typed.find("fox"), std::string::npos) << typed;
    // The panned screen against a whole redraw of the same view: the keypad hidden draws the
    // page again at its new height, whose part above the keypad's place is the same view.
    const size_t thirdShot = script.find("shot " + shotAt(3));
    const auto redrawn = RunScript(device, modules,
                                   script.substr(0, script.find('\n', thirdShot) + 1) + "tap " + kKeypadHideKey +
                                       "\nwait 1000\nshot " + shotAt(5) + "\n");
    ASSERT_EQ(redrawn.exit_code, 0) << redrawn.out;
    EXPECT_EQ(DifferingPixels(shotAt(3), shotAt(5), kAboveTheKeypad), "0\n")
        << "the pan drew the page as a redraw does";
}

// The keypad hidden over the word editor gives the page its whole height back: the page is
// drawn again at that size, the typed line on it, and where the keypad stood shows the page's
// grey, not the frame's black.
TEST_F(ApplicationRoad, TheWordEditorsPageComesBackWholeWhenTheKeypadHides)
{
    const std::string shot = device.Path() + "/hidden.png";
    const std::string script = std::string("wait 300\ntap ") + kMenuButtonPoint + "\nwait 300\ntap " +
                               kNewFileEntryPoint + "\nwait 300\ntap " + kNewDocx2007Point + "\nwait 1500\ntap " +
                               kEditorPagePoint + "\nwait 500\ntext Quick brown fox\nwait 1000\ntap " + kKeypadHideKey +
                               "\nwait 1000\nshot " + shot + "\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    ExpectLabels(shot, {{kFirstEditorLine, Ink::kAsIs, "Quick brown fox"}});
    const std::string lower = RunPython(
        "import sys\nimport numpy as np\nfrom PIL import Image\n"
        "p = np.asarray(Image.open(sys.argv[1]).convert('L'), dtype=int)[480:800]\n"
        "print(int(p.mean()))\n",
        {shot});
    EXPECT_GT(std::stoi(lower), 150) << "where the keypad stood, mean grey level " << lower;
}

// For each pair of the screens saved in `shots` (the first with the second, the third with the
// fourth, ...), where they differ as Pillow and numpy find it: "same", or "WIDTH HEIGHT LEFT
// TOP" of the box around every pixel that differs, "shown" when the box is darker in the
// first (a caret drawn there, inverting the page) or "hidden", and "whole" when nearly every
// pixel of the box differs (inverted, a letter's grey edge stays grey).
std::string PairDifferences(const std::vector<std::string>& shots)
{
    return RunPython(
        "import sys\nimport numpy as np\nfrom PIL import Image\n"
        "shots = [np.asarray(Image.open(p).convert('L'), dtype=int) for p in sys.argv[1:]]\n"
        "for a, b in zip(shots[0::2], shots[1::2]):\n"
        "    d = np.abs(a - b) > 64\n"
        "    rows, cols = np.nonzero(d)\n"
        "    if not len(rows):\n"
        "        print('same')\n"
        "        continue\n"
        "    t, l, bottom, r = rows.min(), cols.min(), rows.max() + 1, cols.max() + 1\n"
        "    shown = a[t:bottom, l:r].mean() < b[t:bottom, l:r].mean()\n"
        "    whole = d[t:bottom, l:r].mean() >= 0.75\n"
        "    print(r - l, bottom - t, l, t, 'shown' if shown else 'hidden', 'whole' if whole else 'part')\n",
        shots);
}

// A caret box as PairDifferences tells it.
struct CaretBox {
    int width = 0, height = 0, left = 0, top = 0;
    std::string phase, whole;
};

std::vector<CaretBox> CaretBoxes(const std::string& differences)
{
    std::vector<CaretBox> boxes;
    std::istringstream lines(differences);
    for (std::string line; std::getline(lines, line);) {
        CaretBox box;
        std::istringstream(line) >> box.width >> box.height >> box.left >> box.top >> box.phase >> box.whole;
        boxes.push_back(box);
    }
    return boxes;
}

// On the virtual clock the caret blinks at its line: the screens half a second apart differ
// only by its bar, and a second apart they are alike. A letter typed shows it at once after
// the letter, a tick later it is off; a letter typed while it is off shows it again, after
// that letter: typing starts the blink over with the caret drawn.
TEST_F(ApplicationRoad, TheCaretBlinksAtItsLineAndTypingShowsItAgain)
{
    const std::string shot = device.Path() + "/caret";
    const auto shotAt = [&](int n) { return shot + std::to_string(n) + ".png"; };
    std::string script = std::string("wait 300\ntap ") + kMenuButtonPoint + "\nwait 300\ntap " + kNewFileEntryPoint +
                         "\nwait 300\ntap " + kNewDocx2007Point + "\nwait 1500\ntap " + kEditorPagePoint +
                         "\nwait 500\ntext Quick brown fox\nkey ENTER\ntext jumps\nwait 1000\n";
    script += "shot " + shotAt(1) + "\nwait 500\nshot " + shotAt(2) + "\nwait 500\nshot " + shotAt(3) +
              "\ntext s\nshot " + shotAt(4) + "\nwait 500\nshot " + shotAt(5) + "\ntext t\nshot " + shotAt(6) +
              "\nwait 500\nshot " + shotAt(7) + "\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    const std::string differences =
        PairDifferences({shotAt(1), shotAt(2), shotAt(1), shotAt(3), shotAt(4), shotAt(5), shotAt(6), shotAt(7)});
    const std::vector<CaretBox> boxes = CaretBoxes(differences);
    ASSERT_EQ(boxes.size(), 4u) << differences;
    // A bar a few pixels wide, as tall as the second line's letters, inverted whole.
    for (int pair : {0, 2, 3}) {
        const CaretBox& box = boxes[static_cast<size_t>(pair)];
        EXPECT_LE(box.width, 4) << pair << ":\n" << differences;
        EXPECT_GE(box.height, 12) << pair << ":\n" << differences;
        EXPECT_LE(box.height, 50) << pair << ":\n" << differences;
        EXPECT_GE(box.top, 150) << "on the second line, " << pair << ":\n" << differences;
        EXPECT_LT(box.top + box.height, 205) << "on the second line, " << pair << ":\n" << differences;
        EXPECT_EQ(box.whole, "whole") << pair << ":\n" << differences;
        EXPECT_EQ(box.top, boxes[0].top) << pair << ":\n" << differences;
    }
    EXPECT_EQ(differences.substr(differences.find('\n') + 1, 5), "same\n") << "a whole period later:\n" << differences;
    // Each letter typed shows the caret after it: once it was on, once off.
    EXPECT_EQ(boxes[2].phase, "shown") << differences;
    EXPECT_EQ(boxes[3].phase, "shown") << differences;
    EXPECT_GT(boxes[2].left, boxes[0].left) << "after the s:\n" << differences;
    EXPECT_GT(boxes[3].left, boxes[2].left) << "after the t:\n" << differences;
}

// The file screens opened from the options menu on the 480 by 800 screen: the menu button, its
// items (40 pixels each below the title bar's 52), a row's check button at the right, the
// bottom buttons of the multi-select forms (four in the manage form, two in the others) and
// of the folder choosers, and the delete question's yes.
constexpr const char* kMenuButton = "448 24";
std::string MenuItem(int index) { return "352 " + std::to_string(52 + 40 * index + 20); }
// Rows below a 48-pixel bar (the forms) or a 40-pixel tab strip under it (the tabbed ones).
std::string CheckAt(int index, int top = 48) { return "456 " + std::to_string(top + 57 * index + 28); }
std::string RowAt(int index, int top = 48) { return "240 " + std::to_string(top + 57 * index + 28); }
constexpr const char* kManageDelete = "300 772";
constexpr const char* kFirstOfTwo = "120 772";
constexpr const char* kChooserSelect = "117 772";
constexpr const char* kMemoryCardTab = "360 68";
constexpr const char* kDeleteYes = "122 408";
constexpr int kTabbedTop = 88;

// The memory card's folder on the device ("sdc:///").
fs::path CardOf(const kwdhost::TestFolder& device) { return fs::path(device.Path()) / "Storagecard" / "Media"; }

// Fingers tick three of the phone's files in the manage form and delete them, tick a file in
// the export form and copy it to the card's root, then tick a card folder and file in the
// import form's card tab and copy them into a phone folder: each tree is as Python's filecmp
// expects.
TEST_F(ApplicationRoad, TickedFilesAreDeletedAndCopiedIntoAndOutOfTheCard)
{
    const fs::path local = Local();
    fs::create_directories(local / "Dest");
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
        std::ofstream(local / name) << std::string(700, name[0]);
    }
    const fs::path card = CardOf(device);
    fs::create_directories(card / "In" / "Sub");
    std::ofstream(card / "In" / "x.txt") << std::string(3000, 'x');
    std::ofstream(card / "In" / "Sub" / "y.txt") << "y";
    std::ofstream(card / "z.txt") << "z";
    // What filecmp expects: the phone keeps d.txt and gets In and z.txt in Dest; the card
    // gets d.txt beside them.
    const fs::path expected = fs::path(modules.Path()) / "expected";
    fs::create_directories(expected / "local" / "Dest");
    fs::copy_file(local / "d.txt", expected / "local" / "d.txt");
    fs::copy(card / "In", expected / "local" / "Dest" / "In", fs::copy_options::recursive);
    fs::copy_file(card / "z.txt", expected / "local" / "Dest" / "z.txt");
    fs::copy(card, expected / "card", fs::copy_options::recursive);
    fs::copy_file(local / "d.txt", expected / "card" / "d.txt");

    // The manage form lists Dest, a, b, c, d: a, b and c ticked, deleted after the question.
    std::string script =
        std::string("wait 300\ntap ") + kMenuButton + "\nwait 300\ntap " + MenuItem(1) + "\nwait 300\n";
    for (int row : {1, 2, 3}) {
        script += "tap " + CheckAt(row) + "\nwait 100\n";
    }
    script += std::string("tap ") + kManageDelete + "\nwait 300\ntap " + kDeleteYes + "\nwait 800\n";
    // The export form lists d.txt alone: ticked, sent to the chooser's card tab at its root.
    script += std::string("tap ") + kMenuButton + "\nwait 300\ntap " + MenuItem(4) + "\nwait 300\ntap " + CheckAt(0) +
              "\nwait 100\ntap " + kFirstOfTwo + "\nwait 300\ntap " + kMemoryCardTab + "\nwait 300\ntap " +
              kChooserSelect + "\nwait 800\n";
    // The import form's card tab lists In, d.txt, z.txt: In and z.txt ticked, copied into
    // Dest, the phone's only folder.
    script += std::string("tap ") + kMenuButton + "\nwait 300\ntap " + MenuItem(3) + "\nwait 300\ntap " +
              kMemoryCardTab + "\nwait 300\n";
    for (int row : {0, 2}) {
        script += "tap " + CheckAt(row, kTabbedTop) + "\nwait 100\n";
    }
    script += std::string("tap ") + kFirstOfTwo + "\nwait 300\ntap " + RowAt(0) + "\nwait 300\ntap " + kChooserSelect +
              "\nwait 800\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;

    EXPECT_TRUE(file_trees::SameTrees(local, expected / "local")) << Listed(local);
    EXPECT_TRUE(file_trees::SameTrees(card, expected / "card")) << Listed(card);
}

}  // namespace

// The viewer's "menu" button, its menu's "find" item (the second), the find bar's "next", the
// page area below the docked bar (and the page there for the OCR) and the search result box's text.
constexpr const char* kViewerMenu = "448 24";
constexpr const char* kViewerMenuFind = "352 112";
constexpr const char* kFindNext = "388 72";
constexpr const char* kFoundPageArea = "0,96,480,800";
constexpr const char* kFoundPagePlace = "0, 96, 480, 700";
constexpr const char* kResultBoxText = "32, 322, 448, 370";

// What the judge script prints, run by Debian's Python with `arguments`; a failure is the test's.
std::string RunJudge(const std::string& script, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), script);
    return RunPython("import subprocess, sys\nsys.exit(subprocess.run([sys.executable] + sys.argv[1:]).returncode)\n",
                     arguments);
}

// The search mark in the road's screen `png` judged against the word's box on `page`.
std::string JudgedMark(const std::string& png, const std::string& pdf, int page)
{
    return RunJudge(std::string(UI_TESTS_DIR) + "/judges/find_marks_judge.py",
                    {png, pdf, std::to_string(page), "lantern", kFoundPageArea});
}

// The viewer's menu "find" docks the find bar over the page area: with its keyword empty
// "next" does nothing; the keypad's text is the keyword, and "next" shows the word's hits on
// pages 4 and 9, each marked where pdftotext places it, then tells the end of the document.
TEST_F(ApplicationRoad, TheViewersFindMarksTheWordOnFourThenNineThenTellsTheEnd)
{
    const fs::path local = Local();
    const std::string pdf = (local / "lantern.pdf").string();
    RunPython(find_documents::kWritePdf, {pdf, "10", "4", "9"});
    const std::string shot = device.Path() + "/screen";
    std::string script = std::string("wait 300\ntap ") + kFirstRowPoint + "\nwait 2000\ntap " + kViewerMenu +
                         "\nwait 300\ntap " + kViewerMenuFind + "\nwait 500\ntap " + kFindNext + "\nwait 800\nshot " +
                         shot + "0.png\ntext lantern\nwait 300\n";
    for (int k = 1; k <= 3; ++k) {
        script += std::string("tap ") + kFindNext + "\nwait 1500\nshot " + shot + std::to_string(k) + ".png\n";
    }
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    ExpectLabels(shot + "0.png", {{kFoundPagePlace, Ink::kAsIs, "candle"}});
    const std::string first = JudgedMark(shot + "1.png", pdf, 4);
    EXPECT_NE(first.find("\ncovers\n"), std::string::npos) << first;
    const std::string second = JudgedMark(shot + "2.png", pdf, 9);
    EXPECT_NE(second.find("\ncovers\n"), std::string::npos) << second;
    // The device speaks German.
    ExpectLabels(shot + "3.png", {{kResultBoxText, Ink::kAsIs, "Ende des Dokuments"}});
}

// The sheet editor's function bar (its text field), a point on the inline cell field over
// the active cell A1 past the end of its "hello", and the band of the cell field, below the
// function bar and the column heads, within row 1.
constexpr const char* kFunctionBarPoint = "240 112";
constexpr const char* kFunctionBarText = "48, 96, 408, 128";
constexpr const char* kInlineCellPoint = "140 182";
constexpr const char* kInlineCellBand = "41, 167, 300, 205";

// An XLSX written by openpyxl opens in the viewer from the file manager; its menu's "edit"
// shows the sheet editor, and what is typed in its function bar shows in the inline cell
// field over the active cell, which takes what is typed in it back into the function bar.
TEST_F(ApplicationRoad, TheSheetEditorsFunctionBarAndCellFieldMirrorEachOther)
{
    const fs::path local = Local();
    RunPython("import sys, openpyxl\nb = openpyxl.Workbook()\nb.active['B2'] = 7\nb.save(sys.argv[1])\n",
              {(local / "book.xlsx").string()});
    const std::string shot = device.Path() + "/sheet";
    const std::string script = std::string("wait 300\ntap ") + kFirstRowPoint + "\nwait 2500\ntap " + kViewerMenuPoint +
                               "\nwait 300\ntap " + kViewerMenuEditPoint + "\nwait 2500\ntap " + kFunctionBarPoint +
                               "\nwait 500\ntext hello\nwait 800\nshot " + shot + "0.png\ntap " + kInlineCellPoint +
                               "\nwait 500\ntext world\nwait 800\nshot " + shot + "1.png\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    // The function bar's caret stands against its text: the cell field shows what it holds.
    ExpectLabels(shot + "0.png", {{kTitle, Ink::kLight, "book.xlsx"}, {kInlineCellBand, Ink::kAsIs, "hello"}});
    ExpectLabels(shot + "1.png",
                 {{kFunctionBarText, Ink::kAsIs, "helloworld"}, {kInlineCellBand, Ink::kAsIs, "helloworld"}});
}

// The function bar's "done", which enters what the bar holds into the active cell.
constexpr const char* kFunctionBarDonePoint = "444 112";

// A value typed into the sheet editor's function bar and entered with "done" into the active
// cell A1, the workbook saved from the toolbar; opened again, the bar shows the value, which
// backspaces take away for a formula entered in its place and saved again. openpyxl reads the
// number, then the formula, beside the cell the workbook had.
TEST_F(ApplicationRoad, WhatIsTypedInTheFunctionBarIsEnteredAndSavedAsXlsx)
{
    const fs::path local = Local();
    const fs::path book = local / "book.xlsx";
    const fs::path first = local / "first.xlsx";
    RunPython("import sys, openpyxl\nb = openpyxl.Workbook()\nb.active['B2'] = 7\nb.save(sys.argv[1])\n",
              {book.string()});
    const std::string editing = std::string("wait 300\ntap ") + kFirstRowPoint + "\nwait 2500\ntap " +
                                kViewerMenuPoint + "\nwait 300\ntap " + kViewerMenuEditPoint + "\nwait 2500\ntap " +
                                kFunctionBarPoint + "\nwait 500\n";
    const std::string entered = std::string("\nwait 500\ntap ") + kFunctionBarDonePoint + "\nwait 1000\ntap " +
                                kSaveButtonPoint + "\nwait 800\ntap " + kSaveItemPoint + "\nwait 4000\n";
    auto run = RunScript(device, modules, editing + "text 41.5" + entered);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    fs::copy_file(book, first);
    std::string erase;
    for (int k = 0; k < 4; ++k) {
        erase += "key BACKSPACE\nwait 100\n";
    }
    run = RunScript(device, modules, editing + erase + "text =B2*6" + entered);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(
        RunPython("import sys, warnings, openpyxl\n"
                  "warnings.simplefilter('ignore')\n"
                  "for path in sys.argv[1:]:\n"
                  "    s = openpyxl.load_workbook(path).active\n"
                  "    print([(c.coordinate, c.value) for row in s.iter_rows() for c in row if c.value is not None])\n",
                  {first.string(), book.string()}),
        "[('A1', 41.5), ('B2', 7)]\n[('A1', '=B2*6'), ('B2', 7)]\n");
}

// The word editor's "font" button; in the font form its size, position and colour rows, the
// bold and italic toggles and "ok"; in the choosers 14 pt, superscript and the table's red.
constexpr const char* kFontButtonPoint = "236 70";
constexpr const char* kFontSizeRowPoint = "240 136";
constexpr const char* kFontPositionRowPoint = "240 192";
constexpr const char* kFontColourRowPoint = "240 248";
constexpr const char* kBoldTogglePoint = "42 368";
constexpr const char* kItalicTogglePoint = "106 368";
constexpr const char* kFontOkPoint = "112 772";
constexpr const char* kFourteenPointsPoint = "240 325";
constexpr const char* kSuperscriptPoint = "240 312";
constexpr const char* kRedCellPoint = "240 192";

// The runs of the DOCX at `path` as python3-docx reads them, each attribute the run's own or
// else its character style's: text, bold, italic, size in points, superscript and colour.
std::string DocxRuns(const fs::path& path)
{
    return RunPython(
        "import sys, docx\n"
        "def of(run, name):\n"
        "    value = getattr(run.font, name)\n"
        "    return value if value is not None or run.style is None else getattr(run.style.font, name)\n"
        "def colour(run):\n"
        "    for font in (run.font, run.style.font if run.style is not None else None):\n"
        "        if font is not None and font.color.type is not None:\n"
        "            return str(font.color.rgb)\n"
        "for p in docx.Document(sys.argv[1]).paragraphs:\n"
        "    for r in p.runs:\n"
        "        size = of(r, 'size')\n"
        "        print(repr(r.text), bool(of(r, 'bold')), bool(of(r, 'italic')), size.pt if size else None,\n"
        "              bool(of(r, 'superscript')), colour(r))\n",
        {path.string()});
}

// "brown" double-tapped in a new document, the font form opened by the toolbar's button: the
// size chooser's 14 pt, bold, italic, superscript and the colour table's red chosen by taps;
// "ok" sends them, and the document saved through the toolbar is a DOCX whose run of "brown"
// python3-docx reads in that format, the words around it as they were typed.
TEST_F(ApplicationRoad, TheFontFormsChoicesByTapsLandInTheSavedRunOfTheSelection)
{
    const fs::path local = Local();
    const std::string script =
        std::string("wait 300\ntap ") + kMenuButtonPoint + "\nwait 300\ntap " + kNewFileEntryPoint +
        "\nwait 300\ntap " + kNewDocx2007Point + "\nwait 1500\ntap " + kEditorPagePoint +
        "\nwait 500\ntext Quick brown fox\nwait 1000\ndoubletap 100 123\n" + "wait 1000\ntap " + kFontButtonPoint +
        "\nwait 800\ntap " + kFontSizeRowPoint + "\nwait 500\ntap " + kFourteenPointsPoint + "\nwait 500\ntap " +
        kBoldTogglePoint + "\ntap " + kItalicTogglePoint + "\ntap " + kFontPositionRowPoint + "\nwait 500\ntap " +
        kSuperscriptPoint + "\nwait 500\ntap " + kFontColourRowPoint + "\nwait 500\ntap " + kRedCellPoint +
        "\nwait 500\ntap " + kFontOkPoint + "\nwait 1500\ntap " + kSaveButtonPoint + "\nwait 800\ntap " +
        kSaveItemPoint + "\nwait 3000\ntap " + kSaveAsOkPoint + "\nwait 4000\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(DocxRuns(local / "Untitled.docx"),
              "'Quick ' False False 10.0 False None\n"
              "'brown' True True 14.0 True FF0000\n"
              "' fox' False False 10.0 False None\n");
}

namespace {

// The script from the file manager to a new document's editor, the page tapped and `typed`
// (the lines of a script step) in it.
std::string NewDocumentTyped(const std::string& typed)
{
    return std::string("wait 300\ntap ") + kMenuButtonPoint + "\nwait 300\ntap " + kNewFileEntryPoint +
           "\nwait 300\ntap " + kNewDocx2007Point + "\nwait 1500\ntap " + kEditorPagePoint + "\nwait 500\ntext " +
           typed + "\nwait 1000\n";
}

// The saving steps once the toolbar shows its start: its save item, then the save-as form's
// "OK" on the name it offers.
std::string SavedAsOffered()
{
    return std::string("tap ") + kSaveButtonPoint + "\nwait 800\ntap " + kSaveItemPoint + "\nwait 3000\ntap " +
           kSaveAsOkPoint + "\nwait 4000\n";
}

}  // namespace

// The word editor's "paragraph", "insert" and "bullet_number" buttons; the paragraph form's
// "alignment_center", right indent and space-before fields; the bullet tab's first style; the
// insert sub-toolbar's bookmark item and the bookmarks form's "bookmark_add" and way back; the
// forms' "ok".
constexpr const char* kParagraphButtonPoint = "299 70";
constexpr const char* kWordInsertButtonPoint = "364 70";
constexpr const char* kBulletButtonPoint = "428 70";
constexpr const char* kCentreAlignmentPoint = "182 110";
constexpr const char* kRightIndentFieldPoint = "370 220";
constexpr const char* kSpaceBeforeFieldPoint = "370 376";
constexpr const char* kFirstBulletStylePoint = "240 170";
constexpr const char* kBookmarkItemPoint = "323 121";
constexpr const char* kBookmarkAddPoint = "432 76";
constexpr const char* kFormBackPoint = "36 24";
constexpr const char* kFormOkPoint = "112 772";

// Two paragraphs typed, the caret in the second: the paragraph form centres it and takes a
// right indent of 12 points and 6 points before it typed on the keypad, the bullet form gives
// it the first bullet style, and the bookmarks form adds the name it proposes at the caret,
// each by taps; the document saved through the toolbar is a DOCX in which python3-docx reads
// the second paragraph centred and indented, with its space before and a bullet of its
// numbering part, and the bookmark by that name, the first paragraph as it was.
TEST_F(ApplicationRoad, TheEditDialogsChoicesByTapsLandInTheSavedDocument)
{
    const fs::path local = Local();
    const std::string script =
        NewDocumentTyped("Quick brown fox\nkey ENTER\ntext jumps over") + "tap " + kParagraphButtonPoint +
        "\nwait 800\ntap " + kCentreAlignmentPoint + "\nwait 300\ntap " + kRightIndentFieldPoint +
        "\nwait 500\ntext 12\nwait 300\ntap " + kSpaceBeforeFieldPoint + "\nwait 500\ntext 6\nwait 300\ntap " +
        kKeypadHideKey + "\nwait 500\ntap " + kFormOkPoint + "\nwait 800\ntap " + kBulletButtonPoint +
        "\nwait 800\ntap " + kFirstBulletStylePoint + "\nwait 300\ntap " + kFormOkPoint + "\nwait 800\ntap " +
        kWordInsertButtonPoint + "\nwait 800\ntap " + kBookmarkItemPoint + "\nwait 800\ntap " + kBookmarkAddPoint +
        "\nwait 800\ntap " + kFormBackPoint + "\nwait 800\n" + SavedAsOffered();
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(
        RunPython("import sys, docx\n"
                  "from docx.oxml.ns import qn\n"
                  "d = docx.Document(sys.argv[1])\n"
                  "def one(parent, tag, key, value):\n"
                  "    return [x for x in parent.iter(qn(tag)) if x.get(qn(key)) == str(value)][0]\n"
                  "def bullet(p):\n"
                  "    n = p._p.pPr.numPr if p._p.pPr is not None else None\n"
                  "    if n is None:\n"
                  "        return None\n"
                  "    part = d.part.numbering_part.element\n"
                  "    num = one(part, 'w:num', 'w:numId', n.numId.val)\n"
                  "    a = one(part, 'w:abstractNum', 'w:abstractNumId',\n"
                  "            num.find(qn('w:abstractNumId')).get(qn('w:val')))\n"
                  "    level = one(a, 'w:lvl', 'w:ilvl', n.ilvl.val if n.ilvl is not None else 0)\n"
                  "    return level.find(qn('w:numFmt')).get(qn('w:val'))\n"
                  "def points(length):\n"
                  "    return None if length is None else length.pt\n"
                  "for p in d.paragraphs:\n"
                  "    f = p.paragraph_format\n"
                  "    print(repr(p.text), p.alignment, points(f.right_indent), points(f.space_before), bullet(p))\n"
                  "print([b.get(qn('w:name')) for b in d.element.body.iter(qn('w:bookmarkStart'))])\n",
                  {(local / "Untitled.docx").string()}),
        "'Quick brown fox' None None 0.0 None\n'jumps over' CENTER (1) 12.0 6.0 bullet\n['Lesezeichen [1]']\n");
}

// The insert sub-toolbar's table item, the toolbar's "fill_border" once the strip is dragged
// to its end, and in the form its fill, border style and border colour rows and its top
// border; the colour table's blue; the style list's bold.
constexpr const char* kTableItemPoint = "396 121";
constexpr const char* kFillBorderButtonPoint = "371 70";
constexpr const char* kFillColourRowPoint = "240 80";
constexpr const char* kBorderStyleRowPoint = "240 136";
constexpr const char* kBorderColourRowPoint = "240 192";
constexpr const char* kTopBorderPoint = "240 254";
constexpr const char* kBlueCellPoint = "156 412";
constexpr const char* kBoldStylePoint = "240 410";

// A 2 x 2 table inserted by the insert-table form, the caret in its first cell: the fill and
// borders form, opened by taps, takes red as the fill, bold and blue as the current line, and
// its top border pressed twice (its normal line off, then the current line on); the DOCX
// saved through the toolbar holds, as python3-docx reads the first cell, the red shading and a
// bold blue top border, the other borders as the table made them.
TEST_F(ApplicationRoad, TheFillAndBordersFormsChoicesByTapsLandInTheSavedCell)
{
    const fs::path local = Local();
    const std::string script =
        NewDocumentTyped("Quick") + "tap " + kWordInsertButtonPoint + "\nwait 800\ntap " + kTableItemPoint +
        "\nwait 800\ntap " + kFormOkPoint + "\nwait 1500\ntap " + kKeypadHideKey +
        "\nwait 500\ndrag 400 70 100 70 6\nwait 800\ntap " + kFillBorderButtonPoint + "\nwait 800\ntap " +
        kFillColourRowPoint + "\nwait 800\ntap " + kRedCellPoint + "\nwait 800\ntap " + kBorderStyleRowPoint +
        "\nwait 800\ntap " + kBoldStylePoint + "\nwait 800\ntap " + kBorderColourRowPoint + "\nwait 800\ntap " +
        kBlueCellPoint + "\nwait 800\ntap " + kTopBorderPoint + "\nwait 500\ntap " + kTopBorderPoint +
        "\nwait 500\ntap " + kFormOkPoint + "\nwait 1500\ndrag 100 70 400 70 6\nwait 800\n" + SavedAsOffered();
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(
        RunPython("import sys, docx\n"
                  "from docx.oxml.ns import qn\n"
                  "cell = docx.Document(sys.argv[1]).tables[0].cell(0, 0)._tc.tcPr\n"
                  "print('fill', cell.find(qn('w:shd')).get(qn('w:fill')).upper())\n"
                  "for side in ('top', 'left', 'bottom', 'right'):\n"
                  "    b = cell.find(qn('w:tcBorders')).find(qn('w:' + side))\n"
                  "    print(side, b.get(qn('w:val')), b.get(qn('w:sz')), b.get(qn('w:color')).upper())\n",
                  {(local / "Untitled.docx").string()}),
        "fill FF0000\ntop single 24 0000FF\nleft single 2 000000\nbottom single 2 000000\nright single 2 000000\n");
}

// The insert sub-toolbar's shape item, the insert-shape form's rectangle, a drag on the page
// that draws it, and in the shape form its fill, line and line colour rows.
constexpr const char* kShapeItemPoint = "179 121";
constexpr const char* kRectangleShapePoint = "418 96";
constexpr const char* kShapeFillRowPoint = "240 80";
constexpr const char* kShapeLineRowPoint = "240 136";
constexpr const char* kShapeLineColourRowPoint = "240 192";

// The script from a new document to its save: the insert-shape form's shape at `shapePoint`
// drawn by a drag on the page, the shape form opened by the toolbar's "fill_border", `taps` in
// it and its "ok".
std::string ShapeDrawnAndFormTapped(const char* shapePoint, std::initializer_list<const char*> taps)
{
    std::string script = NewDocumentTyped("Quick") + "tap " + kKeypadHideKey + "\nwait 500\ntap " +
                         kWordInsertButtonPoint + "\nwait 800\ntap " + kShapeItemPoint + "\nwait 800\ntap " +
                         shapePoint +
                         "\nwait 800\ndrag 100 250 300 400 8\nwait 1000\ndrag 400 70 100 70 6\nwait 800\ntap " +
                         kFillBorderButtonPoint + "\nwait 800\n";
    for (const char* tap : taps) {
        script += std::string("tap ") + tap + "\nwait 800\n";
    }
    return script + "tap " + kFormOkPoint + "\nwait 1500\ndrag 100 70 400 70 6\nwait 800\n" + SavedAsOffered();
}

// The saved document's body as ElementTree reads it, for the program that follows.
constexpr const char* kSavedBody =
    "import sys, zipfile\n"
    "import xml.etree.ElementTree as ET\n"
    "body = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('word/document.xml'))\n";

// A rectangle chosen in the insert-shape form and drawn by a drag on the page: the shape
// form, opened by the toolbar's "fill_border", takes red as its fill, a bold line and blue as
// the line's colour by taps; in the DOCX saved through the toolbar, Python's zipfile and
// ElementTree read the rectangle's VML with that fill, line colour and the bold line's 5 pt.
TEST_F(ApplicationRoad, TheShapeFormsChoicesByTapsLandInTheSavedShape)
{
    const fs::path local = Local();
    const auto run = RunScript(
        device, modules,
        ShapeDrawnAndFormTapped(kRectangleShapePoint, {kShapeFillRowPoint, kRedCellPoint, kShapeLineRowPoint,
                                                       kBoldStylePoint, kShapeLineColourRowPoint, kBlueCellPoint}));
    ASSERT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(RunPython(std::string(kSavedBody) +
                            "for shape in body.iter('{urn:schemas-microsoft-com:vml}rect'):\n"
                            "    print(shape.get('fillcolor'), shape.get('strokecolor'), shape.get('strokeweight'))\n",
                        {(local / "Untitled.docx").string()}),
              "red blue 5pt\n");
}

// The way into the sheet editor from the file manager: the first row opened in the viewer,
// its menu's "edit".
std::string IntoTheSheetEditor()
{
    return std::string("wait 300\ntap ") + kFirstRowPoint + "\nwait 2500\ntap " + kViewerMenuPoint +
           "\nwait 300\ntap " + kViewerMenuEditPoint + "\nwait 2500\n";
}

// The sheet editor's toolbar "save" and its sub-toolbar's "save", then the time the book takes.
std::string SavedFromTheToolbar()
{
    return std::string("tap ") + kSaveButtonPoint + "\nwait 800\ntap " + kSaveItemPoint + "\nwait 4000\n";
}

// The quiet start of an openpyxl judge.
constexpr const char* kQuietOpenpyxl = "import sys, warnings, openpyxl\nwarnings.simplefilter('ignore')\n";

// The book that the Python program `maker` writes at `book` (its sys.argv[1]), opened in the
// sheet editor, edited by `taps` and saved from the toolbar: what the Python program `judge`
// prints of the saved book (nothing when the app failed).
std::string EditedBookAsJudged(const kwdhost::TestFolder& device, const kwdhost::TestFolder& modules,
                               const fs::path& book, const std::string& maker, const std::string& taps,
                               const std::string& judge)
{
    RunPython(maker, {book.string()});
    const auto run = RunScript(device, modules, IntoTheSheetEditor() + taps + SavedFromTheToolbar());
    EXPECT_EQ(run.exit_code, 0) << run.out;
    return run.exit_code == 0 ? RunPython(judge, {book.string()}) : std::string();
}

// The sheet editor's cells below its function bar, on the 480 by 800 screen.
constexpr const char* kSheetEditorCells = "40, 165, 480, 300";

// An openpyxl book opened from the file manager and switched to editing: the editor's screen
// shows the sheet as the frame's view paints it, the cells' texts (tesseract) and the sheet's
// grid, whole lines of the grid's grey across and down the empty cells below the table (by
// Pillow). The editor's screen once stayed white: entering it drew nothing until an edit.
TEST_F(ApplicationRoad, TheSheetEditorShowsTheSheetsCellsAndGrid)
{
    RunPython(
        "import sys, openpyxl\nb = openpyxl.Workbook()\ns = b.active\n"
        "s['A1'], s['B1'], s['A2'], s['B2'] = 'Alpha', 'Bravo', 'Charlie', 12345\nb.save(sys.argv[1])\n",
        {(Local() / "book.xlsx").string()});
    const std::string shot = device.Path() + "/editor.png";
    const auto run = RunScript(device, modules, IntoTheSheetEditor() + "shot " + shot + "\n");
    ASSERT_EQ(run.exit_code, 0) << run.out;
    ExpectLabels(shot, {{kSheetEditorCells, Ink::kDark, "Alpha"},
                        {kSheetEditorCells, Ink::kDark, "Bravo"},
                        {kSheetEditorCells, Ink::kDark, "Charlie"},
                        {kSheetEditorCells, Ink::kDark, "12345"}});
    EXPECT_EQ(RunPython("import sys\nfrom PIL import Image\n"
                        "im = Image.open(sys.argv[1]).convert('RGB')\n"
                        "def grey(p):\n    return max(p) - min(p) <= 8 and 150 <= p[0] <= 225\n"
                        "box = (48, 260, 470, 790)\n"
                        "across = [y for y in range(box[1], box[3])\n"
                        "          if sum(grey(im.getpixel((x, y))) for x in range(box[0], box[2])) > 0.9 * (box[2] - "
                        "box[0])]\n"
                        "down = [x for x in range(box[0], box[2])\n"
                        "        if sum(grey(im.getpixel((x, y))) for y in range(box[1], box[3])) > 0.9 * (box[3] - "
                        "box[1])]\n"
                        "print(len(across) >= 8, len(down) >= 2)\n",
                        {shot}),
              "True True\n");
}

// The sheet editor's menu and its items "sheetlist" and "sort"; a drag over A1 to B6.
constexpr const char* kSheetMenuPoint = "448 24";
constexpr const char* kSheetListItemPoint = "300 192";
constexpr const char* kSortItemPoint = "300 272";
constexpr const char* kSelectA1ToB6 = "drag 60 170 160 280 10";

// The sheet list's rows (57 pixels apart from 48 down): a point on a row's name, its lock and
// its drag handle; the context menu's "rename" and "delete" 20 and 60 pixels below the row's
// top; the rename popup's field and "ok"; the delete question's "ok"; the form's "back".
std::string SheetRowPoint(int row, int x) { return std::to_string(x) + " " + std::to_string(76 + 57 * row); }
std::string ContextItemPoint(int row, int below) { return "90 " + std::to_string(48 + 57 * row + below); }
constexpr int kRowName = 200, kRowLock = 388, kRowHandle = 450;
constexpr int kRenameBelow = 20, kDeleteBelow = 60;
constexpr const char* kRenameFieldEndPoint = "400 310";
constexpr const char* kRenameOkPoint = "132 390";
constexpr const char* kDeleteOkPoint = "122 408";

// An openpyxl book of four sheets, each with its number in A1; in the sheet list the first is
// renamed "Plan" (its five letters backspaced first), dragged to the third place and kept
// protected there as the sheet shown, the last deleted after the question, the (new) first
// protected, which shows it first; saved, openpyxl reads the sheets in that order with their
// protection and their cells.
TEST_F(ApplicationRoad, TheSheetListRenamesMovesDeletesAndProtectsSheetsOfTheSavedXlsx)
{
    std::string taps = std::string("tap ") + kSheetMenuPoint + "\nwait 500\ntap " + kSheetListItemPoint +
                       "\nwait 800\nhold " + SheetRowPoint(0, kRowName) + " 1200\nwait 500\ntap " +
                       ContextItemPoint(0, kRenameBelow) + "\nwait 500\ntap " + kRenameFieldEndPoint + "\nwait 300\n";
    for (int k = 0; k < 5; ++k) {
        taps += "key BACKSPACE\n";
    }
    taps += std::string("text Plan\nwait 300\ntap ") + kRenameOkPoint + "\nwait 800\ndrag " +
            SheetRowPoint(0, kRowHandle) + " " + SheetRowPoint(2, kRowHandle) + " 20\nwait 800\nhold " +
            SheetRowPoint(3, kRowName) + " 1200\nwait 500\ntap " + ContextItemPoint(3, kDeleteBelow) +
            "\nwait 500\ntap " + kDeleteOkPoint + "\nwait 800\ntap " + SheetRowPoint(2, kRowLock) + "\nwait 500\ntap " +
            SheetRowPoint(0, kRowLock) + "\nwait 1500\ntap " + kFormBackPoint + "\nwait 800\n";
    EXPECT_EQ(EditedBookAsJudged(device, modules, Local() / "book.xlsx",
                                 "import sys, openpyxl\nb = openpyxl.Workbook()\nb.active.title = 'North'\n"
                                 "b.active['A1'] = 1\nfor n, name in enumerate(['South', 'East', 'West'], 2):\n"
                                 "    b.create_sheet(name)['A1'] = n\nb.save(sys.argv[1])\n",
                                 taps,
                                 std::string(kQuietOpenpyxl) +
                                     "b = openpyxl.load_workbook(sys.argv[1])\n"
                                     "print([(s.title, s.protection.sheet, s['A1'].value) for s in b.worksheets])\n"),
              "[('South', True, 2), ('East', False, 3), ('Plan', True, 1)]\n");
}

// The sheet editor's menu "find and replace"; the docked find bar's "option", its popup's
// "replace" (the third toggle); the find-and-replace bar's keyword, replacement and "replace
// all"; the answer's "ok" and the bar's "back".
constexpr const char* kFindReplaceItemPoint = "300 152";
constexpr const char* kFindOptionPoint = "448 72";
constexpr const char* kReplaceTogglePoint = "338 194";
constexpr const char* kKeywordPoint = "150 72";
constexpr const char* kReplacementPoint = "150 120";
constexpr const char* kReplaceAllPoint = "418 120";
constexpr const char* kReplacedOkPoint = "239 399";
constexpr const char* kFindBarBackPoint = "36 24";
// The answer's line of text; the cells under the find-and-replace bar, above the keypad.
constexpr const char* kReplacedText = "28, 314, 200, 346";
constexpr const char* kCellsUnderTheBar = "40, 180, 480, 428";

// "pear" in 49 cells: the find bar of the menu's "find and replace", switched by its options to
// finding and replacing (offered on a sheet not protected), replaces all by "plum" and tells
// 49 replaced; openpyxl reads 49 plums in the saved book, no pear, and the other cell as it was.
// The sheet shows under the docked bar, pears before and plums only after: the sheet once
// stayed white under the bar, and after replacing showed the cells as the first steps left them.
TEST_F(ApplicationRoad, ReplaceAllFromTheFindBarReplacesEveryCellOfTheSavedXlsx)
{
    const std::string before = device.Path() + "/before.png";
    const std::string told = device.Path() + "/replaced.png";
    const std::string after = device.Path() + "/after.png";
    const std::string taps = std::string("tap ") + kSheetMenuPoint + "\nwait 500\ntap " + kFindReplaceItemPoint +
                             "\nwait 800\ntap " + kFindOptionPoint + "\nwait 500\ntap " + kReplaceTogglePoint +
                             "\nwait 800\ntap " + kKeywordPoint + "\nwait 300\ntext pear\nwait 300\ntap " +
                             kReplacementPoint + "\nwait 300\ntext plum\nwait 300\nshot " + before + "\ntap " +
                             kReplaceAllPoint + "\nwait 3000\nshot " + told + "\ntap " + kReplacedOkPoint +
                             "\nwait 500\nshot " + after + "\ntap " + kFindBarBackPoint + "\nwait 800\n";
    EXPECT_EQ(EditedBookAsJudged(device, modules, Local() / "book.xlsx",
                                 "import sys, openpyxl\nb = openpyxl.Workbook()\n"
                                 "for r in range(1, 8):\n    for c in range(1, 8):\n"
                                 "        b.active.cell(r, c, 'pear')\nb.active['H1'] = 'apple'\nb.save(sys.argv[1])\n",
                                 taps,
                                 std::string(kQuietOpenpyxl) +
                                     "s = openpyxl.load_workbook(sys.argv[1]).active\n"
                                     "values = [c.value for row in s.iter_rows() for c in row if c.value]\n"
                                     "print(values.count('plum'), values.count('pear'), values.count('apple'))\n"),
              "49 0 1\n");
    const std::vector<std::string> reads = ReadScreens({{before, kCellsUnderTheBar, Ink::kDark},
                                                        {told, kReplacedText, Ink::kAsIs},
                                                        {after, kCellsUnderTheBar, Ink::kDark}});
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_NE(reads[0].find("pear"), std::string::npos) << reads[0];
    // The device speaks German.
    EXPECT_NE(reads[1].find("49 ersetzt"), std::string::npos) << reads[1];
    EXPECT_NE(reads[2].find("plum"), std::string::npos) << reads[2];
    EXPECT_EQ(reads[2].find("pear"), std::string::npos) << reads[2];
}

// The sort form's secondary key and order: the key picker's third item (column B) and the
// order picker's "descending"; the primary key stays column A ascending.
constexpr const char* kSortSecondaryPoint = "240 192";
constexpr const char* kSortSecondaryOrderPoint = "240 248";
constexpr const char* kSortKeyColumnBPoint = "240 290";
constexpr const char* kSortDescendingPoint = "240 361";
constexpr const char* kSheetFormOkPoint = "111 772";

// A1:B6 dragged over and sorted by column A ascending, then column B descending, through the
// sort form's pickers; openpyxl reads the saved rows in that order.
TEST_F(ApplicationRoad, ASortByTwoKeysOrdersTheRowsOfTheSavedXlsx)
{
    const std::string taps = std::string(kSelectA1ToB6) + "\nwait 800\ntap " + kSheetMenuPoint + "\nwait 500\ntap " +
                             kSortItemPoint + "\nwait 800\ntap " + kSortSecondaryPoint + "\nwait 500\ntap " +
                             kSortKeyColumnBPoint + "\nwait 500\ntap " + kSortSecondaryOrderPoint + "\nwait 500\ntap " +
                             kSortDescendingPoint + "\nwait 500\ntap " + kSheetFormOkPoint + "\nwait 1500\n";
    EXPECT_EQ(
        EditedBookAsJudged(device, modules, Local() / "book.xlsx",
                           "import sys, openpyxl\nb = openpyxl.Workbook()\n"
                           "for r, (a, v) in enumerate([(3, 10), (1, 20), (2, 30), (1, 40), (3, 50), (2, 60)], 1):\n"
                           "    b.active.cell(r, 1, a)\n    b.active.cell(r, 2, v)\nb.save(sys.argv[1])\n",
                           taps,
                           std::string(kQuietOpenpyxl) +
                               "s = openpyxl.load_workbook(sys.argv[1]).active\n"
                               "print([tuple(c.value for c in row) for row in s.iter_rows(max_col=2)])\n"),
        "[(1, 40), (1, 20), (2, 60), (2, 30), (3, 50), (3, 10)]\n");
}

// The toolbar's "numbers" and its sub-toolbar's "number"; in the number format its decimal
// places' row, the chooser's "2" and the thousands separator, and its "ok".
constexpr const char* kNumbersButtonPoint = "363 70";
constexpr const char* kNumberItemPoint = "107 121";
constexpr const char* kDecimalRowPoint = "240 272";
constexpr const char* kTwoPlacesPoint = "240 250";
constexpr const char* kSeparatorPoint = "240 328";
constexpr const char* kNumberOkPoint = "132 450";

// The active cell A1 given two decimal places and the thousands separator through the number
// format's controls; openpyxl reads the saved cell's number format, its neighbour's untouched.
TEST_F(ApplicationRoad, TheNumberFormatsPlacesAndSeparatorAreTheSavedCellsFormat)
{
    const std::string taps = std::string("tap ") + kNumbersButtonPoint + "\nwait 600\ntap " + kNumberItemPoint +
                             "\nwait 600\ntap " + kDecimalRowPoint + "\nwait 600\ntap " + kTwoPlacesPoint +
                             "\nwait 600\ntap " + kSeparatorPoint + "\nwait 300\ntap " + kNumberOkPoint +
                             "\nwait 1000\n";
    EXPECT_EQ(EditedBookAsJudged(device, modules, Local() / "book.xlsx",
                                 "import sys, openpyxl\nb = openpyxl.Workbook()\nb.active['A1'] = 1234.5\n"
                                 "b.active['B1'] = 7\nb.save(sys.argv[1])\n",
                                 taps,
                                 std::string(kQuietOpenpyxl) +
                                     "s = openpyxl.load_workbook(sys.argv[1]).active\n"
                                     "print(s['A1'].value, s['A1'].number_format.startswith('#,##0.00'),\n"
                                     "      s['B1'].number_format)\n"),
              "1234.5 True General\n");
}

// The toolbar's "insert" and its sub-toolbar's "chart"; in the chart form the bar type, "more",
// the title's field, the legend's drop-down and the legend popup's "top".
constexpr const char* kSheetInsertButtonPoint = "427 70";
constexpr const char* kChartItemPoint = "108 121";
constexpr const char* kBarTypePoint = "181 120";
constexpr const char* kChartMorePoint = "240 176";
constexpr const char* kChartTitleFieldPoint = "240 250";
constexpr const char* kLegendDropDownPoint = "240 472";
constexpr const char* kLegendOnTopPoint = "240 370";

// A bar chart of A1:B4 titled "Sales" with its legend on top, made through the chart form and
// saved into the binary book it came from (the XLSX writer keeps no charts yet); the saved
// book's chart records, read by python3-olefile, hold a bar chart, the title and a legend at
// the top (the judge reads LibreOffice's XLS of such an openpyxl chart so). The frame has no
// window here: the chart is drawn out at the size the editor's screen gave it (once its view
// had none, the new chart was deleted as released where pressed and then placed).
TEST_F(ApplicationRoad, ABarChartWithItsLegendOnTopIsInTheSavedBook)
{
    const std::string taps = std::string(kSelectA1ToB6) + "\nwait 800\ntap " + kSheetInsertButtonPoint +
                             "\nwait 600\ntap " + kChartItemPoint + "\nwait 800\ntap " + kBarTypePoint +
                             "\nwait 300\ntap " + kChartMorePoint + "\nwait 500\ntap " + kChartTitleFieldPoint +
                             "\nwait 300\ntext Sales\nwait 300\nkey BACK\nwait 500\ntap " + kLegendDropDownPoint +
                             "\nwait 600\ntap " + kLegendOnTopPoint + "\nwait 600\ntap " + kSheetFormOkPoint +
                             "\nwait 1500\n";
    // The workbook stream's records: BAR (0x1017) with its transposed flag, the legend
    // (0x1015) with its position byte (2 top), and the title's text (SERIESTEXT, 0x100D).
    EXPECT_EQ(
        EditedBookAsJudged(
            device, modules, Local() / "book.xls",
            "import sys, xlwt\nb = xlwt.Workbook()\ns = b.add_sheet('Data')\n"
            "for r, (q, v) in enumerate([('Q1', 10), ('Q2', 20), ('Q3', 30), ('Q4', 40)]):\n"
            "    s.write(r, 0, q)\n    s.write(r, 1, v)\nb.save(sys.argv[1])\n",
            taps,
            "import struct, sys, olefile\n"
            "data = olefile.OleFileIO(sys.argv[1]).openstream('Workbook').read()\n"
            "at, bars, legends, texts = 0, [], [], []\n"
            "while at + 4 <= len(data):\n"
            "    kind, size = struct.unpack_from('<HH', data, at)\n"
            "    body = data[at + 4:at + 4 + size]\n"
            "    if kind == 0x1017:\n        bars.append(struct.unpack_from('<H', body, 4)[0] & 1)\n"
            "    elif kind == 0x1015:\n        legends.append(body[16])\n"
            "    elif kind == 0x100D:\n"
            "        n, wide = body[2], body[3] & 1\n"
            "        texts.append(body[4:4 + 2 * n].decode('utf-16-le') if wide else body[4:4 + n].decode('latin-1'))\n"
            "    at += 4 + size\n"
            "print(bars, legends, 'Sales' in texts)\n"),
        "[1] [2] True\n");
}

// The sheet viewer's menu "find" item (the third, after "edit" and "zoom"), and the find
// frame's teal, RGB(0, 150, 150), as the 16-bit screen keeps it.
constexpr const char* kSheetMenuFind = "352 152";

// Where the screen `png` shows the find frame's teal: "LEFT TOP RIGHT BOTTOM", or "none".
std::string FindFrameBox(const std::string& png)
{
    return RunPython(
        "import sys\nimport numpy as np\nfrom PIL import Image\n"
        "a = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(int)\n"
        "teal = (abs(a[..., 0]) < 12) & (abs(a[..., 1] - 150) < 8) & (abs(a[..., 2] - 150) < 8)\n"
        "ys, xs = np.nonzero(teal)\n"
        "print('%d %d %d %d' % (xs.min(), ys.min(), xs.max(), ys.max()) if len(xs) else 'none')\n",
        {png});
}

// An openpyxl book of three sheets (tests/sheet_judge.py of the painter: fills and border
// styles, spreading, wrapped, centred, right and justified texts, merged ranges, a sheet
// without grid lines) opens in the viewer from the file manager; each sheet, turned to by a
// flick, shows at 100 % the cell boxes and texts of LibreOffice's PDF of the book drawn at the
// same scale; the second, moved sideways by a finger, shows LibreOffice's columns from one
// further in, every one drawn, texts coming in from columns left of the screen. Fingers spread twice as far zoom it to
// 200 %, and the viewer's find, from the last sheet, wraps round to the first to frame its hit in teal.
TEST_F(ApplicationRoad, AWorkbookShowsEachSheetAsLibreOfficeAndScrollsZoomsAndFindsAcrossThem)
{
    const fs::path local = Local();
    const std::string judge = std::string(PAINTER_JUDGE);
    RunJudge(judge, {"road", local.string()});
    const std::string shot = device.Path() + "/sheet";
    const auto shotAt = [&](int n) { return shot + std::to_string(n) + ".png"; };
    const std::string flick = "flick 250 600 230 300 12\nwait 4000\n";
    const std::string toLeft = "flick 400 400 100 380 12\nwait 4000\n";
    const std::string back = "flick 100 400 400 380 12\nwait 4000\n";
    const std::string script =
        std::string("wait 300\ntap ") + kFirstRowPoint + "\nwait 4000\nshot " + shotAt(0) + "\n" + flick + "shot " +
        shotAt(1) + "\n" + toLeft + "shot " + shotAt(4) + "\n" + back + flick + "shot " + shotAt(2) +
        "\npinch 240 300 240 400 240 500 8\nwait 3000\ntap " + kViewerMenu + "\nwait 500\ntap " + kSheetMenuFind +
        "\nwait 500\ntext dotted\nwait 300\ntap " + kFindNext + "\nwait 3000\nshot " + shotAt(3) + "\n";
    const auto run = RunScript(device, modules, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    const std::string judged = RunJudge(judge, {"screen", local.string(), "--render", VANTOR_RENDER, shotAt(0),
                                                shotAt(1), shotAt(4) + "@1", shotAt(2)});
    // First the columns of a book whose digit is no whole number of pixels, as the XLSX reader
    // counts them, against LibreOffice's in the same start.
    EXPECT_EQ(judged, "digits ok\nok 0\nok 1\nok 1 scrolled\nok 2\n");
    // "dotted" lies in the first sheet's D8: the find puts its column at the screen's left
    // edge, so the frame is as wide as the column at twice 100 % (166 pixels there, as the
    // judge's LibreOffice page has it) and as high as the row (15 points, 42 pixels), the
    // frame's pixel on either side.
    int left = -1, top = -1, right = -1, bottom = -1;
    std::istringstream(FindFrameBox(shotAt(3))) >> left >> top >> right >> bottom;
    EXPECT_EQ(left, 0);
    EXPECT_NEAR(right - left + 1, 2 * 166 + 2, 3) << "the hit's column whole, from the screen's left edge";
    EXPECT_NEAR(bottom - top + 1, 2 * 42 + 2, 3) << "zoomed to 200 % by the fingers";
}

// The insert-shape form's line; in the line's shape form its start and end arrow rows, and in
// their popups the first head after none.
constexpr const char* kLineShapePoint = "64 96";
constexpr const char* kStartArrowRowPoint = "240 248";
constexpr const char* kEndArrowRowPoint = "240 304";
constexpr const char* kFirstHeadPoint = "240 321";

// A line drawn from the insert-shape form takes a head at each end from the shape form's
// arrow popups; in the saved DOCX the line's VML stroke has both heads at the medium size the
// form asks for, as the size-5 arrows of the engine are written.
TEST_F(ApplicationRoad, TheShapeFormsArrowsByTapsLandInTheSavedLineAtTheirSize)
{
    const fs::path local = Local();
    const auto run = RunScript(device, modules,
                               ShapeDrawnAndFormTapped(kLineShapePoint, {kStartArrowRowPoint, kFirstHeadPoint,
                                                                         kEndArrowRowPoint, kFirstHeadPoint}));
    ASSERT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(
        RunPython(std::string(kSavedBody) +
                      "v = '{urn:schemas-microsoft-com:vml}'\n"
                      "for shape in body.iter():\n"
                      "    stroke = shape.find(v + 'stroke')\n"
                      "    heads = sorted((k, v) for k, v in stroke.attrib.items() if 'arrow' in k) if stroke is not "
                      "None else []\n"
                      "    if heads:\n"
                      "        print(shape.tag[len(v):], heads)\n",
                  {(local / "Untitled.docx").string()}),
        "shape [('endarrow', 'block'), ('endarrowlength', 'medium'), ('endarrowwidth', 'medium'), "
        "('startarrow', 'block'), ('startarrowlength', 'medium'), ('startarrowwidth', 'medium')]\n");
}
