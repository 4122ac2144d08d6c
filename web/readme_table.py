#!/usr/bin/env python3
"""Keeps the README's table of a first visit of the web page the build's own.

The table stands in README.md between two marker lines, as an indented
block: the lines of the build's report (first-visit.txt, make_site.py). With
--write, the block is rewritten from the report (make web-readme); without,
the block is compared with it, and the difference fails, so that a test
catches a table left behind by a change of the page.

Usage: readme_table.py --report FILE --readme README.md [--write]
"""

import argparse
import sys

START = "<!-- The table below is written by the web build (make web-readme): not by hand. -->"
END = "<!-- The end of the table written by the web build. -->"
INDENT = "    "


def block(report):
    return "".join(INDENT + line if line.strip() else line for line in report.splitlines(keepends=True))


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
    if inside != shown:
        print(f"{arguments.readme}'s table of a first visit is not the build's; make web-readme rewrites it.\n"
              f"The README has:\n{inside}\nThe build made:\n{shown}", file=sys.stderr)
        sys.exit(1)
    print(f"{arguments.readme}'s table of a first visit is the build's")


if __name__ == "__main__":
    main()
