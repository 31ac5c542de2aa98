"""A DOCX of tables of numbered words whose pages once lost their end: a table cut over
pages 1-2, two small ones, then one whose last column is merged down six rows, its text
running over page 2's end. Laid out again as its pages were drawn, the cut kept a line of
the merged cell by its ink alone, its paragraph's spacing below pushed the piece past the
page's foot, and the table went on to page 3 whole: its end on a page 4 that the page
count, taken before, never showed. Cut down from a generated list-and-table document, its
words as they were (their widths place the break).

REJOINED_TABLES: two tables whose columns are merged down four to six rows, each cut over
pages, with bulleted paragraphs between (cut down from lists_and_tables.py's seed 4). Laid
out again, the second table's pieces are joined and cut anew; once the cut kept a part of a
row without a line, which passed the page's foot by its least height, so the table went on
whole to the last page, was cut there onto a page made for its continuation, and that page
stayed, empty, after the pieces found their pages again."""
import docx
from docx.oxml import parse_xml
from docx.shared import Pt, Twips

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


# Blocks in order: a text a paragraph ("*" a bullet, "" empty), a table as in MERGED_CUT_TABLES
# but "" a cell of one empty paragraph, as python-docx writes it. Normal in Cambria 10 pt,
# margins of an inch and a quarter.
REJOINED_TABLES = [('TableGrid', [2160, 2160, 2160, 2160],
  [[('', '*Item0073 value0074 growth0075 team0076 figure0077 cost0078 growth0079.'), '', '', ''],
   ['', ('', ''),
    'Quarter0124 sales0125 report0126 policy0127 summary0128 office0129 sales0130 figure0131 figure0132 '
    'report0133 value0134 report0135 sales0136 policy0137 account0138 quarter0139 margin0140 plan0141 plan0142 '
    'figure0143 office0144 total0145 account0146 quarter0147 region0148 result0149 figure0150 report0151 '
    'office0152 figure0153 sales0154 summary0155 total0156 policy0157 team0158 margin0159 quarter0160 review0161 '
    'budget0162 item0163 review0164 budget0165 budget0166 result0167 result0168 margin0169 report0170 growth0171 '
    'review0172 market0173 summary0174 team0175 report0176 cost0177 market0178 review0179 team0180 margin0181 '
    'office0182 growth0183 market0184 account0185 cost0186 plan0187 value0188 budget0189 summary0190 review0191 '
    'region0192 region0193.',
    ''],
   ['', '',
    'Value0236 office0237 account0238 cost0239 review0240 region0241 summary0242 review0243 region0244 cost0245 '
    'office0246 cost0247 account0248 policy0249 growth0250 report0251 figure0252 total0253 region0254 result0255 '
    'margin0256 sales0257 total0258 margin0259 plan0260 policy0261 plan0262 sales0263 growth0264 item0265 '
    'plan0266 report0267 total0268 market0269 value0270 value0271 margin0272 result0273 account0274 sales0275 '
    'figure0276 account0277 account0278 report0279 plan0280 review0281 region0282 summary0283 growth0284 '
    'region0285 cost0286 item0287 report0288 sales0289 cost0290 plan0291 budget0292 report0293 budget0294 '
    'market0295 plan0296 quarter0297 quarter0298 review0299 total0300 figure0301 total0302 item0303 report0304 '
    'plan0305.',
    ''],
   [('restart', '', '', '', '',
     '*Budget0510 account0511 account0512 region0513 office0514 policy0515 plan0516 quarter0517 account0518 '
     'account0519 summary0520 budget0521 team0522 summary0523 cost0524.'),
    ('', '*Growth0325 review0326 result0327 review0328.'), '', ''],
   [('continue',), '', ('restart', '', '', ''),
    'Quarter0340 region0341 account0342 cost0343 value0344 summary0345 region0346 report0347 policy0348 '
    'margin0349 growth0350 policy0351 report0352 sales0353 margin0354 result0355 value0356 quarter0357 cost0358 '
    'item0359 office0360 sales0361 team0362 policy0363 figure0364 account0365 growth0366 growth0367 report0368 '
    'review0369 cost0370 region0371 total0372 figure0373 sales0374 summary0375 item0376 figure0377 growth0378 '
    'item0379 plan0380 account0381 sales0382 summary0383 item0384 report0385 budget0386 figure0387 market0388 '
    'account0389 plan0390 cost0391 market0392 quarter0393 office0394 report0395 policy0396 region0397 budget0398 '
    'item0399 office0400 report0401 sales0402 summary0403 sales0404 figure0405 region0406 market0407 report0408 '
    'sales0409.'],
   [('continue',), '', ('continue',),
    ('',
     '*Report0410 plan0411 growth0412 office0413 figure0414 market0415 plan0416 item0417 policy0418 office0419 '
     'plan0420 review0421 plan0422 item0423 quarter0424 result0425 sales0426 account0427.')],
   [('continue',), '', ('continue',), ''], [('continue',), '', ('continue',), ''],
   [('continue',), '', ('continue',), '']]),
 '',
 '*Region0926 review0927 region0928 team0929 review0930 policy0931 report0932 figure0933 budget0934 sales0935 '
 'total0936 market0937 quarter0938 policy0939 cost0940.',
 '*Sales0941 summary0942 value0943 budget0944 report0945 market0946 result0947 figure0948 margin0949 market0950 '
 'item0951 quarter0952 market0953 account0954 sales0955 plan0956 account0957 review0958 growth0959 margin0960 '
 'result0961 policy0962 margin0963 summary0964.',
 ('TableGrid', [2160, 2160, 2160, 2160],
  [[('restart', '', '', ''), '', '',
    'Quarter1391 sales1392 policy1393 growth1394 item1395 budget1396 region1397 summary1398 cost1399 value1400 '
    'market1401 team1402 region1403 total1404 policy1405 sales1406 review1407 budget1408 report1409 growth1410 '
    'total1411 plan1412 sales1413 margin1414 item1415 result1416 result1417 growth1418 team1419 total1420 '
    'market1421 account1422 plan1423 margin1424 value1425 sales1426 value1427 plan1428 sales1429 budget1430 '
    'policy1431 growth1432 team1433 total1434 region1435 team1436 result1437 growth1438 figure1439 figure1440 '
    'result1441 figure1442 sales1443 team1444 market1445 item1446 policy1447 account1448 review1449 item1450 '
    'office1451 review1452 quarter1453 cost1454 margin1455 policy1456 review1457 total1458 result1459 team1460.'],
   [('continue',),
    ('restart', '', '',
     'Margin1522 total1523 sales1524 total1525 plan1526 item1527 team1528 value1529 plan1530 report1531 '
     'summary1532 result1533 region1534 cost1535 item1536 plan1537 summary1538 sales1539 cost1540 value1541 '
     'budget1542 sales1543 cost1544 market1545 policy1546 region1547 budget1548 total1549 sales1550 review1551 '
     'sales1552 market1553 growth1554 quarter1555 result1556 policy1557 item1558 report1559 report1560 total1561 '
     'policy1562 account1563 result1564 review1565 cost1566 figure1567 account1568 sales1569 review1570 '
     'budget1571 plan1572 office1573 quarter1574 budget1575 region1576 sales1577 policy1578 market1579 review1580 '
     'margin1581 account1582 review1583 account1584 quarter1585 budget1586 total1587 item1588 account1589 '
     'summary1590 item1591.'),
    '',
    'Budget1475 growth1476 growth1477 item1478 report1479 market1480 summary1481 budget1482 cost1483 total1484 '
    'sales1485 figure1486 margin1487 figure1488 region1489 result1490 item1491 office1492 region1493 quarter1494 '
    'region1495 report1496 sales1497 region1498 budget1499 figure1500 sales1501 summary1502 report1503 '
    'margin1504.'],
   [('continue',), ('continue',), '', ''], [('continue',), ('continue',), '', ''],
   [('continue',), ('continue',), '', ''], [('continue',), '', '', '']]),
 '']


