#!/usr/bin/env python3
"""The layers hold: every folder's code compiles with the headers of the folders
beneath it and fails on the header of any other folder.

For each folder this takes the compile command the build uses for one of its
sources (compile_commands.json) and compiles a probe that includes one header
of each folder in turn. Run by ctest: check_layers.py BUILD_DIR
"""
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys
import tempfile

# Each folder and the folders it links (as in cmake/layers.cmake).
LINKS = {
    "core": [],
    "dropread": ["core"],
    "platform": ["core"],
    "session": ["platform", "dropread"],
    "display": ["session"],
    "dropfiles": ["display"],
    "door": ["dropfiles"],
    "league": ["door"],
    "bulletins": ["league"],
    "gamedata": ["bulletins"],
    "web": ["gamedata"],
    "game": ["gamedata"],
    "admin": ["web"],
    "app": ["admin", "game"],
}
# One header of each folder.
HEADER = {
    "core": "core/text.h",
    "dropread": "dropread/readers.h",
    "platform": "platform/platform.h",
    "session": "session/session.h",
    "display": "display/display.h",
    "dropfiles": "dropfiles/dropfiles.h",
    "door": "door/door.h",
    "league": "league/league.h",
    "bulletins": "bulletins/bulletins.h",
    "gamedata": "gamedata/gamedata.h",
    "web": "web/web.h",
    "game": "game/game.h",
    "admin": "admin/admin.h",
    "app": "app/app.h",
}


def below(folder):
    seen = {folder}
    todo = [folder]
    while todo:
        for lower in LINKS[todo.pop()]:
            if lower not in seen:
                seen.add(lower)
                todo.append(lower)
    return seen


def command_for(entries, folder):
    """The compiler's words for a source of the folder's library, without its
    source, output and dependency-file arguments."""
    for entry in entries:
        if f"gorvant_{folder}.dir" not in entry.get("output", entry["command"]):
            continue
        words = shlex.split(entry["command"])
        kept = []
        skip = False
        for word in words:
            if skip:
                skip = False
                continue
            if word in ("-o", "-c", "-MF", "-MT"):
                skip = True
                continue
            if word in ("-MD", "-MMD"):
                continue
            kept.append(word)
        return kept, entry["directory"]
    return None, None


def main():
    build = sys.argv[1]
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    probes = tempfile.mkdtemp(prefix="gorvant-layers-")
    jobs = []
    for folder in LINKS:
        words, directory = command_for(entries, folder)
        if words is None:
            print(f"no compile command for {folder}/")
            return 1
        visible = below(folder)
        for other, header in HEADER.items():
            probe = os.path.join(probes, f"{folder}-{other}.cpp")
            with open(probe, "w") as f:
                f.write(f'#include "{header}"\n')
            jobs.append((folder, other, other in visible, words + ["-fsyntax-only", probe], directory))

    def run(job):
        folder, other, expected, argv, directory = job
        done = subprocess.run(argv, cwd=directory, capture_output=True, text=True)
        return folder, other, expected, done.returncode == 0, done.stderr

    failures = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for folder, other, expected, compiled, errors in pool.map(run, jobs):
            if compiled == expected:
                continue
            failures += 1
            if expected:
                print(f"{folder}/ cannot include {HEADER[other]}, which is beneath it:\n{errors}")
            else:
                print(f"{folder}/ can include {HEADER[other]}, which is not beneath it")
    print(f"{len(jobs)} includes tried, {failures} against the layers")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
