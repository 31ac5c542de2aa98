"""Python's urllib as the judge of the engine's URLs.

Each input line is "split HEX" (the URL's UTF-8 in hex); the answer is a JSON line with
the parts of urlsplit: scheme, host, port, path without its leading '/', and the query
arguments as [name, value] pairs, percent-decoded, value null for a name without '='.

With "--build N SEED" it makes N URLs of the engine's shapes with urllib (urlunsplit,
urlencode with quote) and prints each as tab-separated fields: the URL, scheme, host,
port ("-" for none), path, and the raw query arguments as "name=value;" in order.
"""

import json
import random
import sys
from urllib.parse import quote, unquote, urlencode, urlsplit, urlunsplit


def query_pairs(query):
    pairs = []
    for item in query.split("&"):
        if not item:
            continue
        name, equals, value = item.partition("=")
        pairs.append([unquote(name), unquote(value) if equals else None])
    return pairs


def build(count, seed):
    rng = random.Random(seed)
    alphabet = list("aZ9 &=?/#%+:;@!$'()*,[]<>\"~-._") + ["\u00e9", "\u4e2d", "\U0001F600"]
    for i in range(count):
        scheme = rng.choice(["http", "https"])
        host = f"srv{i}.example.org"
        port = rng.choice([None, rng.randrange(1, 65536)])
        path = rng.choice(["", "gsd/gsdService/getPos", "ils/isp_lookup", "a/b/c"])
        args = [(f"k{n}", "".join(rng.choice(alphabet) for _ in range(rng.randrange(0, 10)))) for n in range(rng.randrange(0, 4))]
        query = urlencode(args, quote_via=quote, safe="")
        netloc = host if port is None else f"{host}:{port}"
        url = urlunsplit((scheme, netloc, "/" + path if path or query else "", query, ""))
        raw = "".join(f"{pair}{'' if '=' in pair else '='};" for pair in query.split("&") if pair)
        print("\t".join([url, scheme, host, "-" if port is None else str(port), path, raw]))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--build":
        build(int(sys.argv[2]), int(sys.argv[3]))
        return
    for line in sys.stdin:
        kind, data = line.split()
        parts = urlsplit(bytes.fromhex(data).decode("utf-8"))
        print(json.dumps({
            "scheme": parts.scheme,
            "host": parts.hostname or "",
            "port": parts.port,
            "path": parts.path[1:] if parts.path.startswith("/") else parts.path,
            "query": query_pairs(parts.query),
        }, ensure_ascii=True))


if __name__ == "__main__":
    main()
