#!/usr/bin/env python3
"""Checks the installation's data files in data/ (or in the folder given).

    check_data.py [FOLDER]
    check_data.py --patterns [FOLDER]

Prints one line per check and ends with "N passed, N failed"; the exit code
is 0 only when every check passed. With --patterns it prints instead what
each simple guessing pattern scores over the windows of Triv1.dat's
rotation (average and best of 16).
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from dosansi import (  # noqa: E402
    COLS, EOF_BYTE, LAST_SAFE_ROW, Screen, screen_file_bytes,
)
from artkit import build_version  # noqa: E402
from questions import DROPPED, WATCH_LIST, WIDER_GAPS, questions, topics_by_text  # noqa: E402
import tells  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(HERE))

SENTINEL_LINE = b'"dummy record",0,"11-03-1994"\r\n'
QUESTION_MIN = 400  # the shipped bank; the door itself needs 16
QUESTION_MAX = 74   # row 18 from column 6

# The rotation asks the questions in file order, wrapping from the last to the
# first, sixteen a game; each verdict tells the caller the last answer. Over
# every sixteen questions in a row (a window) -- the same rules as
# `gorvant --questions` (admin/questions.cpp); change both together:
WINDOW = 16
MAX_RUN = 3                # no answer more than three times in a row
WINDOW_ANSWERS = (6, 10)   # 6 to 10 of each answer
STRATEGY_AVERAGE_MAX = 9.5  # no guessing pattern averages more than 9.5 ...
STRATEGY_WINDOW_MAX = 12    # ... or ever scores 13 or more
# The shipped bank as a whole (tells.py has the limits of its wording):
TRUE_SHARE = (0.45, 0.55)  # true answers
RECENT_SHARE_MIN = 0.25    # questions on the years since 2000
DECOY_USES_MAX = 2         # each decoy questions.py names
TOPIC_GAP = 16             # questions on one fact or person at least 16 apart
PLAY_COUNT = 20
PLAY_MAX = 55       # row 21 from column 15 (the game blanks 55 cells there)
WINNER_MAX = 52     # row 12 from column 29

# Where the game writes over Foot.ans.
CALLER_MARKERS = (14, 20, 26, 32, 38, 44, 50, 55, 60)
LEFT_GOAL, RIGHT_GOAL = 10, 67
PUTER_MARKERS = (63, 58, 53, 47, 41, 35, 29, 23, 17)
YARD_LINES = (16, 22, 28, 34, 40, 46, 52, 57, 62)
GREEN = 2
SCOREBOARD_CELLS = [(row, col) for row in (5, 6, 7)
                    for col in list(range(5, 9)) + list(range(70, 75))]
GAME_TEXT_ROWS = range(16, 22)
BLUE = 1
BANNER_ROW = 2
KEY_ROW = 22


# -- the game's comma-separated form -------------------------------------------
def read_values(text):
    """Values in order as the game reads them: a line end separates values
    like a comma, blanks before a value are skipped, and a value that starts
    with a double quote runs to the next double quote (commas included)."""
    values = []
    i, n = 0, len(text)
    while i < n:
        while i < n and text[i] == " ":
            i += 1
        if i >= n:
            break
        if text[i] == '"':
            end = text.find('"', i + 1)
            if end < 0:
                raise ValueError("missing closing quote")
            values.append(text[i + 1:end])
            i = end + 1
            while i < n and text[i] not in ",\r\n":
                i += 1
        else:
            end = i
            while end < n and text[end] not in ",\r\n":
                end += 1
            values.append(text[i:end].rstrip(" "))
            i = end
        if i < n and text[i] == ",":
            i += 1
        elif text.startswith("\r\n", i):
            i += 2
        elif i < n:
            i += 1
    return values


def crlf_lines(data):
    """Splits a text file into lines, requiring CR LF after every line."""
    problems = []
    if not data.endswith(b"\r\n"):
        problems.append("the last line does not end in CR LF")
    body = data[:-2] if data.endswith(b"\r\n") else data
    lines = body.split(b"\r\n")
    for number, line in enumerate(lines, start=1):
        if b"\r" in line or b"\n" in line:
            problems.append("line %d has a line end other than CR LF" % number)
        if any(b < 0x20 or b > 0x7E for b in line.replace(b"\r", b"").replace(b"\n", b"")):
            problems.append("line %d holds a byte outside printable ASCII" % number)
    return [line.decode("latin-1") for line in lines], problems


# -- checks: each takes the file's bytes and returns a list of problems ---------
QUESTION_LINE = re.compile(r'^"([^"]*)","([TF])"$')


def window_scores(answers):
    """What each simple guessing pattern scores in every window of the
    rotation (window k starts at question k + 1 and wraps at the end).
    Repeating or flipping the last verdict has nothing to go on for the
    first question of a game: it is counted right, the better of the two
    guesses."""
    n = len(answers)
    names = ("always T", "always F", "alternate from T", "alternate from F",
             "repeat the last verdict", "flip the last verdict")
    scores = {name: [] for name in names}
    for start in range(n):
        w = [answers[(start + k) % n] for k in range(WINDOW)]
        trues = w.count("T")
        from_t = sum(1 for k, a in enumerate(w) if a == ("T" if k % 2 == 0 else "F"))
        same = sum(1 for k in range(1, WINDOW) if w[k] == w[k - 1])
        for name, score in zip(names, (trues, WINDOW - trues, from_t, WINDOW - from_t,
                                       1 + same, WINDOW - same)):
            scores[name].append(score)
    return scores


def answer_pattern_problems(answers):
    """Problems of the order of the answers, the rotation wrapping."""
    problems = []
    n = len(answers)
    if n < WINDOW:
        return ["%d questions, fewer than one game's %d" % (n, WINDOW)]
    if len(set(answers)) < 2:
        return ["every answer is %s" % answers[0]]
    # runs, counted round the circle from the start of one
    first = next(k for k in range(n) if answers[k] != answers[k - 1])
    run = 0
    for k in range(first, first + n):
        run = run + 1 if answers[k % n] == answers[(k - 1) % n] else 1
        if run == MAX_RUN + 1:
            problems.append("answer %s more than %d times in a row, up to question %d"
                            % (answers[k % n], MAX_RUN, k % n + 1))
    low, high = WINDOW_ANSWERS
    for start in range(n):
        trues = sum(1 for k in range(WINDOW) if answers[(start + k) % n] == "T")
        if not (low <= trues <= high and low <= WINDOW - trues <= high):
            problems.append("questions %d to %d hold %d T and %d F (%d to %d of each expected)"
                            % (start + 1, (start + WINDOW - 1) % n + 1, trues, WINDOW - trues,
                               low, high))
    for name, scores in window_scores(answers).items():
        problems += tells.score_problems(name, scores, STRATEGY_AVERAGE_MAX, STRATEGY_WINDOW_MAX)
    return problems


def topic_gap(topic):
    return max(TOPIC_GAP, WIDER_GAPS.get(topic, 0))


def topic_problems(texts, topics):
    """Every question has its topics in questions.py, and questions sharing a
    topic stand at least TOPIC_GAP apart round the circle (some topics more,
    WIDER_GAPS in questions.py)."""
    problems = []
    n = len(texts)
    where = {}
    for number, text in enumerate(texts, start=1):
        if text not in topics:
            problems.append("question %d is not in questions.py, so it has no topics: %r"
                            % (number, text))
            continue
        for topic in topics[text]:
            where.setdefault(topic, []).append(number)
    for topic, numbers in sorted(where.items()):
        for k, number in enumerate(numbers):
            following = numbers[(k + 1) % len(numbers)]
            gap = (following - number) % n if len(numbers) > 1 else n
            if gap < topic_gap(topic):
                problems.append("questions %d and %d share the topic %s (%d apart, at least %d)"
                                % (number, following, topic, gap, topic_gap(topic)))
    return problems


def bank_problems(texts, bank=None):
    """What questions.py says of the questions in the file: enough of them on
    the years since 2000, no decoy used more than twice, and every question
    of the watch list still in the bank, and none of the dropped ones."""
    bank = {q.text: q for q in (questions() if bank is None else bank)}
    known = [bank[t] for t in texts if t in bank]
    problems = []
    recent = sum(1 for q in known if q.recent)
    if recent < RECENT_SHARE_MIN * len(texts):
        problems.append("%d of %d questions are on the years since 2000 (at least %d%% expected)"
                        % (recent, len(texts), RECENT_SHARE_MIN * 100))
    uses = {}
    for number, text in enumerate(texts, start=1):
        if text in bank:
            for decoy in bank[text].decoys:
                uses.setdefault(decoy, []).append(number)
    for decoy, numbers in sorted(uses.items()):
        if len(numbers) > DECOY_USES_MAX:
            problems.append("the decoy %s is used %d times (at most %d): questions %s"
                            % (decoy, len(numbers), DECOY_USES_MAX,
                               ", ".join(map(str, numbers))))
    for text, why in WATCH_LIST:
        if text not in texts:
            problems.append("the watch list names a question the bank lost (%s): %r" % (why, text))
    dropped = {text.lower(): why for text, why in DROPPED}
    for number, text in enumerate(texts, start=1):
        if text.lower() in dropped:
            problems.append("question %d was dropped (%s): %r" % (number, dropped[text.lower()], text))
    return problems


# Capitalised words that name no person: places, teams, games, trophies.
NOT_PEOPLE = set("""
Super Bowl Game Trophy Field Stadium League Football Award Hall Fame Defense Miracle
Playoff Catch Rule New York San Francisco Los Angeles Kansas City Tampa Bay Green State
Canadian Ohio Penn Notre Dame Detroit Minnesota Philadelphia Pittsburgh Cleveland Chicago
Arizona Cincinnati Buffalo Indianapolis Tennessee Oakland Baltimore Seattle Denver
Washington England Orleans Louis Dallas Miami Houston Texas Boise Appalachian Michigan
Georgia Tech Army Navy Rose Sugar Iron Grey Cup Monday Night Heisman Outland Pro Ice Music
Immaculate Holy Roller Sea Hands Drive Fumble Epic Freezer Comeback Philly Special Play
Kick Six Fifth Down Big House Little Brown Jug Old Oaken Bucket Bunyan Axe Floyd Rosedale
Red River Tuck Helmet Statue Liberty Fiesta College Hail Mary Air Four Horsemen Steel
Curtain Orange Crush No Name Doomsday Legion Boom Purple People Eaters Fearsome Foursome
Monsters Midway Hogs Greatest Show Turf Major Baseball World Series Olympic Indian School
Carlisle Most Valuable Player Butt Minneapolis Meadowlands Heidi Win Terrible Towel
Lambeau Leap Dawg Pound Wrigley Astrodome Mexico London Canton Decatur Providence Boston
Jacksonville Carolina Glendale Honolulu Pasadena Colorado Florida Alabama Auburn Oklahoma
Syracuse Louisville Marshall Purdue Wyoming Stanford Oregon Clemson Illinois Harvard Yale
Missouri Nebraska Grambling Mississippi Valley Black The In A An Lombardi Vince
""".split()) | {w.capitalize() for name in tells.NAMES for w in name.split()}
PERSON = re.compile(r"\b((?:[A-Z][a-z]+|[A-Z]\.)(?: (?:[A-Z]\.|[A-Z][a-zA-Z]+))+)")


def people(text):
    """The full names of people a question names (a best guess from its
    capitals)."""
    out = set()
    for name in PERSON.findall(text):
        parts = name.replace("'s", "").split()
        if not any(p.rstrip(".") in NOT_PEOPLE for p in parts):
            out.add(" ".join(parts))
    return out


def shared_person_problems(texts, topics):
    """Two questions naming one person share a topic, so that the ordering
    keeps them a game apart."""
    problems = []
    named = {}
    for number, text in enumerate(texts, start=1):
        for person in people(text):
            named.setdefault(person, []).append(number)
    for person, numbers in sorted(named.items()):
        for i, a in enumerate(numbers):
            for b in numbers[i + 1:]:
                if not set(topics.get(texts[a - 1], ())) & set(topics.get(texts[b - 1], ())):
                    problems.append("questions %d and %d both name %s but share no topic"
                                    % (a, b, person))
    return problems


def check_questions(data, topics=None):
    lines, problems = crlf_lines(data)
    if len(lines) < QUESTION_MIN:
        problems.append("%d questions, at least %d expected" % (len(lines), QUESTION_MIN))
    texts, answers = [], []
    seen = set()
    for number, line in enumerate(lines, start=1):
        m = QUESTION_LINE.match(line)
        if not m:
            problems.append('line %d is not "question","T" or "question","F"' % number)
            continue
        question, answer = m.groups()
        texts.append(question)
        answers.append(answer)
        if not question.strip() or question != question.strip():
            problems.append("question %d is empty or has outer blanks" % number)
        if len(question) > QUESTION_MAX:
            problems.append("question %d has %d characters (at most %d)"
                            % (number, len(question), QUESTION_MAX))
        if question.lower() in seen:
            problems.append("question %d repeats an earlier one" % number)
        seen.add(question.lower())
    if problems:
        return problems
    problems += answer_pattern_problems(answers)
    problems += topic_problems(texts, topics_by_text() if topics is None else topics)
    problems += shared_person_problems(texts, topics_by_text() if topics is None else topics)
    problems += tells.wording_problems(texts, answers)
    trues = answers.count("T")
    low, high = TRUE_SHARE
    if not low * len(answers) <= trues <= high * len(answers):
        problems.append("%d of %d answers are true (%d%% to %d%% expected)"
                        % (trues, len(answers), low * 100, high * 100))
    if topics is None:
        problems += bank_problems(texts)
    values = read_values(data.decode("latin-1"))
    if len(values) != 2 * len(lines):
        problems.append("the game would read %d values, expected %d" % (len(values), 2 * len(lines)))
    return problems


def check_plays(data):
    lines, problems = crlf_lines(data)
    if len(lines) != PLAY_COUNT:
        problems.append("%d descriptions, expected %d" % (len(lines), PLAY_COUNT))
    for number, line in enumerate(lines, start=1):
        m = re.match(r'^"([^"]+)"$', line)
        if not m:
            problems.append('line %d is not one "description"' % number)
        elif len(m.group(1)) > PLAY_MAX:
            problems.append("description %d has %d characters (at most %d)"
                            % (number, len(m.group(1)), PLAY_MAX))
    if not problems and read_values(data.decode("latin-1")) != [l[1:-1] for l in lines]:
        problems.append("the game would not read the descriptions back unchanged")
    return problems


def exact(expected):
    def check(data):
        if data != expected:
            return ["holds %r, expected %r" % (data[:60], expected)]
        return []
    return check


def check_winner(data):
    lines, problems = crlf_lines(data)
    if len(lines) != 1 or not re.match(r'^"[^"]+"$', lines[0]):
        problems.append('expected one line holding "a name"')
    elif len(lines[0]) - 2 > WINNER_MAX:
        problems.append("the name is longer than %d characters" % WINNER_MAX)
    return problems


def picture_problems(data):
    """Problems of a screen file as a caller receives it; also the screen."""
    problems = []
    if not data or data[-1] != EOF_BYTE:
        problems.append("does not end with byte 26")
    elif EOF_BYTE in data[:-1]:
        problems.append("holds byte 26 before its end")
    screen = Screen().feed(screen_file_bytes(data))
    for offset, text in screen.problems[:10]:
        problems.append("at byte %d: %s" % (offset, text))
    if len(screen.problems) > 10:
        problems.append("... and %d more" % (len(screen.problems) - 10))
    row = LAST_SAFE_ROW
    if any(screen.cell(row, col).drawn for col in range(1, COLS + 1)):
        problems.append("draws on row 23, where the pause prompt goes")
    return problems, screen


def check_picture(data):
    return picture_problems(data)[0]


def check_field(data):
    problems, screen = picture_problems(data)

    def blank(row, col):
        c = screen.cell(row, col)
        return c.byte in (0x20, 0xFF)

    for row, col in SCOREBOARD_CELLS:
        c = screen.cell(row, col)
        if c.bg != GREEN or not blank(row, col):
            problems.append("scoreboard cell (%d, %d) is not a blank green cell" % (row, col))
    for col in CALLER_MARKERS + PUTER_MARKERS:
        for c2 in (col, col + 1):
            if screen.cell(7, c2).bg != GREEN or not blank(7, c2):
                problems.append("marker cell (7, %d) is not a blank green cell" % c2)
    for col in YARD_LINES:
        c = screen.cell(7, col)
        if blank(7, col) or c.bg != GREEN:
            problems.append("no yard line on green at (7, %d)" % col)
    for row in GAME_TEXT_ROWS:
        if any(screen.cell(row, col).drawn for col in range(1, COLS + 1)):
            problems.append("draws on row %d, which the game uses for its texts" % row)
    problems += field_balance_problems(screen)
    return problems


def spread(screen, row, test):
    """First and last column of a row whose cell passes the test."""
    cols = [col for col in range(1, COLS + 1) if test(screen.cell(row, col))]
    return (cols[0], cols[-1]) if cols else (None, None)


def field_balance_problems(screen):
    """The field is drawn evenly: two end zones of one width, the banner's
    labels the same distance from its two ends, and the key line centred
    under the field."""
    problems = []
    green_left, green_right = spread(screen, 10, lambda c: c.bg == GREEN)
    if green_left is None:
        return ["no green field on row 10"]
    left_zone, right_zone = LEFT_GOAL - green_left, green_right - RIGHT_GOAL
    if left_zone != right_zone:
        problems.append("end zones %d and %d columns wide" % (left_zone, right_zone))
    banner_left, banner_right = spread(screen, BANNER_ROW, lambda c: c.bg == BLUE)
    text_left, text_right = spread(screen, BANNER_ROW, lambda c: c.byte not in (0x20, 0xFF))
    if banner_left is None or text_left is None:
        problems.append("no banner on row %d" % BANNER_ROW)
    elif text_left - banner_left != banner_right - text_right:
        problems.append("banner labels %d and %d columns from the banner's ends"
                        % (text_left - banner_left, banner_right - text_right))
    field_left, field_right = spread(screen, 10, lambda c: c.drawn)
    keys_left, keys_right = spread(screen, KEY_ROW, lambda c: c.byte not in (0x20, 0xFF))
    if keys_left is not None and abs((keys_left - field_left) - (field_right - keys_right)) > 1:
        problems.append("key line %d to %d is not centred under the field %d to %d"
                        % (keys_left, keys_right, field_left, field_right))
    return problems


def check_title(data, source=SOURCE):
    """The title shows the build's version."""
    problems, screen = picture_problems(data)
    shown = re.findall(r"Version (\S+)", "\n".join(screen.text_rows()))
    expected = build_version(source)
    if shown != [expected]:
        problems.append("shows version %s, the build is %s"
                        % (" and ".join(shown) or "none", expected))
    return problems


