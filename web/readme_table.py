#!/usr/bin/env python3
"""Keeps the README's table of a first visit of the web page the build's own.

The table stands in README.md between two marker lines, as an indented
block: the lines of the build's report (first-visit.txt, make_site.py). With
--write, the block is rewritten from the report (make web-readme); without,
the block is compared with it, and a difference fails, so that a test
catches a table left behind by a change of the page: the same files, each
of the same size, and compressed to within COMPRESSED_TOLERANCE of the
table's, and COMPRESSED_SLACK bytes. (The same sources built in another folder make a module of the
same size whose WebAssembly exception code LLVM lays out in another order,
which gzip and brotli shrink by a few bytes more or less.)

Usage: readme_table.py --report FILE --readme README.md [--write]
"""

import argparse
import sys

START = "<!-- The table below is written by the web build (make web-readme): not by hand. -->"
END = "<!-- The end of the table written by the web build. -->"
INDENT = "    "
# How far a compressed size may stray from the table's: a share of it, and
# some bytes more for the small files, in which the hashes of the names
# they hold (other bytes in another folder's build) weigh the most.
COMPRESSED_TOLERANCE = 0.005
COMPRESSED_SLACK = 64


def block(report):
    return "".join(INDENT + line if line.strip() else line for line in report.splitlines(keepends=True))


def rows(text):
    """The table's rows, each file's name with its sizes: as it is, gzip,
    brotli."""
    found = {}
    for line in text.splitlines():
        fields = line.split()
        if len(fields) == 4 and all(field.isdigit() for field in fields[1:]):
            found[fields[0]] = [int(field) for field in fields[1:]]
    return found


def differences(shown, wanted):
    """What differs between the README's rows and the build's, beyond what
    another folder's build may make."""
    found = []
    if list(shown) != list(wanted):
        return [f"the files are {list(shown)}, the build's {list(wanted)}"]
    for name, (raw, *compressed) in wanted.items():
        if shown[name][0] != raw:
            found.append(f"{name}: {shown[name][0]} bytes, the build's {raw}")
        for kind, value, table in zip(("gzip", "brotli"), compressed, shown[name][1:]):
            if abs(table - value) > COMPRESSED_TOLERANCE * value + COMPRESSED_SLACK:
                found.append(f"{name}: {table} bytes with {kind}, the build's {value}")
    return found


def main():
    parser = argparse.ArgumentParser(description="Writes or checks the README's table of a first visit.")
    parser.add_argument("--report", required=True)
    parser.add_argument("--readme", required=True)
    parser.add_argument("--write", action="store_true", help="rewrite the README's table from the report")
    arguments = parser.parse_args()
    with open(arguments.report, encoding="utf-8") as file:
        wanted = block(file.read())
    with open(arguments.readme, encoding="utf-8") as file:
        readme = file.read()
    start = readme.find(START + "\n")
    end = readme.find(END, start)
    if start < 0 or end < 0:
        sys.exit(f"readme_table.py: {arguments.readme} has no table between the lines\n{START}\n{END}")
    start += len(START) + 1
    inside = readme[start:end]
    shown = "\n" + wanted + "\n"
    if arguments.write:
        if inside != shown:
            with open(arguments.readme, "w", encoding="utf-8") as file:
                file.write(readme[:start] + shown + readme[end:])
            print(f"readme_table.py: {arguments.readme}'s table of a first visit rewritten")
        return
    wrong = differences(rows(inside), rows(wanted))
    if wrong or not rows(inside):
        print(f"{arguments.readme}'s table of a first visit is not the build's; make web-readme rewrites it.\n"
              + "\n".join(wrong) + f"\nThe README has:\n{inside}\nThe build made:\n{shown}", file=sys.stderr)
        sys.exit(1)
    print(f"{arguments.readme}'s table of a first visit is the build's")


if __name__ == "__main__":
    main()
