"""A DOCX of tables of numbered words whose pages once lost their end: a table cut over
pages 1-2, two small ones, then one whose last column is merged down six rows, its text
running over page 2's end. Laid out again as its pages were drawn, the cut kept a line of
the merged cell by its ink alone, its paragraph's spacing below pushed the piece past the
page's foot, and the table went on to page 3 whole: its end on a page 4 that the page
count, taken before, never showed. Cut down from a generated list-and-table document, its
words as they were (their widths place the break)."""
import docx
from docx.oxml import parse_xml
from docx.shared import Pt

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'

# Each table: its style, its grid, its rows; a cell is its paragraphs' texts ("*" a bullet,
# "" a cell without a paragraph), ("span", n) across n columns, ("restart", texts...) and
# ("continue",) merged down.
MERGED_CUT_TABLES = (
    (None, [2880] * 3, [
        ["", "", "Plan1356 item1357 total1358 team1359 value1360 result1361 region1362 cost1363 cost1364 review1365 "
                 "margin1366 review1367 plan1368 summary1369."],
        ["", "", "Value1384 market1385 sales1386 summary1387 item1388 result1389 budget1390 sales1391 sales1392 "
                 "office1393 summary1394 region1395 plan1396 plan1397."],
        ["Budget1398 summary1399 total1400 growth1401 team1402 total1403 office1404 margin1405 team1406.", "", ""],
        ["", "Office1419 office1420 review1421 plan1422 total1423 policy1424 total1425 growth1426 cost1427 "
             "growth1428 figure1429.", ""],
        ["", "Review1439 report1440 cost1441 report1442 result1443 policy1444 summary1445 margin1446 quarter1447 "
             "region1448 report1449 office1450 quarter1451.", ""],
        [("Growth1457 sales1458 team1459 region1460 cost1461 summary1462 report1463 budget1464 office1465.",
          "*Region1480 market1481 total1482 sales1483 result1484 item1485 total1486 plan1487."), "", ""]]),
    ("TableGrid", [1008] * 2, [["", ""]] * 3),
    ("TableGrid", [1728] * 5, [[("span", 4), ""], [""] * 5]),
    (None, [1728] * 5, [
        ["", "", "", "", "Item2180 sales2181 item2182 total2183 figure2184 policy2185 cost2186 market2187 budget2188 "
                         "team2189 report2190."],
        ["", "Region2193 review2194.", "", "",
         ("restart", "Growth2279 team2280 office2281 plan2282 team2283 budget2284 region2285 plan2286 review2287.",
          "Figure2317 policy2318 cost2319 review2320.",
          "Value2394 item2395 margin2396 margin2397 budget2398 cost2399 region2400 quarter2401 budget2402 cost2403 "
          "policy2404 budget2405 team2406 budget2407.")],
        ["Figure2220 margin2221 budget2222 review2223 office2224 item2225 policy2226 account2227 region2228 "
         "account2229 total2230 review2231 policy2232.", "", "", "", ("continue",)]] + [["", "", "", "", ("continue",)]] * 4),
)


def merged_cut_tables_document(path):
    """The document at `path`: python-docx's, Normal in Calibri 12 pt."""
    d = docx.Document()
    d.styles["Normal"].font.name = "Calibri"
    d.styles["Normal"].font.size = Pt(12)
    body = d.element.body
    at = body.index(body.sectPr)

    def paragraph(text):
        style = '<w:pPr><w:pStyle w:val="ListBullet"/></w:pPr>' if text.startswith("*") else ""
        run = '<w:r><w:t>%s</w:t></w:r>' % text.lstrip("*") if text else ""
        return "<w:p>%s%s</w:p>" % (style, run)

    for style, grid, rows in MERGED_CUT_TABLES:
        xml = ['<w:tbl %s><w:tblPr>%s<w:tblW w:type="auto" w:w="0"/><w:tblLook w:val="04A0"/></w:tblPr><w:tblGrid>' % (
            W, '<w:tblStyle w:val="%s"/>' % style if style else "")]
        xml += ['<w:gridCol w:w="%d"/>' % w for w in grid] + ["</w:tblGrid>"]
        for row in rows:
            xml.append("<w:tr>")
            column = 0
            for cell in row:
                cell = cell if isinstance(cell, tuple) else (cell,)
                span = cell[1] if cell[0] == "span" else 1
                merge = {"restart": '<w:vMerge w:val="restart"/>', "continue": "<w:vMerge/>"}.get(cell[0], "")
                texts = cell[2:] if span > 1 else cell[1:] if merge else cell
                width = sum(grid[column:column + span])
                xml.append('<w:tc><w:tcPr><w:tcW w:type="dxa" w:w="%d"/>%s%s</w:tcPr>%s</w:tc>' % (
                    width, '<w:gridSpan w:val="%d"/>' % span if span > 1 else "", merge,
                    "".join(paragraph(t) for t in texts) if texts and texts != ("",) else ""))
                column += span
            xml.append("</w:tr>")
        xml.append("</w:tbl>")
        body.insert(at, parse_xml("".join(xml)))
        at += 1
    d.save(path)
