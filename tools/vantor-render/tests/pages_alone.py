"""A document's pages drawn one after another in one run of `vantor-render render`, each
against the same page drawn by a run of its own (`--page N`): byte for byte the same PNG,
or a page took over something of the screen of the page before it."""
import os
import re
import subprocess


def assert_each_page_is_drawn_as_alone(case, tool, document, folder, zoom="100"):
    prefix = os.path.join(folder, "run")
    done = subprocess.run([tool, "render", "--zoom", zoom, document, prefix], capture_output=True, text=True,
                          timeout=300)
    case.assertEqual(done.returncode, 0, done.stderr)
    pages = len([n for n in os.listdir(folder) if re.fullmatch(r"run-\d+\.png", n)])
    case.assertGreater(pages, 1, "a run of one page shows nothing")
    alone = os.path.join(folder, "alone.png")
    for page in range(1, pages + 1):
        done = subprocess.run([tool, "render", "--zoom", zoom, "--page", str(page), "--output", alone, document],
                              capture_output=True, text=True, timeout=300)
        case.assertEqual(done.returncode, 0, done.stderr)
        with open(alone, "rb") as one, open("%s-%d.png" % (prefix, page), "rb") as of_run:
            case.assertTrue(of_run.read() == one.read(), "page %d of %d differs from the page drawn alone" %
                            (page, pages))
        os.remove("%s-%d.png" % (prefix, page))
