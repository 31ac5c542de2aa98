#!/usr/bin/env python3
"""Reads a PDF's outline and link annotations through `qpdf --json` and prints them one per
line, tab-separated, for the navigation tests:

  item PATH CHILDREN ACTION PAGE POSITION URI-HEX TITLE-HEX
  link PAGE LEFT TOP RIGHT BOTTOM ACTION ARGUMENT DEST-PAGE

PATH is the item's place by level ("1.0"); ACTION the action's /S ("GoTo" for a bare /Dest,
"-" for none); PAGE the 1-based target page or -1; POSITION the destination's left when the
page is turned by a quarter, else its top ("-" without a target page). Link corners are
device points at 72 dpi, y downward, on pages shown upright."""
import json
import subprocess
import sys


def load(path):
    # qpdf exits 3 when it only warned.
    done = subprocess.run(["qpdf", "--json", path], capture_output=True)
    if done.returncode not in (0, 3):
        sys.exit(done.stderr.decode(errors="replace"))
    return json.loads(done.stdout)


class Judge:
    def __init__(self, data):
        self.objects = data["qpdf"][1] if "qpdf" in data else data["objects"]
        self.pages = [p["object"] for p in data["pages"]]
        self.root = self.get(self.objects["trailer"]["value"]["/Root"])

    def get(self, value):
        while isinstance(value, str) and value.endswith(" R"):
            value = self.objects.get("obj:" + value, {}).get("value")
        return value

    @staticmethod
    def text(value):
        if value is None:
            return b""
        if value.startswith("u:"):
            return value[2:].encode("utf-8")
        if value.startswith("b:"):
            return bytes.fromhex(value[2:])
        return value.encode("utf-8")

    def action(self, item):
        if item.get("/A") is not None:
            action = self.get(item["/A"])
            return action["/S"][1:], action
        if item.get("/Dest") is not None:
            return "GoTo", {"/D": item["/Dest"]}
        return "-", {}

    def named(self, name, node):
        node = self.get(node) or {}
        pairs = self.get(node.get("/Names", []))
        for key, value in zip(pairs[::2], pairs[1::2]):
            if self.text(key) == name:
                value = self.get(value)
                return value.get("/D") if isinstance(value, dict) else value
        for kid in self.get(node.get("/Kids", [])):
            found = self.named(name, kid)
            if found is not None:
                return found
        return None

    def dest_page(self, dest):
        dest = self.get(dest)
        if isinstance(dest, str):
            dest = self.get(self.named(self.text(dest), (self.get(self.root.get("/Names")) or {}).get("/Dests")))
        if not isinstance(dest, list) or not dest:
            return -1, None
        if isinstance(dest[0], int):
            return dest[0] + 1, dest
        return (self.pages.index(dest[0]) + 1 if dest[0] in self.pages else -1), dest

    def position(self, page, dest):
        if page < 1 or dest is None:
            return "-"
        rotate = self.get(self.objects["obj:" + self.pages[page - 1]]["value"].get("/Rotate", 0)) or 0
        kind = dest[1]
        coordinates = dest[2:]
        left = coordinates[0] if kind in ("/XYZ", "/FitV", "/FitBV", "/FitR") else None
        top = {"/XYZ": 1, "/FitH": 0, "/FitBH": 0, "/FitR": 3}.get(kind)
        top = coordinates[top] if top is not None else None
        value = left if rotate % 180 == 90 else top
        return str(int(value or 0))

    def outline(self, first, path):
        number = 0
        ref = first
        while ref is not None:
            item = self.get(ref)
            kind, action = self.action(item)
            page, dest = self.dest_page(action["/D"]) if kind == "GoTo" else (-1, None)
            uri = self.text(action.get("/URI")) if kind == "URI" else b""
            place = path + [str(number)]
            print("\t".join(["item", ".".join(place), "1" if item.get("/First") else "0", kind, str(page),
                             self.position(page, dest), uri.hex(), self.text(item["/Title"]).hex()]))
            if item.get("/First"):
                self.outline(item["/First"], place)
            ref = item.get("/Next")
            number += 1

    def links(self):
        for number, ref in enumerate(self.pages, 1):
            page = self.get(ref)
            height = page["/MediaBox"][3]
            for annot in self.get(page.get("/Annots", [])):
                annot = self.get(annot)
                kind, action = self.action(annot)
                x1, y1, x2, y2 = annot["/Rect"]
                argument = {"Named": lambda: action["/N"][1:], "URI": lambda: self.text(action["/URI"]).decode(),
                            "GoToR": lambda: self.text(action["/F"]).decode(),
                            "Launch": lambda: self.text(action["/F"]).decode()}.get(kind, lambda: "-")()
                page_of = self.dest_page(action["/D"])[0] if kind == "GoTo" else 0
                print("\t".join(str(v) for v in ["link", number, x1, height - y2, x2, height - y1, kind, argument,
                                                  page_of]))


def main():
    judge = Judge(load(sys.argv[1]))
    outlines = judge.get(judge.root.get("/Outlines"))
    if outlines and outlines.get("/First"):
        judge.outline(outlines["/First"], [])
    judge.links()


if __name__ == "__main__":
    main()
