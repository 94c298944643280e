#!/usr/bin/python3
"""The door as a door server's door on the Synchronet kit, called over RLogin
as client boards call it (scripts/boards.sh runs it; see docs/door-server.md).

  boards_rlogin.py play KIT RLOGIN-PORT CODE DOOR-FOLDER EXE
      plays through RLogin: [AAA]Jane and [BBB]Jane each a whole game (two
      players, each shown with a board in the top ten, the caller's own
      board's top ten offered and shown), [aaa]JANE refused as Jane's second
      game of the day, and a hang-up in the middle of a question (the door
      gone within GORVANT_HANGUP_LIMIT seconds, default 1). BOARDS.CFG names
      AAA "Alpha BBS" (BBB is left unnamed: it shows as its tag). Prints one
      JSON line of figures; exit status 1 with the reason when anything fails.
"""
import csv
import json
import os
import re
import sys
import time

from boards_procs import door_pids, gone

BOARD_NAMES = "AAA = Alpha BBS\r\n"


def question_bank(folder):
    bank = {}
    name = next(n for n in os.listdir(folder) if n.lower() == "triv1.dat")
    with open(os.path.join(folder, name), "rb") as f:
        for line in f.read().decode("cp437").splitlines():
            m = re.match(r'\s*"(.*)"\s*,\s*"?([TtFf])"?\s*$', line)
            if m:
                bank[m.group(1)[:60]] = m.group(2).upper()
    return bank


class Failed(Exception):
    pass


def call(Caller, port, server_user, code, bank, exe, top_ten="Y", board_top_ten="Y", hang_at=None,
         limit=1.0):
    """One RLogin call of a client board's caller; returns what was seen."""
    client = re.sub(r"^\[[^\]]*\]", "", server_user)
    before = set(door_pids(exe))
    t0 = time.monotonic()
    c = Caller(port, rlogin=(client, server_user, "xtrn=" + code))
    seen = {"user": server_user, "questions": 0}
    screens = []
    try:
        c.wait_door(0.5)
        seen["connect_to_door"] = round(time.monotonic() - t0, 2)
        pids = [p for p in door_pids(exe) if p not in before]
        while True:
            c.wait_quiet(0.4, 10)
            t, r20 = c.text(), c.row(20)
            if c.closed.is_set():
                break
            if "Welcome to Gorvant Trivia" in t and "welcome" not in seen:
                seen["welcome"] = c.row(7).strip()
            if "Game Over" in t:
                seen["game_over"] = True
            if "Once a Day" in t:
                seen["refused"] = True
            if "Top Ten Scores" in t:
                screens.append(t)
            if "Press (ENTER) to Continue" in t:
                c.key("\r", 0.3)
            elif "Want Instructions(Y/N)?" in t:
                c.key("N", 0.3)
            elif "Would you like to see the Top Ten List?" in t:
                c.key(top_ten, 0.3)
            elif "Would you like to see the Top Ten of " in t:
                seen["board_offer"] = re.search(r"Top Ten of (.*)\? \[Y/n\]", t).group(1)
                c.key(board_top_ten, 0.3)
            elif "Would you like to see the League Top Ten?" in t:
                c.key("N", 0.3)
            elif "Answer T/F/Q ?" in r20 and "Right" not in r20 and "Wrong" not in r20:
                if hang_at is not None and seen["questions"] == hang_at:
                    pids = pids or [p for p in door_pids(exe) if p not in before]
                    c.hang_up()
                    dropped = time.monotonic()
                    while any(not gone(p) for p in pids) and time.monotonic() - dropped < 30:
                        time.sleep(0.01)
                    seen["hangup_to_exit"] = round(time.monotonic() - dropped, 3)
                    if not pids:
                        raise Failed("no door process of %s to watch" % exe)
                    if seen["hangup_to_exit"] > limit:
                        raise Failed("%s: the door took %.3f s to end after the hang-up"
                                     % (server_user, seen["hangup_to_exit"]))
                    return seen, screens
                key = bank.get(c.row(18)[5:].strip()[:60]) or "T"
                c.press(key)
                c.wait_for(lambda cl: "Right" in cl.row(20) or "Wrong" in cl.row(20), 15, "a verdict")
                seen["questions"] += 1
            else:
                n = len(c.raw)
                c.wait_for(lambda cl: len(cl.raw) > n or cl.closed.is_set(), 30, "the door")
    finally:
        c.hang_up()
    seen["call"] = round(time.monotonic() - t0, 1)
    return seen, screens