def merged_cut_tables_document(path, blocks=MERGED_CUT_TABLES, face="Calibri", points=12, margin=None):
    """The document of `blocks` at `path`: python-docx's, Normal in `face` at `points`, left and
    right margins of `margin` twips if given. In MERGED_CUT_TABLES "" is a cell without a
    paragraph; where paragraphs stand between the tables, a cell of one empty paragraph."""
    d = docx.Document()
    d.styles["Normal"].font.name = face
    d.styles["Normal"].font.size = Pt(points)
    if margin is not None:
        d.sections[0].left_margin = d.sections[0].right_margin = Twips(margin)
    bare_cells = all(not isinstance(block, str) for block in blocks)
    body = d.element.body
    at = body.index(body.sectPr)

    def paragraph(text):
        style = '<w:pPr><w:pStyle w:val="ListBullet"/></w:pPr>' if text.startswith("*") else ""
        run = '<w:r><w:t>%s</w:t></w:r>' % text.lstrip("*") if text else ""
        return "<w:p>%s%s</w:p>" % (style, run)

    for block in blocks:
        if isinstance(block, str):
            body.insert(at, parse_xml("<w:p %s>%s</w:p>" % (W, paragraph(block)[5:-6])))
            at += 1
            continue
        style, grid, rows = block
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
                empty = texts in ((), ("",))
                xml.append('<w:tc><w:tcPr><w:tcW w:type="dxa" w:w="%d"/>%s%s</w:tcPr>%s</w:tc>' % (
                    width, '<w:gridSpan w:val="%d"/>' % span if span > 1 else "", merge,
                    "" if empty and bare_cells else "".join(paragraph(t) for t in texts or ("",))))
                column += span
            xml.append("</w:tr>")
        xml.append("</w:tbl>")
        body.insert(at, parse_xml("".join(xml)))
        at += 1
    d.save(path)
