#!/usr/bin/python3
"""Makes SmartArt diagrams for the viewer's judge, and LibreOffice's PDF of each.

Usage: smartart_make_diagrams.py FOLDER

Writes into FOLDER, with zipfile, for each diagram of DIAGRAMS a PPTX presentation
(NAME-slide.pptx, one slide) and a DOCX document (NAME-page.docx, one page) whose graphic
frame holds the diagram's four parts (data model, layout definition, quick style, colours)
and no drawing part of a laid-out copy, so that a reader lays the diagram out itself; the
data model holds the presentation points that bind its points to the layout nodes. The layout definitions
are written from the diagram schema: a basic process (`lin`, arrows between the nodes), a
block list (`snake`), a basic cycle (`cycle`, arrows between the nodes), boxes placed by a
`composite` root's constraints, a process whose direction a `choose` picks, and a
`hierarchy` one. Then one LibreOffice start makes NAME-slide.pdf of each presentation, and
pdftotext -bbox its NAME-slide.html (Writer lays out no diagram without its drawing part:
a page is judged by the slide). DIAGRAMS.json records what the judge looks for, by file
stem: the file, its page and frame in centimetres, the node texts in their order, how the
order runs (and a snake's row lengths), the count of connectors, and the stem of
LibreOffice's slide of the diagram.
Exit 0 when all are made and LibreOffice's slide of each diagram holds every node text.
"""
import json
import os
import shutil
import subprocess
import sys
import zipfile
from xml.sax.saxutils import escape

EMU_PER_CM = 360000
SLIDE = (25.4, 19.05)
# The frame on the slide and, of the same shape, inline at the top margin (2.54 cm) of an A4
# page: a block list's six nodes (h 0.6 w, spaced 0.1 w) are largest in two columns of it.
FRAME = (2.0, 1.0, 21.4, 17.0)
PAGE_FRAME = (2.54, 2.54, 15.9, 12.63)

HEAD = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
A = "http://schemas.openxmlformats.org/drawingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
DGM = "http://schemas.openxmlformats.org/drawingml/2006/diagram"
P = "http://schemas.openxmlformats.org/presentationml/2006/main"
W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
WP = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"
NS = 'xmlns:a="%s" xmlns:r="%s" xmlns:dgm="%s"' % (A, R, DGM)
CT = "application/vnd.openxmlformats-officedocument."
REL = R + "/"
DIAGRAM_PARTS = (("data", "diagramData", "drawingml.diagramData+xml"),
                 ("layout", "diagramLayout", "drawingml.diagramLayout+xml"),
                 ("quickStyle", "diagramQuickStyle", "drawingml.diagramStyle+xml"),
                 ("colors", "diagramColors", "drawingml.diagramColors+xml"))
SCHEME = {"dk1": "000000", "lt1": "FFFFFF", "dk2": "1F497D", "lt2": "EEECE1", "accent1": "4F81BD",
          "accent2": "C0504D", "accent3": "9BBB59", "accent4": "8064A2", "accent5": "4BACC6",
          "accent6": "F79646", "hlink": "0000FF", "folHlink": "800080"}


def emu(cm):
    return int(round(cm * EMU_PER_CM))


# --- The data model: a document point, its node points, the transitions between them.

def text_body(text):
    run = '<a:r><a:rPr lang="en-US"/><a:t>%s</a:t></a:r>' % escape(text) if text else ""
    return '<dgm:t><a:bodyPr/><a:lstStyle/><a:p>%s<a:endParaRPr lang="en-US"/></a:p></dgm:t>' % run


