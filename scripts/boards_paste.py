#!/usr/bin/python3
"""Pastes what `gorvant --setup` printed into a board's own configuration,
for scripts/boards.sh: what a sysop would copy from the screen, as it stands.

  boards_paste.py synchronet SETUP-OUTPUT BOARD-DIR   the fields -> ctrl/xtrn.ini
  boards_paste.py wwiv SETUP-OUTPUT BOARD-DIR         the fields -> data/chains.json
  boards_paste.py enigma SETUP-OUTPUT BOARD-DIR       the Hjson -> the doors menu file
  boards_paste.py checks SETUP-OUTPUT                 the --check lines, one a line

Synchronet and WWIV print their entries field by field, as SCFG and WWIV's
chain editor show them: each value goes as printed into the key the board's
editor would write it to. ENiGMA's menus and its doors menu's submit items
are pasted as text into config/menus/<board>-doors.hjson. A field or a value
this script does not know is an error: the printed entry and the paste must
agree. Prints each entry's name (Synchronet and WWIV: as the menu shows it;
ENiGMA: the command code), one a line.
"""
import json
import os
import re
import sys


def die(why):
    sys.exit("boards_paste.py: " + why)


def fields(text, names):
    """Entries of `  Field   value` lines; a new entry starts at names[0]."""
    pattern = re.compile(r"^  (%s)(?: *: | +)(.+)$" % "|".join(re.escape(n) for n in names))
    entries = []
    for line in text.splitlines():
        m = pattern.match(line)
        if not m:
            continue
        if m.group(1) == names[0]:
            entries.append({})
        elif not entries:
            die("%r before the first %r" % (line, names[0]))
        entries[-1][m.group(1)] = m.group(2)
    for e in entries:
        missing = [n for n in names if n not in e]
        if missing:
            die("an entry without %s: %r" % (", ".join(missing), e))
    if not entries:
        die("no entry printed")
    return entries


SYNCHRONET = ["Name", "Internal Code", "Start-up Directory", "Command Line",
              "Native Executable/Script", "I/O Method", "WWIV Color Codes", "BBS Drop File Type",
              "Place Drop File In"]
# sbbsdefs.h: xtrn_t.type and the bits of xtrn_t.misc
SBBS_DROP = {"DOOR.SYS (the 52-line one)": 3, "DOOR32.SYS": 12}
SBBS_NATIVE, SBBS_STDIO = 0x4000, 0x4


def synchronet(text, board):
    path = os.path.join(board, "ctrl", "xtrn.ini")
    ini = open(path, encoding="latin-1").read()
    names = []
    for e in fields(text, SYNCHRONET):
        if e["Native Executable/Script"] != "Yes" or e["WWIV Color Codes"] != "No" or \
                e["Place Drop File In"] != "Node Directory" or \
                e["I/O Method"] not in ("Standard", "Socket") or \
                e["BBS Drop File Type"] not in SBBS_DROP:
            die("a Synchronet value this paste does not know: %r" % e)
        settings = SBBS_NATIVE | (SBBS_STDIO if e["I/O Method"] == "Standard" else 0)
        code = e["Internal Code"]
        ini = re.sub(r"(?ms)^\[prog:[^:\]]+:%s\]\n.*?(?=^\[|\Z)" % re.escape(code), "", ini)
        entry = ("[prog:DOORS:%s]\n\tname=%s\n\tars=\n\texecution_ars=\n\ttype=%d\n"
                 "\tsettings=0x%x\n\tevent=0\n\tcost=0\n\tcmd=%s\n\tclean_cmd=\n"
                 "\tstartup_dir=%s\n\ttextra=0\n\tmax_time=0\n\tmax_inactivity=0\n") % (
                     code, e["Name"], SBBS_DROP[e["BBS Drop File Type"]], settings,
                     e["Command Line"], e["Start-up Directory"])
        m = re.search(r"(?m)^\[native:", ini)
        at = m.start() if m else len(ini)
        ini = ini[:at] + entry + ini[at:]
        names.append(e["Name"])
    with open(path, "w", encoding="latin-1") as f:
        f.write(ini)
    return names


WWIV = ["A) Description", "B) Filename", "E) Exec Mode", "H) Multi user"]
WWIV_MODE = {"DOOR32 (Socket)": "none", "STDIO": "STDIO"}


def wwiv(text, board):
    path = os.path.join(board, "data", "chains.json")
    j = json.load(open(path))
    names = []
    for e in fields(text, WWIV):
        if e["E) Exec Mode"] not in WWIV_MODE or e["H) Multi user"] not in ("Yes", "No"):
            die("a WWIV value this paste does not know: %r" % e)
        name = e["A) Description"]
        # the chain editor's other fields as it offers them for a new chain
        chain = {"filename": e["B) Filename"], "description": name,
                 "exec_mode": WWIV_MODE[e["E) Exec Mode"]], "dir": "temp", "ansi": False,
                 "local_only": False, "multi_user": e["H) Multi user"] == "Yes",
                 "acs": "user.sl >= 10", "regby": [], "usage": 0, "local_console_cp437": False,
                 "pause": True}
        j["chains"] = [c for c in j["chains"] if c["description"] != name] + [chain]
        names.append(name)
    json.dump(j, open(path, "w"), indent=2)
    return names


def enigma(text, board):
    lines = text.splitlines()
    try:
        first = next(i for i, l in enumerate(lines) if re.match(r"^    \w+: \{$", l))
    except StopIteration:
        die("no ENiGMA menu printed")
    end = first
    while end < len(lines) and lines[end].strip():
        end += 1
    menus = lines[first:end]
    submit = [l for l in lines if re.match(r"^    \{ value: ", l)]
    if not submit:
        die("no submit item printed")
    folder = os.path.join(board, "enigma-bbs", "config", "menus")
    doors = [f for f in os.listdir(folder) if f.endswith("-doors.hjson")]
    if len(doors) != 1:
        die("expected one *-doors.hjson in %s, found %r" % (folder, doors))
    path = os.path.join(folder, doors[0])
    hjson = open(path, encoding="utf-8").read().split("\n")
    at = next(i for i, l in enumerate(hjson) if re.match(r"^\s*menus: \{\s*$", l))
    hjson[at + 1:at + 1] = menus
    main = next(i for i, l in enumerate(hjson) if re.match(r"^\s*doorsMainMenu: \{\s*$", l))
    at = next(i for i in range(main, len(hjson)) if re.match(r"^\s*submit: \[\s*$", hjson[i]))
    hjson[at + 1:at + 1] = submit
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(hjson))
    return [re.search(r'command: "([^"]+)"', l).group(1) for l in submit]


def checks(text):
    return [m.group(1) for m in re.finditer(r"^(?:Try a node with|  and .+ with): (cd .+)$", text, re.M)]


def main():
    if len(sys.argv) < 3:
        die(__doc__)
    what, text = sys.argv[1], open(sys.argv[2]).read()
    if what == "checks":
        out = checks(text)
        if not out:
            die("--setup printed no --check line")
    elif what in ("synchronet", "wwiv", "enigma") and len(sys.argv) == 4:
        out = globals()[what](text, sys.argv[3])
    else:
        die(__doc__)
    print("\n".join(out))


if __name__ == "__main__":
    main()