def check_bowl(data):
    """The plaque's words are centred on its black inside."""
    problems, screen = picture_problems(data)
    rows = [r for r, text in enumerate(screen.text_rows(), start=1) if "BBS BOWL" in text]
    if not rows:
        return problems + ['no "BBS BOWL" on the plaque']
    row = rows[0]
    start = screen.text_rows()[row - 1].index("BBS BOWL") + 1
    end = start + len("BBS BOWL") - 1
    left = start
    while left > 1 and screen.cell(row, left - 1).bg == 0 and screen.cell(row, left - 1).byte == 0x20:
        left -= 1
    right = end
    while right < COLS and screen.cell(row, right + 1).bg == 0 and screen.cell(row, right + 1).byte == 0x20:
        right += 1
    if start - left != right - end or start == left:
        problems.append("plaque text has %d and %d blank cells beside it" % (start - left, right - end))
    return problems


CHECKS = [
    ("Triv1.dat", "at least %d questions, each fits, no pattern beats them, topics apart"
     % QUESTION_MIN, check_questions),
    ("Plays.dat", "20 play descriptions, each fits", check_plays),
    ("Nextques.dat", "rotation counter 0", exact(b"0\r\n")),
    ("money.dat", "ledger holds the sentinel alone", exact(SENTINEL_LINE)),
    ("money1.dat", "new-season ledger holds the sentinel alone", exact(SENTINEL_LINE)),
    ("winner.dat", "one quoted name", check_winner),
    ("Gorvant.ans", "screen file stays in rows 1-22, shows the build's version", check_title),
    ("Hints.ans", "screen file stays in rows 1-22, no scrolling", check_picture),
    ("Winbowl.ans", "screen file stays in rows 1-22, plaque centred", check_bowl),
    ("Foot.ans", "field leaves the game's places free, drawn evenly", check_field),
]


def print_patterns(folder):
    with open(os.path.join(folder, "Triv1.dat"), "rb") as fh:
        values = read_values(fh.read().decode("latin-1"))
    answers = [a.strip().upper() for a in values[1::2]]
    print("%d questions, %d T and %d F" % (len(answers), answers.count("T"), answers.count("F")))
    for name, scores in window_scores(answers).items():
        print("%-24s average %5.2f  best %2d  of %d" % (name, sum(scores) / len(scores),
                                                        max(scores), WINDOW))
    return 0


def main(argv):
    if len(argv) > 1 and argv[1] == "--patterns":
        return print_patterns(argv[2] if len(argv) > 2 else os.path.dirname(HERE))
    folder = argv[1] if len(argv) > 1 else os.path.dirname(HERE)
    passed = failed = 0
    for name, what, check in CHECKS:
        path = os.path.join(folder, name)
        try:
            with open(path, "rb") as fh:
                problems = check(fh.read())
        except OSError as err:
            problems = ["cannot be read: %s" % err.strerror]
        if problems:
            failed += 1
            print("FAIL %-12s %s" % (name, what))
            for p in problems:
                print("     - %s" % p)
        else:
            passed += 1
            print("ok   %-12s %s" % (name, what))
    print("check_data: %d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
