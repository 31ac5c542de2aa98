#!/usr/bin/env python3
"""Seeds of the eif_serial_line harness: the lines the EIF tests type, each group behind the
stand-in browser's byte (bit 0: it loads the pages it opens; bit 1: it has a document; bits 2
to 4 and 5 to 7: the document's input and select elements): the switches in either case with
spaces, links and locations, pages opened and images, proxy connections, form values, and a
URL that fills the output buffer.
Usage: eif_serial_line_seeds.py CORPUS_DIR"""
import os
import sys


def browser(loads=False, document=False, inputs=0, selects=0):
    return int(loads) | int(document) << 1 | inputs << 2 | selects << 5


SEEDS = [
    ("switches", browser(document=True, inputs=2, selects=2),
     ["* skt * acc time = 1", "*SKT*ACCTIME=1", "*SKT*ACCTIME=2", "*SKT*AccTime=0", "*SKT*NEWPAGE=1",
      "*SKT*DELCACHE", "*SKT*DELCACHEX", "*SKT*FORMAT=ALL", "SKT*ACCTIME=1", "*SK"]),
    ("get_url", browser(document=True),
     ["*SKT*GETURL=3", "*SKT*GETURL=0", "*SKT*GETURL=6", "*SKT*GETURL=2147483647", "*SKT*GETURL=2147483648",
      "*SKT*GETURL=-1", "*SKT*GETURL=3x"]),
    ("open_pages", browser(loads=True, document=True, inputs=1, selects=3),
     ["*SKT*UOPEN=wps://start", "*SKT*UOPEN=http://picture.png", "*SKT*NEWPAGE=1", "*SKT*UOPEN=wps://next"]),
    ("wap_connection", browser(loads=True, document=True),
     ["*SKT*WAPCON:proxy.example:8080,wps://start", "*SKT*WAPCON:proxy,wps://x", "*SKT*WAPCON:host:0,wps://x",
      "*SKT*WAPCON:host:65536,wps://x", "*SKT*WAPCON:,wps://x", "*SKT*WAPCON:host,"]),
    ("forms", browser(document=True, inputs=2, selects=2),
     ["*SKT*INPUT=first", "*SKT*INPUT=second", "*SKT*SELECT=1", "*SKT*SELECT=0", "*SKT*INPUT=third"]),
    ("long_url", browser(loads=True, document=True), ["*SKT*UOPEN=http://" + "a" * 4080, "*SKT*GETURL=0"]),
]


def main():
    folder = os.path.join(sys.argv[1], "eif_serial_line")
    os.makedirs(folder, exist_ok=True)
    for name, flags, lines in SEEDS:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bytes([flags]) + "".join(line + "\r\n" for line in lines).encode())


if __name__ == "__main__":
    main()
