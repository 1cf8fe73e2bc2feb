#!/usr/bin/env python3
"""Builds a language's extra words, assets/content/extra_<lang>.txt, from Debian's
word lists: wamerican (English), wspanish (Spanish), wfrench (French).

Kept: lower-case entries (no proper names) made only of the language's letters
(no apostrophes, hyphens or dots), 3 to 8 letters long (the wheel holds 3 to 8
letters), neither a word of assets/content/blocklist.txt nor its plural in "s"
(the content linter refuses both) nor a form of a vulgar verb (VULGAR_FORMS); written upper case, one word a line, sorted.

Accents are kept as the language writes them: an accented letter is a wheel
letter of its own (Ñ is not N, É is not E), and a linked word is looked up
exactly as spelled. wfrench writes the ligature œ as "oe"; it is restored where
French always writes it ("oeu", "oeil", and "oe" starting a word), so that the
extra words match answers such as CŒUR letter for letter.

Usage: tools/make_extra_words.py [--lang en|es|fr] [--dict PATH] [--out PATH]
"""
import argparse
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

LANGUAGES = {
    "en": ("/usr/share/dict/american-english", "a-z"),
    "es": ("/usr/share/dict/spanish", "a-zñáéíóúü"),
    "fr": ("/usr/share/dict/french", "a-zàâäçéèêëîïôöùûüÿœæ"),
}


# Vulgar verbs and their many forms, which a list of base words cannot hold. Each
# pattern must match a whole word; nouns that share a stem (FOLLETO, POLLO,
# CHIEN, BAISSER) are spelled out of reach on purpose.
VULGAR_FORMS = {
    "en": [],
    "es": [
        r"jod\w*", r"foll(a|as|an|o|ó|é|e|es|en|ar|ad[ao]s?|ando|amos|áis|ador[a]?|adores)",
        r"put(a|as|o|os|ero|eros|ear|ería|erías|esc[ao]s?|añ\w*)",
        r"cag\w*", r"merd\w*",
        r"me(ar|ad[ao]s?|ando|ón|ona|ones|onas)", r"pollas?", r"mamad[ao]s?", r"mamón|mamona",
        r"pajer[ao]s?", r"boller[ao]s?", r"choch[ao]s?",
    ],
    "fr": [
        r"encul\w*", r"niqu(e|es|ent|er|eur|eurs|ez|ons|é|ée|és|ées|a|ai|ais|ait|ant)",
        r"branl\w*", r"merd\w*", r"salop\w*", r"fout\w*", r"couill\w*", r"conn(ard|arde|asse|erie)s?",
        r"chi(e|es|ent|er|era|erai|erais|erait|eras|erez|erie|eriez|erons|eront|ez|ons|ions|iez|ai|aient|ais|ait|ant|ante|antes|ants|as|asse|asses|âmes|âtes|ât|é|ée|ées|és)",
        r"bais(e|es|ent|a|ai|ais|ait|aient|ant|as|asse|ons|ez|iez|era|erai|eras|erez|eur|eurs|euse|euses|é|ée|és|ées|âmes|ât|âtes)",
        r"bites?", r"chattes?", r"culs?", r"nègre\w*", r"négresse\w*", r"négro\w*", r"bicots?", r"youpin\w*",
        r"youtres?", r"bamboulas?", r"gouines?", r"tapettes?", r"pédés?", r"enfoiré\w*",
    ],
}


def restore_ligatures(word):
    word = word.replace("oeu", "œu").replace("oeil", "œil")
    return "œ" + word[2:] if word.startswith("oe") else word


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--lang", choices=sorted(LANGUAGES), default="en")
    parser.add_argument("--dict")
    parser.add_argument("--out")
    parser.add_argument("--blocklist", default=str(ROOT / "assets/content/blocklist.txt"))
    args = parser.parse_args()
    source_path, letters = LANGUAGES[args.lang]
    source_path = args.dict or source_path
    out_path = args.out or str(ROOT / f"assets/content/extra_{args.lang}.txt")
    word_re = re.compile(f"[{letters}]{{3,8}}")
    vulgar_re = re.compile("|".join(f"(?:{p})" for p in VULGAR_FORMS[args.lang]) or "(?!)")

    blocked = {line.strip().lower() for line in open(args.blocklist, encoding="utf-8") if line.strip()}
    words = set()
    with open(source_path, encoding="utf-8", errors="strict") as source:
        for line in source:
            word = line.strip()
            if args.lang == "fr":
                word = restore_ligatures(word)
            plural_of_blocked = word.endswith("s") and len(word) > 3 and word[:-1] in blocked
            vulgar = vulgar_re.fullmatch(word) is not None
            if word_re.fullmatch(word) and word not in blocked and not plural_of_blocked and not vulgar:
                words.add(word.upper())
    with open(out_path, "w", encoding="utf-8", newline="\n") as out:
        for word in sorted(words):
            out.write(word + "\n")
    print(f"{len(words)} words -> {out_path}", file=sys.stderr)


if __name__ == "__main__":
    main()
