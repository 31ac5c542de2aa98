#!/usr/bin/env python3
"""Seeds of the xml_api_connection harness: the documents the XML API server's tests send, each
ended by its zero byte as a client sends it: the ones the connection refuses itself (numbers
past their fields, no handler, not well-formed, a DTD with an entity), requests answered, refused,
queued under a task and held, an event, tokens with markup, and all of them on one connection.
The tests' oversized documents (more bytes or nodes than a packet holds) are past the harness's
input bound and stay with the tests.
Usage: xml_api_seeds.py CORPUS_DIR"""
import os
import sys

DOCUMENTS = [
    ("negative_command", '<req cid="5" cmd="-1" tkn="abc"/>'),
    ("command_past_32_bits", '<req iid="1" cid="5" cmd="99999999999" tkn="w"/>'),
    ("command_wrapping_to_minus_one", '<req iid="1" cid="5" cmd="4294967295"/>'),
    ("content_past_16_bits", '<req iid="1" cid="65541" cmd="1"/>'),
    ("account_past_8_bits", '<req iid="257" cid="5" cmd="1"/>'),
    ("command_with_letters", '<req iid="1" cid="5" cmd="1x"/>'),
    ("empty_command", '<req iid="1" cid="5" cmd=""/>'),
    ("no_handler", '<req iid="2" cid="5" cmd="1" tkn="t"/>'),
    ("neither_request_nor_event", '<ask iid="1" cid="5" cmd="1"/>'),
    ("no_content", '<req iid="1" cmd="1"/>'),
    ("request_in_capitals", '<REQ iid="1" cid="5" cmd="1"/>'),
    ("not_well_formed", '<req iid="1" cid="5" cmd="1"'),
    ("dtd_with_entity", '<!DOCTYPE req [<!ENTITY e "1">]><req iid="&e;" cid="5" cmd="1"/>'),
    ("undefined_entity", '<req iid="1" cid="5" cmd="1" tkn="&e;"/>'),
    ("refused", '<req iid="1" cid="5" cmd="8" tkn="r"/>'),
    ("answered", '<req iid="1" cid="5" cmd="1" tkn="ok"/>'),
    ("token_with_markup", '<req iid="1" cid="5" cmd="1" tkn="&lt;a&amp;b&gt;"/>'),
    ("token_with_markup_no_handler", '<req iid="2" cid="5" cmd="1" tkn="a&amp;b"/>'),
    ("queued_under_a_task", '<req iid="1" cid="5" cmd="7" tkn="q"/>'),
    ("event", '<evt iid="1" cid="5" cmd="3"/>'),
    ("held_until_the_end", '<req iid="1" cid="5" cmd="9" tkn="l"/>'),
    ("second_content", '<req iid="1" cid="6" cmd="1"/>'),
    ("answered_with_its_own_element",
     '<req iid="1" cid="5" cmd="3" tkn="e"><item id="1">text &amp; more</item><![CDATA[<raw>]]></req>'),
]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = os.path.join(sys.argv[1], "xml_api_connection")
    os.makedirs(folder, exist_ok=True)
    for name, document in DOCUMENTS:
        with open(os.path.join(folder, name + ".xml"), "wb") as out:
            out.write(document.encode() + b"\0")
    with open(os.path.join(folder, "all_on_one_connection.xml"), "wb") as out:
        out.write(b"".join(document.encode() + b"\0" for _, document in DOCUMENTS))


if __name__ == "__main__":
    main()