def data_model(tree, presented, layout):
    """The data model of `tree`, (text, children) pairs under the document point, each child
    joined to its parent by a connection whose parent and sibling transitions are points; and
    the presentation points a reader that keeps them binds layout nodes by (each with its
    `presOf` connection from the point it shows, under the root's by `presParOf`):
    `presented` is (the layout node names of the node at an index, of the sibling transition
    after it, whether the last node's transition has one). The document point names the
    layout definition and its category (`layout`: (name, category)), the quick style and the
    colours."""
    node_names, transition_names, last_shown = presented
    document = guid(0, 0)
    points = ['<dgm:pt modelId="%s" type="doc"><dgm:prSet loTypeId="urn:vorn.test/layout/%s" loCatId="%s" '
              'qsTypeId="urn:vorn.test/style" qsCatId="simple" csTypeId="urn:vorn.test/colours" csCatId="accent1"/>'
              '<dgm:spPr/>%s</dgm:pt>' % (document, layout[0], layout[1], text_body(""))]
    connections, shown = [], []

    def add(parent, children):
        for order, (text, grandchildren) in enumerate(children):
            number = len(connections) + 1
            node, parent_transition, sibling_transition = guid(1, number), guid(2, number), guid(3, number)
            points.append('<dgm:pt modelId="%s"><dgm:prSet/><dgm:spPr/>%s</dgm:pt>' % (node, text_body(text)))
            for transition, kind in ((parent_transition, "parTrans"), (sibling_transition, "sibTrans")):
                points.append('<dgm:pt modelId="%s" type="%s" cxnId="%s"><dgm:prSet/><dgm:spPr/>%s</dgm:pt>' %
                              (transition, kind, guid(4, number), text_body("")))
            connections.append('<dgm:cxn modelId="%s" srcId="%s" destId="%s" srcOrd="%d" destOrd="0" '
                               'parTransId="%s" sibTransId="%s"/>' %
                               (guid(4, number), parent, node, order, parent_transition, sibling_transition))
            index = len(shown) // 2
            shown.append([(node, name, "node1") for name in node_names(index)])
            last = order == len(children) - 1 and not grandchildren
            shown.append([] if last and not last_shown else
                         [(sibling_transition, name, "sibTrans2D1") for name in transition_names])
            add(node, grandchildren)

    add(document, tree)
    root = guid(5, 0)
    points.append('<dgm:pt modelId="%s" type="pres"><dgm:prSet presAssocID="%s" presName="diagram" '
                  'presStyleCnt="0"/><dgm:spPr/></dgm:pt>' % (root, document))
    connections.append('<dgm:cxn modelId="%s" type="presOf" srcId="%s" destId="%s" srcOrd="0" destOrd="0"/>' %
                       (guid(7, 0), document, root))
    # The presentation points in the order the layout's forEach walk meets them: each node's,
    # then its transition's; each numbered among those of its layout node.
    rows = [entry for row in shown for entry in row]
    for order, (source, name, label) in enumerate(rows):
        same = [n for _, n, _ in rows if n == name]
        index = [n for _, n, _ in rows[:order]].count(name)
        pres = guid(6, order)
        points.append('<dgm:pt modelId="%s" type="pres"><dgm:prSet presAssocID="%s" presName="%s" '
                      'presStyleLbl="%s" presStyleIdx="%d" presStyleCnt="%d"/><dgm:spPr/></dgm:pt>' %
                      (pres, source, name, label, index, len(same)))
        connections.append('<dgm:cxn modelId="%s" type="presOf" srcId="%s" destId="%s" srcOrd="0" '
                           'destOrd="0"/>' % (guid(7, order + 1), source, pres))
        connections.append('<dgm:cxn modelId="%s" type="presParOf" srcId="%s" destId="%s" srcOrd="%d" '
                           'destOrd="0"/>' % (guid(8, order), root, pres, order))
    return (HEAD + '<dgm:dataModel %s><dgm:ptLst>%s</dgm:ptLst><dgm:cxnLst>%s</dgm:cxnLst><dgm:bg/><dgm:whole/>'
            '</dgm:dataModel>' % (NS, "".join(points), "".join(connections)))


def guid(kind, number):
    return "{%08X-0000-0000-0000-%012X}" % (kind, number)


def flat(texts):
    return [(text, []) for text in texts]


# --- Layout definitions.

def constraints(*rows):
    """A constrLst of (type, attributes) rows."""
    return "<dgm:constrLst>%s</dgm:constrLst>" % "".join(
        '<dgm:constr type="%s"%s/>' % (kind, "".join(' %s="%s"' % item for item in attributes.items()))
        for kind, attributes in rows)


def algorithm(kind, **params):
    inner = "".join('<dgm:param type="%s" val="%s"/>' % item for item in params.items())
    return '<dgm:alg type="%s">%s</dgm:alg>' % (kind, inner) if inner else '<dgm:alg type="%s"/>' % kind


def shape(kind="rect", hidden=False):
    return '<dgm:shape type="%s" r:blip=""%s><dgm:adjLst/></dgm:shape>' % (kind, ' hideGeom="1"' if hidden else "")


