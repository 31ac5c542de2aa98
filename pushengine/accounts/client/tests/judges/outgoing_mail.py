"""An outgoing message built with Python's email package, for the mail road.

`outgoing_mail.py DIR [PDF_BYTES]` builds a message (a Hangul subject, two recipients, a plain
body, a PDF of PDF_BYTES, by default 50 KiB, and a short text file attached), writes it to DIR/message.eml, parses that file
back with the email package and writes each attachment's bytes to DIR/NAME. It prints one
JSON line of what the parsed message holds:
  subject, to, body       the texts as UTF-8 (`to` the To header as written)
  subject16, body16       the same in UTF-16LE hex, as the engine's records carry them
  recipients              [{"name16", "address16"}] of the To header, in order
  attachments             [{"name", "type", "size"}] in order
"""

import email
import email.policy
import json
import os
import sys
from email.message import EmailMessage

SUBJECT = "분기 계획 보고서"
TO = ("김민준 <minjun@relay.test>", "bob@relay.test")
BODY = "안녕하세요,\n\nThe quarterly plan is attached.\n"
PDF_SIZE = 50 * 1024


def pdf(size):
    """A one-page PDF of exactly `size` bytes: its content stream padded with comment lines."""
    def build(padding):
        stream = b"BT /F1 12 Tf 72 720 Td (Quarterly plan) Tj ET\n" + b"% " + b"x" * padding + b"\n"
        objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
                   b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                   b"/Resources << /Font << /F1 5 0 R >> >> >>",
                   b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"endstream",
                   b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
        out = bytearray(b"%PDF-1.4\n")
        offsets = []
        for number, body in enumerate(objects, 1):
            offsets.append(len(out))
            out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
        xref = len(out)
        out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
        out += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
        out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
        return bytes(out)
    padding = size - len(build(0))
    made = build(padding)
    # The stream's length has more digits with the padding: take the difference off again.
    return build(padding - (len(made) - size))


def utf16(text):
    return text.encode("utf-16-le").hex()


def main(folder, pdf_size=PDF_SIZE):
    message = EmailMessage()
    message["Subject"] = SUBJECT
    message["From"] = "me@relay.test"
    message["To"] = ", ".join(TO)
    message.set_content(BODY)
    report = pdf(pdf_size)
    assert len(report) == pdf_size
    message.add_attachment(report, maintype="application", subtype="pdf", filename="plan.pdf")
    message.add_attachment("Agenda\n1. Plan\n2. Budget\n", subtype="plain", filename="agenda.txt")
    eml = os.path.join(folder, "message.eml")
    with open(eml, "wb") as out:
        out.write(message.as_bytes())

    with open(eml, "rb") as back:
        parsed = email.message_from_binary_file(back, policy=email.policy.default)
    body = parsed.get_body(preferencelist=("plain",)).get_content()
    attachments = []
    for part in parsed.iter_attachments():
        data = part.get_content()
        data = data.encode() if isinstance(data, str) else data
        with open(os.path.join(folder, part.get_filename()), "wb") as out:
            out.write(data)
        attachments.append({"name": part.get_filename(), "type": part.get_content_type(), "size": len(data)})
    print(json.dumps({
        "subject": str(parsed["Subject"]), "to": str(parsed["To"]), "body": body,
        "subject16": utf16(str(parsed["Subject"])), "body16": utf16(body),
        "recipients": [{"name16": utf16(a.display_name), "address16": utf16(a.addr_spec)}
                       for a in parsed["To"].addresses],
        "attachments": attachments}))


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3) or sys.argv[1] in ("-h", "--help"):
        print(__doc__, file=sys.stdout if len(sys.argv) == 2 else sys.stderr)
        sys.exit(0 if len(sys.argv) == 2 else 2)
    if len(sys.argv) == 3 and not sys.argv[2].isdigit():
        print("outgoing_mail.py: PDF_BYTES must be a number of bytes", file=sys.stderr)
        sys.exit(2)
    main(sys.argv[1], *(int(a) for a in sys.argv[2:]))
