#!/usr/bin/env python3
"""The fonts of the page's languages other than English, cut down to the
characters their catalogues use, the script that tells the page which
faces each language loads (faces.js, a --pre-js of the module), and the
page's own texts in each language (page-CODE.json, from page_texts.json).

English needs only the page's own ASCII face (font.woff2). The other Latin
languages add the accented letters of their catalogues, and Russian its
Cyrillic, to that same family (the CSS family emscripten's SDL_ttf draws
with: the font's path). Japanese and Simplified Chinese are drawn in faces
of their own, under the family of the path the game opens for them
(src/game/game.h), each with ASCII too since their texts mix it in.

Usage: web_fonts.py --pyftsubset P --latin FONT --japanese FONT --chinese FONT
                    --sources PROJECT_DIR --site FOLDER --faces-js FILE
                    --page-texts page_texts.json
"""

import argparse
import json
import os
import re
import subprocess
import sys

ASCII = "".join(chr(point) for point in range(0x20, 0x7F))


def read(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def translated_characters(po_path):
    """Every character of the msgstr lines of a .po file, escapes read."""
    characters = set()
    in_translation = False
    for line in read(po_path).splitlines():
        if line.startswith("msgstr"):
            in_translation = True
        elif line.startswith(("msgid", "msgctxt", "#")):
            in_translation = False
        if not in_translation:
            continue
        quoted = line[line.find('"'):]
        if quoted.startswith('"'):
            characters.update(json.loads(quoted))
    return characters


def game_languages(sources):
    """(code, own name, short name, script) of each language of the game
    with a catalogue, English first: the pseudo-language has none."""
    found = re.findall(r'\{"([^"]+)", "([^"]+)", "([^"]+)", Script::([A-Z]+)\}',
                       read(os.path.join(sources, "src/text/language.cpp")))
    return [language for language in found
            if language[0] == "en" or os.path.exists(os.path.join(sources, "po", language[0] + ".po"))]


def font_path_constant(game_h, name):
    found = re.search(name + r'\[\] = "([^"]+)"', read(game_h))
    if not found:
        sys.exit(f"web_fonts.py: no {name} in {game_h}")
    return os.path.normpath(found.group(1))


def unicode_range(characters):
    return ",".join(f"U+{ord(c):X}" for c in sorted(characters))


def subset(pyftsubset, font, characters, output, font_number=0):
    text_file = output + ".characters"
    with open(text_file, "w", encoding="utf-8") as file:
        file.write("".join(sorted(characters)))
    subprocess.run([pyftsubset, font, f"--text-file={text_file}", f"--font-number={font_number}", "--flavor=woff2",
                    "--no-hinting", "--drop-tables+=FFTM", "--layout-features=*", f"--output-file={output}",
                    # A character the font lacks fails the build rather
                    # than leaving a box in the game.
                    "--no-ignore-missing-unicodes"],
                   check=True)
    os.remove(text_file)


def main():
    parser = argparse.ArgumentParser()
    for name in ("pyftsubset", "latin", "japanese", "chinese", "sources", "site", "faces_js", "page_texts"):
        parser.add_argument("--" + name.replace("_", "-"), required=True)
    arguments = parser.parse_args()
    sources = arguments.sources
    languages = game_languages(sources)
    if not languages:
        sys.exit("web_fonts.py: no languages found in src/text/language.cpp")
    game_h = os.path.join(sources, "src/game/game.h")
    latin_family = "font.ttf"

    # Each script's characters beyond ASCII: its catalogues' and the names
    # the menu's control and the notice of a change show of its languages.
    wanted = {"LATIN": set(), "CYRILLIC": set(), "JAPANESE": set(), "CHINESE": set()}
    for code, own_name, short_name, script in languages:
        wanted[script].update(own_name + short_name)
        if code != "en":
            wanted[script].update(translated_characters(os.path.join(sources, "po", code + ".po")))
    for script in wanted:
        wanted[script] = {c for c in wanted[script] if c not in ASCII and c >= " "}

    # The faces of each script: file, family, the characters it holds, and
    # the range it is declared for (none: the whole family is its own).
    faces = {
        "LATIN": ("font-latin.woff2", arguments.latin, 0, latin_family, wanted["LATIN"], True),
        "CYRILLIC": ("font-ru.woff2", arguments.latin, 0, latin_family, wanted["CYRILLIC"], True),
        "JAPANESE": ("font-ja.woff2", arguments.japanese, 0, font_path_constant(game_h, "JAPANESE_FONT"),
                     wanted["JAPANESE"] | set(ASCII), False),
        "CHINESE": ("font-zh.woff2", arguments.chinese, 0, font_path_constant(game_h, "CHINESE_FONT"),
                    wanted["CHINESE"] | set(ASCII), False),
    }
    declared = {}
    for script, (name, font, number, family, characters, ranged) in faces.items():
        subset(arguments.pyftsubset, font, characters, os.path.join(arguments.site, name), number)
        face = {"family": family, "url": name}
        if ranged:
            face["unicodeRange"] = unicode_range(characters)
        declared[script] = face
    by_language = {code: ([] if code == "en" else [declared[script]]) for code, _, _, script in languages}
    with open(arguments.faces_js, "w", encoding="utf-8") as file:
        file.write("// Made by web/web_fonts.py: the faces each language loads beyond the page's own.\n")
        file.write("var QUANDREL_LANGUAGE_FACES = " + json.dumps(by_language, ensure_ascii=False) + ";\n")
    # The page's own texts, a file a language that the page fetches in it.
    with open(arguments.page_texts, encoding="utf-8") as file:
        tables = json.load(file)
    for code, _, _, _ in languages:
        if code == "en":
            continue
        if code not in tables:
            sys.exit(f"web_fonts.py: {arguments.page_texts} has no texts for {code}")
        with open(os.path.join(arguments.site, f"page-{code}.json"), "w", encoding="utf-8") as file:
            json.dump(tables[code], file, ensure_ascii=False, separators=(",", ":"))


if __name__ == "__main__":
    main()
