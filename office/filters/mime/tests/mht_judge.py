#!/usr/bin/python3
"""Web archives written by Python's email package, and email's own reading of them.

make DIR     writes the archives into DIR
judge FILE   prints, one line a leaf part in tree order: the part's media type, its
             Content-Location, its Content-ID, the extension of its decoded name and the hex
             of its decoded bytes (text parts in canonical CR LF form), tab-separated
"""
import email
import email.charset
import email.generator
import email.header
import email.policy
import io
import os
import sys
import zlib
from email.mime.image import MIMEImage
from email.mime.multipart import MIMEMultipart
from email.mime.nonmultipart import MIMENonMultipart

BASE = "http://pages.example.test/docs/"


def png(width):
    """A small valid PNG of one grey row per pixel width."""
    import struct

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(range(width)) for _ in range(width))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, width, 8, 0, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def qp_text(subtype, text):
    charset = email.charset.Charset("utf-8")
    charset.body_encoding = email.charset.QP
    part = MIMENonMultipart("text", subtype)
    part.set_payload(text, charset=charset)
    return part


def page_archive():
    html = ("<html><head><link rel=stylesheet href=\"style.css\"></head><body>\n"
            "<h1>Caf\u00e9 \ud55c\uae00 = ok</h1>\n"
            "<p>" + "A long line of text that the encoder must fold softly. " * 4 + "</p>\n"
            "<img src=\"cid:photo.1@example.test\"><img src=\"pics/dot.gif\">\n"
            "</body></html>\n")
    css = "h1 { color: red; }\np.note\t{ font-weight: bold; }  \n/* \u00e9t\u00e9 */\n"
    root = MIMEMultipart("related", type="text/html")
    page = qp_text("html", html)
    page["Content-Location"] = BASE + "index.htm"
    root.attach(page)
    sheet = qp_text("css", css)
    sheet["Content-Location"] = BASE + "style.css"
    root.attach(sheet)
    photo = MIMEImage(png(24), "png")
    photo["Content-ID"] = "<photo.1@example.test>"
    # The name as RFC 2047 words, as mail programs write non-ASCII names.
    del photo["Content-Type"]
    photo["Content-Type"] = 'image/png; name="=?utf-8?B?7IKs7KeEIOyCrOynhC5qcGc=?="'
    root.attach(photo)
    dot = MIMEImage(b"GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00"
                    b"\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;", "gif")
    dot["Content-Location"] = "pics/dot.gif"
    root.attach(dot)
    binary = MIMEImage(bytes(range(256)) * 7, "jpeg")
    binary["Content-Location"] = BASE + "all-bytes.jpg"
    binary.add_header("Content-Disposition", "attachment", filename="=?euc-kr?B?u+fB+C5qcGc=?=")
    root.attach(binary)
    return root


def nested_archive():
    outer = MIMEMultipart("related")
    choice = MIMEMultipart("alternative")
    choice.attach(qp_text("plain", "Plain words\nover two lines\n"))
    html = qp_text("html", "<p>Rich <b>words</b> \u2014 nested</p>\n")
    choice.attach(html)
    outer.attach(choice)
    picture = MIMEImage(png(5), "png")
    picture["Content-ID"] = "<ABC>"
    outer.attach(picture)
    return outer


def write(message, path, linesep):
    out = io.BytesIO()
    policy = email.policy.compat32.clone(linesep=linesep)
    email.generator.BytesGenerator(out, policy=policy).flatten(message)
    with open(path, "wb") as f:
        f.write(out.getvalue())


def make(folder):
    write(page_archive(), os.path.join(folder, "page_crlf.mht"), "\r\n")
    write(page_archive(), os.path.join(folder, "page_lf.mht"), "\n")
    write(nested_archive(), os.path.join(folder, "nested.mht"), "\r\n")


def decoded_extension(part):
    raw = part.get_param("name") or part.get_param("filename", header="content-disposition")
    if not raw:
        return ""
    name = "".join(text.decode(charset or "ascii") if isinstance(text, bytes) else text
                   for text, charset in email.header.decode_header(raw))
    base = name.replace("\\", "/").rsplit("/", 1)[-1]
    return base[base.rfind("."):] if "." in base else ""


def judge(path):
    with open(path, "rb") as f:
        message = email.message_from_bytes(f.read(), policy=email.policy.compat32)
    for part in message.walk():
        if part.is_multipart():
            continue
        payload = part.get_payload(decode=True)
        if part.get_content_maintype() == "text":
            payload = payload.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
        print("\t".join([part.get_content_type(), part.get("Content-Location", ""), part.get("Content-ID", ""),
                         decoded_extension(part), payload.hex()]))


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("make", "judge"):
        sys.exit(__doc__)
    make(sys.argv[2]) if sys.argv[1] == "make" else judge(sys.argv[2])
