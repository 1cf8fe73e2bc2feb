#!/usr/bin/env python3
"""Builds assets/content/extra_en.txt, the English extra words, from Debian's
wamerican list (/usr/share/dict/american-english).

Kept: lower-case entries (no proper names) of the letters a-z only (no
apostrophes, no accents), 3 to 8 letters long (the wheel holds 3 to 8 letters),
neither a word of assets/content/blocklist.txt nor its plural in "s" (the
content linter refuses both); written upper case, one word a line, sorted.

The Spanish and French lists (extra_es.txt, extra_fr.txt) are small and
written by hand; this script does not touch them.

Usage: tools/make_extra_words.py [--dict PATH] [--out PATH]
"""
import argparse
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
WORD = re.compile(r"[a-z]{3,8}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dict", default="/usr/share/dict/american-english")
    parser.add_argument("--out", default=str(ROOT / "assets/content/extra_en.txt"))
    parser.add_argument("--blocklist", default=str(ROOT / "assets/content/blocklist.txt"))
    args = parser.parse_args()

    blocked = {line.strip().lower() for line in open(args.blocklist, encoding="utf-8") if line.strip()}
    words = set()
    with open(args.dict, encoding="utf-8", errors="strict") as source:
        for line in source:
            word = line.strip()
            plural_of_blocked = word.endswith("s") and len(word) > 3 and word[:-1] in blocked
            if WORD.fullmatch(word) and word not in blocked and not plural_of_blocked:
                words.add(word.upper())
    with open(args.out, "w", encoding="utf-8", newline="\n") as out:
        for word in sorted(words):
            out.write(word + "\n")
    print(f"{len(words)} words -> {args.out}", file=sys.stderr)


if __name__ == "__main__":
    main()
