"""bench/RESULTS.md is shared by the benchmark scripts: each one replaces
only its own section and leaves the others' as they are."""

import os


def write_section(path, heading, text):
    """Puts `text` (which begins with the line `heading`) in place of the
    section under `heading`: from that heading line to the next heading
    line of any level, or to the end of the file. A missing section is
    added: a top-level one ("# ...") at the start, any other at the end."""
    old = open(path).read() if os.path.exists(path) else ""
    text = text.strip("\n") + "\n"
    lines = old.splitlines(keepends=True)
    start = next((i for i, line in enumerate(lines) if line.rstrip("\n") == heading), None)
    if start is None:
        if heading.startswith("# "):
            new = text + ("\n" + old if old else "")
        else:
            new = (old.rstrip("\n") + "\n\n" if old else "") + text
    else:
        end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith("#")), len(lines))
        before, after = "".join(lines[:start]), "".join(lines[end:])
        new = before + text + ("\n" + after if after else "")
    with open(path, "w") as f:
        f.write(new)
