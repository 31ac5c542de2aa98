"""Judges for the HTML reader's tests, from Python's own codecs and html.parser.

  encode CODEC HEX   the UTF-8 text HEX encoded by CODEC, printed as hex
  decode CODEC HEX   the bytes HEX decoded by CODEC, printed as UTF-16LE hex
"""
import codecs
import sys


def main(argv):
    command, codec, data = argv[1], argv[2], bytes.fromhex(argv[3]) if len(argv) > 3 else b""
    if command == "encode":
        sys.stdout.write(codecs.encode(data.decode("utf-8"), codec).hex())
    elif command == "decode":
        sys.stdout.write(codecs.decode(data, codec, errors="strict").encode("utf-16-le").hex())
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main(sys.argv)