def layout_node(name, body, style=None):
    label = ' styleLbl="%s"' % style if style else ""
    return '<dgm:layoutNode name="%s"%s>%s</dgm:layoutNode>' % (name, label, body)


# A node's box: its text fitted from 65 points down, margins a share of the font size.
NODE_RULES = '<dgm:ruleLst><dgm:rule type="primFontSz" val="5" fact="NaN" max="NaN"/></dgm:ruleLst>'
NODE_MARGINS = constraints(*[(side, {"refType": "primFontSz", "fact": "0.3"}) for side in ("tMarg", "bMarg", "lMarg",
                                                                                            "rMarg")])


def node_box(kind="roundRect"):
    return layout_node("node", algorithm("tx") + shape(kind) + '<dgm:presOf axis="desOrSelf" ptType="node"/>' +
                       NODE_MARGINS + NODE_RULES, "node1")


def arrow(last_hidden=True):
    """The sibling transition after a node drawn as an arrow from it to the next (from the last
    to the first unless `last_hidden`)."""
    body = (algorithm("conn") + shape("conn") + '<dgm:presOf axis="self"/>' +
            constraints(("h", {"refType": "w", "fact": "0.62"}), ("connDist", {}),
                        ("begPad", {"refType": "connDist", "fact": "0.25"}),
                        ("endPad", {"refType": "connDist", "fact": "0.22"})) + "<dgm:ruleLst/>")
    return ('<dgm:forEach name="arrows" axis="followSib" ptType="sibTrans"%s cnt="1">%s</dgm:forEach>' %
            ("" if last_hidden else ' hideLastTrans="0"', layout_node("sibTrans", body, "sibTrans2D1")))


def each_node(body):
    return '<dgm:forEach name="nodes" axis="ch" ptType="node">%s</dgm:forEach>' % body


def layout_definition(name, category, root):
    return (HEAD + '<dgm:layoutDef %s uniqueId="urn:vorn.test/layout/%s"><dgm:title val=""/><dgm:desc val=""/>'
            '<dgm:catLst><dgm:cat type="%s" pri="1000"/></dgm:catLst>%s</dgm:layoutDef>' %
            (NS, name, category, layout_node("diagram", root)))


def root(alg, constraint_rows, children, presented="<dgm:presOf/>"):
    return ('<dgm:varLst><dgm:dir/><dgm:resizeHandles val="exact"/></dgm:varLst>%s%s%s%s<dgm:ruleLst/>%s' %
            (alg, shape(), presented, constraints(*constraint_rows), children))


LINEAR_SIZES = (("w", {"for": "ch", "forName": "node", "refType": "w"}),
                ("h", {"for": "ch", "forName": "node", "refType": "w", "refFor": "ch", "refForName": "node",
                       "fact": "0.6"}),
                ("w", {"for": "ch", "forName": "sibTrans", "refType": "w", "refFor": "ch", "refForName": "node",
                       "fact": "0.25"}),
                ("h", {"for": "ch", "forName": "sibTrans", "refType": "h", "refFor": "ch", "refForName": "node",
                       "fact": "0.3"}),
                ("primFontSz", {"for": "ch", "forName": "node", "op": "equ", "val": "20"}))


def basic_process():
    return root(algorithm("lin"), LINEAR_SIZES, each_node(node_box() + arrow()))


def chosen_process():
    """A process that runs top to bottom when it has three nodes or more, else left to right."""
    choice = ('<dgm:choose name="direction"><dgm:if name="many" axis="ch" ptType="node" func="cnt" op="gte" val="3">'
              '%s</dgm:if><dgm:else name="few">%s</dgm:else></dgm:choose>' %
              (algorithm("lin", linDir="fromT"), algorithm("lin", linDir="fromL")))
    return root(choice, LINEAR_SIZES, each_node(node_box() + arrow()))


def block_list():
    sizes = (("w", {"for": "ch", "forName": "node", "refType": "w", "fact": "0.22"}),
             ("h", {"for": "ch", "forName": "node", "refType": "w", "refFor": "ch", "refForName": "node",
                    "fact": "0.6"}),
             ("sp", {"refType": "w", "refFor": "ch", "refForName": "node", "fact": "0.1"}),
             ("primFontSz", {"for": "ch", "forName": "node", "op": "equ", "val": "20"}))
    return root(algorithm("snake", grDir="tL", flowDir="row", contDir="sameDir", off="ctr"), sizes,
                each_node(node_box("rect")))


