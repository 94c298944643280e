#!/usr/bin/env python3
"""Every relative link of the README and the pages under docs/ leads somewhere:
the file exists, and an anchor (#...) names a heading of that page, as a
Markdown renderer makes anchors of headings. Exits 1 naming each dead link."""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LINK = re.compile(r"(?<!\!)\[[^\]]*\]\(([^)\s]+)\)|!\[[^\]]*\]\(([^)\s]+)\)")


def anchor(heading):
    """The anchor a renderer gives a heading: lower case, punctuation dropped
    (letters, digits, '-', '_' and blanks kept), blanks as '-'."""
    text = re.sub(r"`", "", heading.strip().lower())
    text = "".join(c for c in text if c.isalnum() or c in "-_ ")
    return text.replace(" ", "-")


def headings(path):
    found, block = set(), False
    with open(path, encoding="utf-8") as fh:
        for line in fh:
            if line.startswith("```"):
                block = not block
            elif not block and re.match(r"#{1,6} ", line):
                name = anchor(line.lstrip("#"))
                base, n = name, 1
                while name in found:
                    name = f"{base}-{n}"
                    n += 1
                found.add(name)
    return found


def links(path):
    """(line, target) of every link outside code; a link's text may run over
    several lines."""
    with open(path, encoding="utf-8") as fh:
        lines = fh.read().split("\n")
    block = False
    for k, line in enumerate(lines):
        if line.startswith("```"):
            block = not block
            lines[k] = ""
        elif block:
            lines[k] = ""
        else:
            lines[k] = re.sub(r"`[^`]*`", lambda m: "x" * len(m.group(0)), line)
    text = "\n".join(lines)
    for m in LINK.finditer(text):
        yield text.count("\n", 0, m.start()) + 1, m.group(1) or m.group(2)


def pages():
    yield os.path.join(ROOT, "README.md")
    docs = os.path.join(ROOT, "docs")
    for name in sorted(os.listdir(docs)):
        if name.endswith(".md"):
            yield os.path.join(docs, name)


def main():
    dead = []
    checked = 0
    for page in pages():
        for number, target in links(page):
            if re.match(r"[a-z]+:", target):
                continue  # an address outside the project
            checked += 1
            path, _, frag = target.partition("#")
            dest = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
            where = f"{os.path.relpath(page, ROOT)}:{number}: {target}"
            if not os.path.exists(dest):
                dead.append(f"{where}: no such file")
            elif frag and dest.endswith(".md") and frag not in headings(dest):
                dead.append(f"{where}: no heading with that anchor")
    # every page of docs/ is reachable from the README
    reachable, todo = set(), [os.path.join(ROOT, "README.md")]
    while todo:
        page = todo.pop()
        if page in reachable:
            continue
        reachable.add(page)
        for _, target in links(page):
            path = target.partition("#")[0]
            if path.endswith(".md") and not re.match(r"[a-z]+:", path):
                dest = os.path.normpath(os.path.join(os.path.dirname(page), path))
                if os.path.exists(dest):
                    todo.append(dest)
    for page in pages():
        if page not in reachable:
            dead.append(f"{os.path.relpath(page, ROOT)}: not reachable from the README")
    for line in dead:
        print(line)
    print(f"{checked} links checked, {len(dead)} problems")
    return 1 if dead else 0


if __name__ == "__main__":
    sys.exit(main())
