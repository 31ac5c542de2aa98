"""The other reader of ini files: Python's configparser, set as the engine reads its files
('=' only, '#' and ';' comments, no interpolation). --make PATH SEED writes a file of 1,000
keys in random order over a few sections, with a byte-order mark, blanks around the '=', '=' inside values and text beyond ASCII; then, and without --make, prints
section<TAB>key<TAB>value for every key configparser reads from PATH."""
import configparser
import random
import sys


def make(path, seed):
    rng = random.Random(seed)
    lines = []
    sections = ["general", "relay", "common_strings", "device"]
    keys = ["key.%04d" % i for i in range(1000)]
    rng.shuffle(keys)
    for index, key in enumerate(keys):
        if index % 250 == 0:
            lines.append("[%s]" % sections[index // 250])
            lines.append("# a comment")
            lines.append("; another")
        value = rng.choice(["plain", "with = sign", "caf\u00e9 \u20ac", "", "tab\tinside", "42"]) + str(index)
        lines.append("%s%s=%s%s" % (key, rng.choice(["", " ", "\t"]), rng.choice(["", " "]), value))
        if index % 97 == 0:
            lines.append("")
    with open(path, "w", encoding="utf-8-sig", newline="") as file:
        file.write("\r\n".join(lines) + "\r\n")


def main(arguments):
    if arguments[0] == "--make":
        make(arguments[1], int(arguments[2]))
        path = arguments[1]
    else:
        path = arguments[0]
    parser = configparser.ConfigParser(delimiters=("=",), comment_prefixes=("#", ";"), interpolation=None)
    with open(path, encoding="utf-8-sig") as file:
        parser.read_file(file)
    for section in parser.sections():
        for key, value in parser.items(section):
            print("%s\t%s\t%s" % (section, key, value.replace("\t", "\\t")))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