def basic_cycle():
    sizes = (("w", {"for": "ch", "forName": "node", "refType": "w", "fact": "0.1"}),
             ("h", {"for": "ch", "forName": "node", "refType": "w", "refFor": "ch", "refForName": "node",
                    "fact": "0.6"}),
             ("w", {"for": "ch", "forName": "sibTrans", "refType": "w", "refFor": "ch", "refForName": "node",
                    "fact": "0.25"}),
             ("sp", {"refType": "w", "refFor": "ch", "refForName": "node", "fact": "0.4"}),
             ("primFontSz", {"for": "ch", "forName": "node", "op": "equ", "val": "12"}))
    return root(algorithm("cycle", stAng="0", spanAng="360"), sizes, each_node(node_box("ellipse") + arrow(last_hidden=False)))


def boxes():
    """A root of three boxes its constraints place: a tall one at the left, two at the right."""
    def box(name, start):
        return ('<dgm:forEach name="%sNode" axis="ch" ptType="node" st="%d" cnt="1">%s</dgm:forEach>' %
                (name, start, layout_node(name, algorithm("tx") + shape("rect") + '<dgm:presOf axis="desOrSelf" '
                                          'ptType="node"/>' + NODE_MARGINS + NODE_RULES, "node1")))

    places = []
    for name, left, top, width, height in (("left", 0, 0, 0.45, 1), ("upper", 0.55, 0, 0.45, 0.45),
                                           ("lower", 0.55, 0.55, 0.45, 0.45)):
        for kind, share, reference in (("l", left, "w"), ("t", top, "h"), ("w", width, "w"), ("h", height, "h")):
            places.append((kind, {"for": "ch", "forName": name, "refType": reference, "fact": str(share)}))
    places.append(("primFontSz", {"for": "ch", "op": "equ", "val": "20"}))
    return root(algorithm("composite"), places, box("left", 1) + box("upper", 2) + box("lower", 3))


def hierarchy():
    return root(algorithm("lin"), LINEAR_SIZES, each_node(node_box()))


# --- The quick style and the colours every diagram refers to.

def style_definition():
    def label(name, line, fill, font):
        return ('<dgm:styleLbl name="%s"><dgm:scene3d><a:camera prst="orthographicFront"/><a:lightRig rig="threePt" '
                'dir="t"/></dgm:scene3d><dgm:sp3d/><dgm:txPr/><dgm:style><a:lnRef idx="%d"><a:scrgbClr r="0" g="0" '
                'b="0"/></a:lnRef><a:fillRef idx="%d"><a:scrgbClr r="0" g="0" b="0"/></a:fillRef><a:effectRef idx="0">'
                '<a:scrgbClr r="0" g="0" b="0"/></a:effectRef><a:fontRef idx="minor"><a:schemeClr val="%s"/>'
                '</a:fontRef></dgm:style></dgm:styleLbl>' % (name, line, fill, font))

    return (HEAD + '<dgm:styleDef %s uniqueId="urn:vorn.test/style"><dgm:title val=""/><dgm:desc val=""/>'
            '<dgm:catLst><dgm:cat type="simple" pri="10100"/></dgm:catLst><dgm:scene3d><a:camera '
            'prst="orthographicFront"/><a:lightRig rig="threePt" dir="t"/></dgm:scene3d><dgm:styleLbl name="node0">'
            '<dgm:scene3d><a:camera prst="orthographicFront"/><a:lightRig rig="threePt" dir="t"/></dgm:scene3d>'
            '<dgm:sp3d/><dgm:txPr/><dgm:style><a:lnRef idx="0"><a:scrgbClr r="0" g="0" b="0"/></a:lnRef><a:fillRef '
            'idx="0"><a:scrgbClr r="0" g="0" b="0"/></a:fillRef><a:effectRef idx="0"><a:scrgbClr r="0" g="0" b="0"/>'
            '</a:effectRef><a:fontRef idx="minor"/></dgm:style></dgm:styleLbl>%s%s</dgm:styleDef>' %
            (NS, label("node1", 2, 1, "lt1"), label("sibTrans2D1", 0, 1, "lt1")))


