#!/usr/bin/python3
"""Web archives written by the MHT writer, judged by Python's email package and PIL.

judge FILE       prints what email reads of the archive, one fact a line, tab-separated:
                 "top" and the top media type with its number of parts; "lines" and 1 when
                 every line ends in CR LF, then the longest Base64 body line; then one
                 "part" line a leaf in tree order: media type, Content-ID, charset and, for
                 a picture, "WxH" and the hex of PIL's RGBA pixels, else the decoded bytes
                 in hex
picture FILE W H writes a PNG of W x H pixels with PIL
pixels FILE      prints a picture file as the judge prints a picture part ("WxH:" and hex)
size FILE        prints a picture file's "WxH"
root FILE DIR    writes the HTML root into DIR/root.html with each "cid:" reference turned
                 into the file name of its part, the parts beside it
"""
import email
import email.policy
import io
import os
import sys

from PIL import Image


def leaves(message):
    if message.is_multipart():
        for part in message.get_payload():
            yield from leaves(part)
    else:
        yield message


def content_id(part):
    cid = part.get("Content-ID", "")
    return cid.strip().lstrip("<").rstrip(">")


def judge(path):
    raw = open(path, "rb").read()
    message = email.message_from_bytes(raw, policy=email.policy.compat32)
    print("top\t%s\t%d" % (message.get_content_type(), len(message.get_payload())
                           if message.is_multipart() else 0))
    lines = raw.split(b"\n")
    crlf = all(line.endswith(b"\r") for line in lines[:-1]) and lines[-1] == b""
    longest = 0
    for part in leaves(message):
        if part.get("Content-Transfer-Encoding", "").lower() == "base64":
            body = part.get_payload()
            longest = max([longest] + [len(l) for l in body.split("\r\n")])
    print("lines\t%d\t%d" % (1 if crlf else 0, longest))
    for part in leaves(message):
        data = part.get_payload(decode=True) or b""
        if part.get_content_maintype() == "image":
            value = pixels(data)
        else:
            value = data.hex()
        print("part\t%s\t%s\t%s\t%s" % (part.get_content_type(), content_id(part),
                                        part.get_content_charset() or "", value))


def pixels(data):
    picture = Image.open(io.BytesIO(data)).convert("RGBA")
    return "%dx%d:%s" % (picture.width, picture.height, picture.tobytes().hex())


def picture(path, width, height):
    image = Image.new("RGBA", (width, height))
    image.putdata([((x * 37) % 256, (y * 53) % 256, (x + y) % 256, 255)
                   for y in range(height) for x in range(width)])
    image.save(path, "PNG")


def root(path, folder):
    message = email.message_from_bytes(open(path, "rb").read(), policy=email.policy.compat32)
    names = {}
    html = None
    for n, part in enumerate(leaves(message)):
        if part.get_content_type() == "text/html" and html is None:
            html = part.get_payload(decode=True).decode(part.get_content_charset() or "utf-8")
        elif content_id(part):
            name = "part%d_%s" % (n, part.get_param("name") or "file")
            open(os.path.join(folder, name), "wb").write(part.get_payload(decode=True))
            names[content_id(part)] = name
    for cid, name in names.items():
        html = html.replace("cid:" + cid, name)
    open(os.path.join(folder, "root.html"), "w", encoding="utf-8").write(html.lstrip("\ufeff"))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    if sys.argv[1] == "judge":
        judge(sys.argv[2])
    elif sys.argv[1] == "picture":
        picture(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    elif sys.argv[1] == "pixels":
        print(pixels(open(sys.argv[2], "rb").read()))
    elif sys.argv[1] == "size":
        print(pixels(open(sys.argv[2], "rb").read()).split(":")[0])
    elif sys.argv[1] == "root":
        root(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