def ledger(folder):
    name = next(n for n in os.listdir(folder) if n.lower() == "money.dat")
    with open(os.path.join(folder, name), newline="", encoding="cp437") as f:
        return [r for r in csv.reader(f) if r and r[0] != "dummy record"]


def play(kit, port, code, folder, exe):
    sys.path.insert(0, kit)
    from caller import Caller  # noqa: E402
    limit = float(os.environ.get("GORVANT_HANGUP_LIMIT", "1"))
    bank = question_bank(folder)
    # the sysop names the boards (an unnamed one shows as its tag)
    with open(os.path.join(folder, "BOARDS.CFG"), "a", newline="") as f:
        f.write(BOARD_NAMES)
    figures = {}

    jane_a, _ = call(Caller, port, "[AAA]Jane", code, bank, exe, top_ten="N", board_top_ten="N")
    if jane_a.get("welcome") != "Jane" or jane_a["questions"] != 16 or not jane_a.get("game_over"):
        raise Failed("[AAA]Jane: not a whole game greeted as Jane: %r" % jane_a)
    if jane_a.get("board_offer") != "Alpha BBS":
        raise Failed("[AAA]Jane was not offered the top ten of Alpha BBS: %r" % jane_a)
    figures["AAA_game"] = jane_a["call"]

    jane_b, screens = call(Caller, port, "[BBB]Jane", code, bank, exe, top_ten="Y", board_top_ten="Y")
    if jane_b.get("welcome") != "Jane" or jane_b["questions"] != 16 or jane_b.get("board_offer") != "BBB":
        raise Failed("[BBB]Jane: not a whole game with the offer of board BBB: %r" % jane_b)
    # the lists after the game (they are offered before it too)
    whole = next((s for s in reversed(screens) if "Last updated" in s), "")
    if "Jane (Alpha BBS)" not in whole or "Jane (BBB)" not in whole:
        raise Failed("the top ten does not show both Janes with their boards:\n%s" % whole)
    own = next((s for s in reversed(screens) if "Players of BBB" in s), "")
    if not re.search(r" 1\. Jane\b", own) or "Alpha" in own:
        raise Failed("the top ten of BBB is not BBB's own:\n%s" % own)
    figures["BBB_game"] = jane_b["call"]
    names = [r[0] for r in ledger(folder)]
    if sorted(names) != ["[AAA]Jane", "[BBB]Jane"]:
        raise Failed("the ledger does not hold the two players: %r" % names)

    again, _ = call(Caller, port, "[aaa]JANE", code, bank, exe, top_ten="N", board_top_ten="N")
    if not again.get("refused") or again["questions"]:
        raise Failed("[aaa]JANE was not refused as Jane's second game: %r" % again)
    if again.get("board_offer") != "Alpha BBS":
        raise Failed("[aaa]JANE was not offered the top ten of Alpha BBS: %r" % again)
    if len(ledger(folder)) != 2:
        raise Failed("[aaa]JANE made a record of its own: %r" % ledger(folder))

    hung, _ = call(Caller, port, "[CCC]Bob", code, bank, exe, hang_at=3, limit=limit)
    figures["hangup_to_exit"] = hung["hangup_to_exit"]
    figures["connect_to_door"] = jane_a["connect_to_door"]
    print(json.dumps(figures))


def main():
    if len(sys.argv) == 7 and sys.argv[1] == "play":
        try:
            play(sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5], sys.argv[6])
        except (Failed, TimeoutError) as e:
            sys.exit("boards_rlogin.py: %s" % e)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