def colour_definition():
    def label(name, fill, line):
        return ('<dgm:styleLbl name="%s"><dgm:fillClrLst meth="repeat">%s</dgm:fillClrLst><dgm:linClrLst '
                'meth="repeat">%s</dgm:linClrLst><dgm:effectClrLst/><dgm:txLinClrLst/><dgm:txFillClrLst '
                'meth="repeat"><a:schemeClr val="lt1"/></dgm:txFillClrLst><dgm:txEffectClrLst/></dgm:styleLbl>' %
                (name, fill, line))

    return (HEAD + '<dgm:colorsDef %s uniqueId="urn:vorn.test/colours"><dgm:title val=""/><dgm:desc val=""/>'
            '<dgm:catLst><dgm:cat type="accent1" pri="11200"/></dgm:catLst>%s%s</dgm:colorsDef>' %
            (NS, label("node1", '<a:schemeClr val="accent1"/>', '<a:schemeClr val="lt1"/>'),
             label("sibTrans2D1", '<a:schemeClr val="accent2"><a:tint val="60000"/></a:schemeClr>',
                   '<a:schemeClr val="accent2"><a:tint val="60000"/></a:schemeClr>')))


# The block list's rows: two columns are the largest nodes of its frame (three would be
# 6.7 cm wide, two height-bound at 8.5).
BLOCK_ROWS = [2, 2, 2]


def nodes(index):
    return ["node"]


def box_names(index):
    return [("left", "upper", "lower")[index]]


ARROWS = (nodes, ["sibTrans"], False)
# name: (layout category, layout root, data tree, presentation points (data_model's
# `presented`), how the order runs, connectors)
DIAGRAMS = {
    "process": ("process", basic_process, flat(["Plan", "Build", "Ship"]), ARROWS, "across", 2),
    "blocks": ("list", block_list, flat(["Oak", "Ash", "Elm", "Fir", "Yew", "Bay"]),
               (nodes, [], False), "rows", 0),
    "cycle": ("cycle", basic_cycle, flat(["North", "East", "South", "West", "Pole"]), (nodes, ["sibTrans"], True),
              "clockwise", 5),
    "boxes": ("relationship", boxes, flat(["Left", "Upper", "Lower"]), (box_names, [], False), "boxes", 0),
    "chosen": ("process", chosen_process, flat(["First", "Second", "Third"]), ARROWS, "down", 2),
    "hierarchy": ("hierarchy", hierarchy, [("Chief", flat(["Aide", "Clerk"]))], (nodes, [], False), "placeholder",
                  0),
}


def diagram_parts(name):
    category, make_root, tree, presented, _, _ = DIAGRAMS[name]
    return {"data": data_model(tree, presented, (name, category)), "layout": layout_definition(name, category, make_root()),
            "quickStyle": style_definition(), "colors": colour_definition()}


def relationships(items):
    return (HEAD + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">%s'
            '</Relationships>' % "".join('<Relationship Id="%s" Type="%s%s" Target="%s"/>' % (rid, REL, kind, target)
                                 for rid, kind, target in items))


def content_types(overrides):
    return (HEAD + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default '
            'Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default '
            'Extension="xml" ContentType="application/xml"/>%s</Types>' %
            "".join('<Override PartName="%s" ContentType="%s"/>' % item for item in overrides))


def diagram_reference():
    return ('<a:graphic><a:graphicData uri="%s"><dgm:relIds r:dm="rIdD1" r:lo="rIdD2" r:qs="rIdD3" r:cs="rIdD4"/>'
            '</a:graphicData></a:graphic>' % DGM)


def write_package(path, parts, holder, holder_rels, name):
    """A package of `parts` ((part name, content type, xml), the main part first; a content
    type of None for a part of relationships) and the diagram's four parts, in a diagrams
    folder beside the folder of `holder`, the part that holds the frame: its relationships are
    `holder_rels` and the four."""
    diagram_folder = os.path.join(os.path.dirname(holder).split("/")[0], "diagrams")
    rels = list(holder_rels)
    written = list(parts)
    for number, (key, kind, content) in enumerate(DIAGRAM_PARTS, 1):
        part = "%s/%s1.xml" % (diagram_folder, key)
        rels.append(("rIdD%d" % number, kind, os.path.relpath(part, os.path.dirname(holder))))
        written.append((part, CT + content, diagram_parts(name)[key]))
    written.append(("%s/_rels/%s.rels" % (os.path.dirname(holder), os.path.basename(holder)), None,
                    relationships(rels)))
    written.append(("_rels/.rels", None, relationships([("rId1", "officeDocument", parts[0][0])])))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml",
                   content_types([("/" + part, kind) for part, kind, _ in written if kind is not None]))
        for part, _, xml in written:
            z.writestr(part, xml)


