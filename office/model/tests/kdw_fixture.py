#!/usr/bin/env python3
"""A page stream description holding every record kind, every shape property kind (0 to 23)
and every geometry sub-kind (0 to 6), in the JSON form of kdw_codec.py.

  kdw_fixture.py full      the document with everything (pages 1 and 2, two master pages)
  kdw_fixture.py versions  records of older (shorter) and newer (longer) writers, kinds,
                           sub-blocks and blocks no reader knows, three master pages, and
                           pages 1 to 3 of which page 2 is the current one
"""
import json
import sys


def rec(record_kind, **fields):
    return {"kind": record_kind, "fields": fields}


def image(data, image_type):
    return {"length": len(data) // 2, "data": data, "imageType": image_type, "renderer": 0}


def run(text, font=0, link=-1, positions=()):
    return {"fontId": font, "linkId": link, "runMode": 0, "runFlag": 0, "text": text, "positions": list(positions)}


RECT = dict(x=100, y=200, width=3000, height=400)


def text_line(runs, **more):
    fields = dict(RECT, align=3, runs=runs, decoration=5, bidi=[[1025, 1, 0, 2]], rightToLeft=0, horzScale=900,
                  rotation=45, vertical=0, centerX=10, centerY=20, bulletFlag=1, lineGap=30, descent=40)
    fields.update(more)
    return {"kind": 55, "fields": fields}


def props():
    p = [rec(0, value=90), rec(1, value=3), rec(2, value=3), rec(3, value=0x123456), rec(4, value=-1)]
    info = dict(value1=0xFFFFFFFF, imageId=0, imageType=3, value2=7, transparentColor=0xFFFFFF, brightness=-5,
                contrast=12, sharpen=2, effectValue=9, value3=11, isFill=1, rotateWithShape=0)
    info.update({"v%d" % i: 100 + i for i in range(4)})
    info.update({"effect%d" % i: i & 1 for i in range(4)})
    p.append(rec(5, **info))
    p.append(rec(6, gradientType=2, gradientVariant=4))
    shadow = dict(on=2, preset=3, value=-7, opacity=128)
    shadow.update({"v%d" % i: i * 1000 - 3 for i in range(14)})
    p.append(rec(7, **shadow))
    p += [rec(8, index=2, value=21600), rec(9, value=5), rec(10, value=100), rec(11, value=2), rec(12, value=3),
          rec(13, value=0xFF), rec(14, value=0xFF00), rec(15, value=25), rec(16, arrowKind=1, arrowSize=2),
          rec(17, arrowKind=3, arrowSize=4),
          rec(18, closed=1, points=[[0, 0], [100, 50], [-20, 70]], extra=-1),
          rec(19, alignment=2, faceName="Nanum Gothic", size=480, bold=1, italic=0, underline=1, strikeOut=0,
              color=0x00FF00, text="WordArt\u00e9", styleByte=3),
          rec(20, segments=[3, 4, 0xFFFFFFFF]), rec(21, value=7), rec(22, bulletKind=6, color=0x0000FF, bulletValue=8226),
          rec(23, order=[0, 1, 2, 3, 4, 5, 6], slack=6, slackBytes="000000000000", rect=[0, 0, 21600, 21600],
              guides=[[0x2001, 1, 2, 3], [0x4000, -4, 5, -6]], vertices=[[0, 10, 1, 20], [2, -30, 0, 40]],
              segments=[[0, 1], [1, 2], [0x6001, 0]], xLock=5400, yLock=-5400, shading=[[1], [-2]])]
    return p


def template(shape_type, link=-1, with_props=True):
    return {"kind": 101, "fields": dict(shapeType=shape_type, x=10, y=20, width=300, height=400, fromDrawingML=1,
                                        keepBox=0, linkId=link, props=props() if with_props else [])}


def sheet():
    info = dict(defaultColWidth=800, defaultRowHeight=255, showGridLines=1, view1=1, view2=-2, view3=3, view4=4,
                rowCount=3, viewFlag=1, sheetFlag=1, printGridLines=1, leftMargin=720, rightMargin=720,
                topMargin=1440, bottomMargin=1440, headerMargin=360, footerMargin=360, header="Page", footer="&P")
    cell = dict(formatWord=0x1003, numeric=1, text="12.5", runs=[[1, 2], [2, 4]], cellValue=2)
    plain = dict(formatWord=5, numeric=0, text="text", runs=[], cellValue=0)
    return {"kind": 58, "fields": {"parts": [
        rec(59, **info),
        rec(60, isRow=1, first=0, last=1048575, size16=255, formatId=15, hidden=0, size=255),
        rec(60, isRow=0, first=0, last=16383, size16=800, formatId=20, hidden=1, size=800),
        rec(61, cells=[cell, None, plain]),
        {"kind": 61, "empty": True},
        rec(61, cells=[plain]),
        rec(63, firstCol=0, firstRow=0, lastCol=0, lastRow=0),
        rec(63, firstCol=1, firstRow=1, lastCol=2, lastRow=2),
    ]}}


def data_records():
    return [
        text_line([run("Hello ", 0, 0, [0, 10, 20, 30, 40, 50, 60]), run("\u05d0\u05d1", 1)]),
        rec(56, **RECT, imageId=0, linkId=1, flipH=1, flipV=0),
        rec(57, x=100, y=200, width=1100, height=200, formatId=1, kind=20, linkId=-1, fillAlpha=128),
        sheet(),
        rec(64, **RECT, formatId=0, type=0, extra=2, counts=[3, 3],
            points=[[0, 0], [10, 0], [0, 10], [20, 20], [30, 20], [20, 30]], fillAlpha=200),
        rec(78, x=5, y=6, name="intro"),
        rec(79, **RECT, linkId=0),
        rec(94, **RECT, runs=[dict(color=0x112233, glyphIds=[0, 1], origins=[[1, 2], [3, 4]], extents=[[5, 6], [7, 8]],
                                   chars="ab")], linkId=1, extra2=9),
        rec(96, **RECT, value1=3, value2=4, imageId=0, linkId=-1),
        rec(98, **RECT, imageId=0, linkId=1),
        template(1, 0),
        {"kind": 102, "fields": dict(width=5000, height=6000, value1=1, value2=2,
                                     templates=[template(136, with_props=False), template(3, with_props=False)])},
        rec(104, **RECT, formatId=1, byte1=1, byte2=2, valueCount=3, values=[7, 8, 9], counts=[2],
            points=[[1, 1], [2, 2]], kinds=[0, 1], fillAlpha=255),
        rec(105, pageNum=4),
        rec(106, value=77, data="255044462d"),
        rec(107, objectKind=2, value=2.5),
        rec(107, objectKind=9, value=[12, 0]),
        rec(107, objectKind=3, value="48656c6c6f"),
        rec(107, objectKind=6),
        rec(108, **RECT, tagKind=4, hasParagraph=1,
            paragraph=dict(first=1, left=2, top=3, right=4, bottom=5, align=2, v1=120, v2=0, v3=0, last=0)),
        rec(108, **RECT, tagKind=8, hasParagraph=0),
        rec(109, **RECT, mediaKind=2, path="clip.mp4"),
    ]


def page(number, note, records, master=-1):
    prop = rec(54, width=12240, height=15840, masterFlags=7, backColor=0xFFFFFF, masterNumber=master)
    png = "89504e470d0a1a0a" + "00" * 8
    return {"type": 2, "index": number, "page": {"property": prop, "note": note, "subs": [
        {"type": 3, "records": records},
        {"type": 4, "images": [image(png, 3)]},
        {"type": 16, "images": [image("ffd8ffe0", 1)]},
        {"type": 8, "thumbnail": image("424d", 4)},
        {"type": 12, "images": [image("0102", 20), {"length": 0, "renderer": 0}]},
    ]}}


def full():
    doc_records = [
        rec(50, type=3, pageCount=2, resolution=96, currentPage=1, charsetName="UNICODE"),
        rec(51, faceName="Arial", size=240, bold=1, italic=0, underline=1, strikeOut=0, color=0x0000FF, outline=0,
            shadowColor=-1, emboss=0, engrave=1, widthRatio=90, backColor=0xFFFF00, position=1),
        rec(51, faceName="X" * 32, size=200, bold=0, italic=1, underline=0, strikeOut=1, color=0, outline=1,
            shadowColor=0x808080, emboss=1, engrave=0, widthRatio=100, backColor=-1, position=2),
        rec(52, penWidth=20, lineStyle=1, penColor=0, fillColor=-1, extra=4095, penType=0),
        rec(52, penWidth=10, lineStyle=2, penColor=0xFF, fillColor=0xFF00, extra=4095, penType=-1),
        rec(53, hAlign=2, vAlign=1, fillPattern=1, fontId=1, textOption=3, wrap=1, fillColor=0xFFFFFF, reserved=0,
            leftStyle=1, topStyle=2, rightStyle=3, bottomStyle=4, leftColor=1, topColor=2, rightColor=3,
            bottomColor=4, fillBackColor=5, diagonalKind=3, diagonalStyle=2, diagonalColor=6, numberFormat=14,
            extraFlag=1),
        rec(77, linkKind=5, target="http://example.org/", page=-1),
        rec(77, linkKind=1, target="", page=2),
        rec(83, first=3, second=4),
        rec(95, width=9, height=2, data="ff80ff80"),
        rec(97, **{}),
    ]
    doc_records[-1] = {"kind": 97, "fields": [image("47494638", 2)]}
    return {"header": "KDW-Quenlith-1.0", "blocks": [
        {"type": 1, "records": doc_records},
        page(0, "", [template(2, with_props=False)], master=1),
        page(0, "", [], master=2),
        page(1, "first note", data_records(), master=1),
        page(2, "", [text_line([run("second", 1)])], master=2),
        {"type": 13, "images": [image("aa", 30), image("bbcc", 31)]},
    ]}


def cut(record, n):
    record["cut"] = n
    return record


def extra(record, hex_bytes):
    record["extra"] = hex_bytes
    return record


def raw_record(kind, body_hex):
    return {"raw": ((kind << 24) | (len(body_hex) // 2)).to_bytes(4, "little").hex() + body_hex}


def versions():
    full_font = dict(faceName="Old", size=240, bold=1, italic=1, underline=0, strikeOut=0, color=0x0A0B0C, outline=1,
                     shadowColor=5, emboss=1, engrave=1, widthRatio=80, backColor=7, position=2)
    sheet_format = dict(hAlign=3, vAlign=2, fillPattern=1, fontId=1, textOption=0, wrap=0, fillColor=9, reserved=0,
                        leftStyle=1, topStyle=1, rightStyle=1, bottomStyle=1, leftColor=1, topColor=2, rightColor=3,
                        bottomColor=4, fillBackColor=5, diagonalKind=1, diagonalStyle=2, diagonalColor=6,
                        numberFormat=7, extraFlag=1)
    doc_records = [
        rec(50, type=3, pageCount=3, resolution=96, currentPage=2, charsetName="KSC-5601"),
        cut(rec(51, **full_font), 74),
        extra(rec(51, **dict(full_font, faceName="New")), "0102030405"),
        cut(rec(53, **sheet_format), 33),
        cut(rec(53, **sheet_format), 43),
        raw_record(70, "deadbeef"),
        rec(77, linkKind=9, target="mailto:a@b", page=-1),
        {"kind": 97, "fields": []},
    ]
    shadow = dict(on=1, preset=0, value=3, opacity=10)
    shadow.update({"v%d" % i: i for i in range(14)})
    tmpl = template(1, with_props=False)
    tmpl["fields"]["props"] = [rec(0, value=30), raw_record(30, "00112233"), cut(rec(7, **shadow), 60),
                               rec(16, arrowKind=2, arrowSize=1)]
    page2 = page(2, "current", [
        text_line([run("now", 0)]),
        cut(rec(56, **RECT, imageId=0, linkId=4, flipH=1, flipV=1), 18),
        raw_record(70, "00" * 10),
        extra(rec(57, **RECT, formatId=1, kind=3, linkId=2, fillAlpha=9), "ffffffffff"),
        tmpl,
    ])
    page2["page"]["property"] = cut(page2["page"]["property"], 8)
    # Unknown blocks whose size differs from the bytes stored, as compressed ones of a newer
    # writer: they are passed by what is stored.
    page2["page"]["subs"].insert(2, {"type": 9, "raw": "cafe", "size": 77})
    return {"header": "KDW-Other-2", "blocks": [
        {"type": 1, "records": doc_records},
        {"type": 7, "raw": "0011223344", "size": 400},
        page(0, "a", [], master=1),
        page(0, "bb", [], master=2),
        page(0, "cccc", [rec(105, pageNum=1)], master=3),
        page(1, "", [text_line([run("one", 0)])]),
        page2,
        page(3, "", [text_line([run("three", 0)])]),
        {"type": 13, "images": [image("aa", 30)]},
    ]}


if __name__ == "__main__":
    print(json.dumps(versions() if sys.argv[1:] == ["versions"] else full()))
