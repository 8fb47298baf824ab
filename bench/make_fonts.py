#!/usr/bin/python3
"""Writes a large synthetic font set for the catalogue benchmark.

    make_fonts.py OUTDIR [COUNT]

OUTDIR/fonts gets COUNT (default 2000) tiny TrueType fonts, each its own
family: Latin names, Japanese families (a Japanese family name and enough
coverage that fontconfig reports the language "ja"), and symbol-like
families with no language at all. OUTDIR/fonts.conf lists only that folder
and keeps its cache in OUTDIR/cache; the cache is built before returning.

    FONTCONFIG_FILE=OUTDIR/fonts.conf bench_catalogue

Needs Debian's python3-fonttools and fontconfig's command-line tools.
"""

import io
import os
import shutil
import subprocess
import sys
import tempfile

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

PROBE_CODEPOINT = 0xE000


def box_glyph():
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 700))
    pen.lineTo((450, 700))
    pen.lineTo((450, 0))
    pen.closePath()
    return pen.glyph()


def build(codepoints, names, code_pages=0):
    """One font whose every mapped character is the same box."""
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder([".notdef", "box"])
    fb.setupCharacterMap({cp: "box" for cp in codepoints})
    fb.setupGlyf({".notdef": TTGlyphPen(None).glyph(), "box": box_glyph()})
    fb.setupHorizontalMetrics({".notdef": (500, 0), "box": (500, 50)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable(names, mac=False)
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200,
                ulCodePageRange1=code_pages)
    fb.setupPost()
    out = io.BytesIO()
    fb.save(out)
    return out.getvalue()


def names_for(family):
    """Name records for a family given as {language: name}."""
    english = family.get("en") or next(iter(family.values()))
    ps = "".join(ch for ch in english if ch.isascii() and ch.isalnum())
    full = {lang: name + " Regular" for lang, name in family.items()}
    return {
        "familyName": family,
        "styleName": "Regular",
        "uniqueFontIdentifier": ps + "-Regular",
        "fullName": full,
        "psName": ps + "-Regular",
    }


def orthography(language, workdir):
    """The characters fontconfig needs to report a language, read from
    fc-validate on a font that covers none of them."""
    probe = os.path.join(workdir, "probe.ttf")
    with open(probe, "wb") as f:
        f.write(build([PROBE_CODEPOINT], names_for({"en": "Probe"})))
    out = subprocess.run(["fc-validate", "-v", "-l", language, probe],
                         capture_output=True, text=True).stdout
    return [int(line, 16) for line in out.split() if line.startswith("0x")]


def rename(template, family):
    """The template font under another family name; its other tables are
    copied as they are, which keeps writing thousands of fonts quick."""
    font = TTFont(io.BytesIO(template), lazy=True)
    table = font["name"]
    table.names = []
    for key, name_id in (("familyName", 1), ("styleName", 2), ("uniqueFontIdentifier", 3),
                         ("fullName", 4), ("psName", 6)):
        value = names_for(family)[key]
        if isinstance(value, str):
            value = {"en": value}
        table.addMultilingualName(value, ttFont=font, nameID=name_id, mac=False)
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


LATIN_WORDS = ["Arial", "Century", "Garamond", "Futura", "Helvetica", "Bodoni", "Caslon",
               "Didot", "Frutiger", "Gill", "Optima", "Rockwell", "Univers", "Baskerville"]
LATIN_STYLES = ["", " Black", " Narrow", " Condensed", " Light", " Rounded", " Mono"]
JAPANESE_WORDS = ["ゴシック", "明朝", "丸ゴシック", "楷書", "行書", "教科書体", "ポップ体"]
JAPANESE_LATIN = ["Gothic", "Mincho", "Maru Gothic", "Kaisho", "Gyosho", "Kyokasho", "Pop"]
SYMBOL_WORDS = ["Dingbats", "Ornaments", "Wingding", "Arrows", "Marks", "Pictograph"]


def family_of(i):
    """Kind and family names of font number i: six Latin, three Japanese and
    one symbol-like family in every ten."""
    kind = i % 10
    if kind < 6:
        word = LATIN_WORDS[i % len(LATIN_WORDS)]
        style = LATIN_STYLES[(i // 10) % len(LATIN_STYLES)]
        return "latin", {"en": f"{word} Bench {i:05d}{style}"}
    if kind < 9:
        j = i % len(JAPANESE_WORDS)
        japanese = f"ベンチ{JAPANESE_WORDS[j]}{i:05d}"
        if i % 3 == 0:
            return "japanese", {"ja": japanese}
        return "japanese", {"en": f"Bench {JAPANESE_LATIN[j]} {i:05d}", "ja": japanese}
    return "symbol", {"en": f"Bench {SYMBOL_WORDS[i % len(SYMBOL_WORDS)]} {i:05d}"}


def fc_langs(path):
    return subprocess.run(["fc-query", "-f", "%{lang}", path],
                          capture_output=True, text=True).stdout.split("|")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    outdir = os.path.abspath(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    fontdir = os.path.join(outdir, "fonts")
    cachedir = os.path.join(outdir, "cache")
    shutil.rmtree(fontdir, ignore_errors=True)
    shutil.rmtree(cachedir, ignore_errors=True)
    os.makedirs(fontdir)

    ascii_letters = list(range(0x20, 0x7F))
    with tempfile.TemporaryDirectory() as work:
        english = orthography("en", work)
        japanese = orthography("ja", work)
    if not english or not japanese:
        sys.exit("fc-validate reported no characters for en or ja")

    placeholder = names_for({"en": "Template"})
    templates = {
        "latin": build(sorted(set(ascii_letters + english)), placeholder, code_pages=1 << 0),
        "japanese": build(sorted(set(ascii_letters + english + japanese)), placeholder,
                          code_pages=(1 << 0) | (1 << 17)),
        "symbol": build(list(range(0xF020, 0xF100)), placeholder, code_pages=1 << 31),
    }

    first_of_kind = {}
    total = 0
    for i in range(count):
        kind, family = family_of(i)
        path = os.path.join(fontdir, f"bench{i:05d}.ttf")
        data = rename(templates[kind], family)
        with open(path, "wb") as f:
            f.write(data)
        total += len(data)
        first_of_kind.setdefault(kind, path)

    conf = os.path.join(outdir, "fonts.conf")
    with open(conf, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0"?>\n'
                '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                "<fontconfig>\n"
                f"  <dir>{fontdir}</dir>\n"
                f"  <cachedir>{cachedir}</cachedir>\n"
                "</fontconfig>\n")

    # The classes the benchmark relies on, as fontconfig sees them.
    expected = {"latin": "en", "japanese": "ja", "symbol": None}
    for kind, path in first_of_kind.items():
        langs = [lang for lang in fc_langs(path) if lang]
        want = expected[kind]
        if (want and want not in langs) or (not want and langs):
            sys.exit(f"{path}: fontconfig reports languages {langs}, expected {want or 'none'}")

    env = dict(os.environ, FONTCONFIG_FILE=conf)
    subprocess.run(["fc-cache", "-f"], env=env, check=True)
    print(f"{count} fonts, {total // 1024} KiB in {fontdir}")
    print(f"FONTCONFIG_FILE={conf}")


if __name__ == "__main__":
    main()