def theme():
    scheme = "".join('<a:%s><a:srgbClr val="%s"/></a:%s>' % (k, v, k) for k, v in SCHEME.items())
    solid = '<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>'
    line = '<a:ln w="12700"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>'
    fonts = '<a:latin typeface="Liberation Sans"/><a:ea typeface=""/><a:cs typeface=""/>'
    return (HEAD + '<a:theme xmlns:a="%s" name="Diagrams"><a:themeElements><a:clrScheme name="Diagrams">%s'
            '</a:clrScheme><a:fontScheme name="Diagrams"><a:majorFont>%s</a:majorFont><a:minorFont>%s</a:minorFont>'
            '</a:fontScheme><a:fmtScheme name="Diagrams"><a:fillStyleLst>%s</a:fillStyleLst><a:lnStyleLst>%s'
            '</a:lnStyleLst><a:effectStyleLst>%s</a:effectStyleLst><a:bgFillStyleLst>%s</a:bgFillStyleLst>'
            '</a:fmtScheme></a:themeElements></a:theme>' %
            (A, scheme, fonts, fonts, solid * 3, line * 3, "<a:effectStyle><a:effectLst/></a:effectStyle>" * 3,
             solid * 3))


def write_presentation(path, name):
    pns = 'xmlns:a="%s" xmlns:r="%s" xmlns:p="%s"' % (A, R, P)
    x, y, w, h = (emu(v) for v in FRAME)
    frame = ('<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="2" name="Diagram"/><p:cNvGraphicFramePr/><p:nvPr/>'
             '</p:nvGraphicFramePr><p:xfrm><a:off x="%d" y="%d"/><a:ext cx="%d" cy="%d"/></p:xfrm>%s'
             '</p:graphicFrame>' % (x, y, w, h, diagram_reference().replace("<dgm:relIds", '<dgm:relIds xmlns:dgm="%s"'
                                                                             % DGM)))

    def tree(shapes):
        return ('<p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>'
                '<p:grpSpPr/>%s</p:spTree></p:cSld>' % shapes)

    colour_map = " ".join('%s="%s"' % (k, {"bg1": "lt1", "tx1": "dk1", "bg2": "lt2", "tx2": "dk2"}.get(k, k))
                          for k in ("bg1", "tx1", "bg2", "tx2", "accent1", "accent2", "accent3", "accent4",
                                    "accent5", "accent6", "hlink", "folHlink"))
    kind = CT + "presentationml."
    slide = ("ppt/slides/slide1.xml", kind + "slide+xml",
             HEAD + '<p:sld %s>%s<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>' % (pns, tree(frame)))
    presentation = ("ppt/presentation.xml", kind + "presentation.main+xml",
                    HEAD + '<p:presentation %s><p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rIdM"/>'
                    '</p:sldMasterIdLst><p:sldIdLst><p:sldId id="256" r:id="rIdS"/></p:sldIdLst><p:sldSz cx="%d" '
                    'cy="%d"/><p:notesSz cx="6858000" cy="9144000"/></p:presentation>' %
                    (pns, emu(SLIDE[0]), emu(SLIDE[1])))
    master = ("ppt/slideMasters/slideMaster1.xml", kind + "slideMaster+xml",
              HEAD + '<p:sldMaster %s>%s<p:clrMap %s/><p:sldLayoutIdLst><p:sldLayoutId id="2147483649" r:id="rId1"/>'
              '</p:sldLayoutIdLst></p:sldMaster>' % (pns, tree(""), colour_map))
    layout = ("ppt/slideLayouts/slideLayout1.xml", kind + "slideLayout+xml",
              HEAD + '<p:sldLayout %s type="blank">%s<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>'
              % (pns, tree("")))
    theme_part = ("ppt/theme/theme1.xml", CT + "theme+xml", theme())
    own_rels = [
        ("ppt/_rels/presentation.xml.rels", None, relationships(
            [("rIdM", "slideMaster", "slideMasters/slideMaster1.xml"), ("rIdS", "slide", "slides/slide1.xml"),
             ("rIdH", "theme", "theme/theme1.xml")])),
        ("ppt/slideMasters/_rels/slideMaster1.xml.rels", None, relationships(
            [("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"), ("rId2", "theme", "../theme/theme1.xml")])),
        ("ppt/slideLayouts/_rels/slideLayout1.xml.rels", None,
         relationships([("rId1", "slideMaster", "../slideMasters/slideMaster1.xml")]))]
    write_package(path, [presentation, slide, master, layout, theme_part] + own_rels, slide[0],
                  [("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml")], name)


def write_document(path, name):
    x, y, w, h = (emu(v) for v in PAGE_FRAME)
    margin = int(round(PAGE_FRAME[0] / 2.54 * 1440))
    document = (HEAD + '<w:document xmlns:w="%s" xmlns:wp="%s" %s><w:body><w:p><w:pPr><w:spacing w:before="0" '
                'w:after="0"/></w:pPr><w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0"><wp:extent '
                'cx="%d" cy="%d"/><wp:effectExtent l="0" t="0" r="0" b="0"/><wp:docPr id="1" name="Diagram"/>'
                '<wp:cNvGraphicFramePr/>%s</wp:inline></w:drawing></w:r></w:p><w:sectPr><w:pgSz w:w="11906" '
                'w:h="16838"/><w:pgMar w:top="%d" w:right="%d" w:bottom="%d" w:left="%d" w:header="708" w:footer="708" '
                'w:gutter="0"/></w:sectPr></w:body></w:document>' %
                (W, WP, NS, w, h, diagram_reference(), margin, margin, margin, margin))
    kind = CT + "wordprocessingml."
    write_package(path, [("word/document.xml", kind + "document.main+xml", document),
                         ("word/theme/theme1.xml", CT + "theme+xml", theme())],
                  "word/document.xml", [("rIdH", "theme", "theme/theme1.xml")], name)


# Each diagram on a slide and on a page: (file name's suffix, writer, the frame, the page's size).
CARRIERS = (("slide.pptx", write_presentation, FRAME, SLIDE), ("page.docx", write_document, PAGE_FRAME, (21.0, 29.7)))


def page_words(folder, stem):
    """pdftotext -bbox of FOLDER/STEM.pdf's first page into STEM.html: its words."""
    html = os.path.join(folder, stem + ".html")
    subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", os.path.join(folder, stem + ".pdf"), html],
                   check=True, timeout=60)
    with open(html, encoding="utf-8") as f:
        return [word.rsplit(">", 1)[-1] for word in f.read().split("</word>")[:-1]]


def texts(tree):
    return [t for text, children in tree for t in [text] + texts(children)]


def main():
    if len(sys.argv) != 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        return 0 if sys.argv[1:2] in (["-h"], ["--help"]) else 2
    folder = os.path.abspath(sys.argv[1])
    os.makedirs(folder, exist_ok=True)
    records, slides = {}, []
    for name, (_, _, tree, _, order, connectors) in DIAGRAMS.items():
        for suffix, write, frame, page in CARRIERS:
            stem = "%s-%s" % (name, suffix.split(".")[0])
            path = os.path.join(folder, stem + "." + suffix.split(".")[1])
            write(path, name)
            records[stem] = {"file": os.path.basename(path), "page": page, "frame": frame, "texts": texts(tree),
                             "order": order, "connectors": connectors, "reference": name + "-slide"}
            if order == "rows":
                records[stem]["rows"] = BLOCK_ROWS
        slides.append(os.path.join(folder, name + "-slide.pptx"))
    # Writer lays out no diagram without its drawing part: a page is judged by LibreOffice's
    # slide of the same diagram.
    profile = "-env:UserInstallation=file://" + os.path.join(folder, "profile")
    subprocess.run(["soffice", profile, "--headless", "--convert-to", "pdf", "--outdir", folder, *slides],
                   check=True, capture_output=True, timeout=600)
    shutil.rmtree(os.path.join(folder, "profile"), ignore_errors=True)
    faults = []
    for name in DIAGRAMS:
        words = page_words(folder, name + "-slide")
        faults += ["%s: LibreOffice's slide has no %r" % (name, t) for t in texts(DIAGRAMS[name][2]) if t not in words]
    with open(os.path.join(folder, "DIAGRAMS.json"), "w", encoding="utf-8") as f:
        json.dump(records, f, indent=1)
    for fault in faults:
        print("smartart_make_diagrams.py: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
