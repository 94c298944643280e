#!/usr/bin/env python3
"""Writes the installation's text data files in data/:

    Triv1.dat     the true/false questions of questions.py, "question","T" per
                  line, in an order that no guessing pattern beats
    Plays.dat     20 play descriptions: "description" per line
    Nextques.dat  the question rotation counter, 0 for a new installation
    money.dat     the standings ledger: the sentinel record alone
    money1.dat    the ledger each new season starts from: the same
    winner.dat    the name shown as the last BBS Bowl winner

All are in the game's comma-separated form: text in double quotes (a double
quote inside a text cannot be written, so no text holds one), numbers in
plain decimal, lines ending in CR LF.

Run it from anywhere: python3 data/tools/make_data.py
"""

import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.dirname(HERE)
sys.path.insert(0, HERE)

import check_data  # noqa: E402
from questions import questions  # noqa: E402

# Each description fits on row 21 from column 15 (55 characters at most).
PLAYS = [
    "Play action fake and a bomb down the sideline!",
    "The halfback bursts through a hole up the middle!",
    "The quarterback rolls right and hits the tight end!",
    "A quick slant caught in stride over the middle!",
    "Toss sweep left... and he turns the corner!",
    "Screen pass with a wall of blockers out in front!",
    "A draw play fools the blitz and he breaks free!",
    "Reverse! The receiver races around the end!",
    "Option pitch to the tailback and he's loose!",
    "The tight end shakes off a tackle and rumbles on!",
    "Deep post route... a diving fingertip catch!",
    "Flea flicker! The whole defense bit on it!",
    "Fullback trap! He rumbles into the secondary!",
    "Out route to the sideline and a spin move upfield!",
    "The quarterback scrambles and finds an open man!",
    "Stiff arm! The runner sheds the linebacker!",
    "Bubble screen and a jump cut past the safety!",
    "A crossing route splits the two safeties!",
    "Power run off tackle behind the pulling guard!",
    "Quarterback sneak... nobody touches him and he's gone!",
]

# Shown on the welcome screen as the last BBS Bowl winner until the first
# Bowl of this installation is won.
FIRST_WINNER = "Nobody Yet - Be the First!"

SENTINEL = '"dummy record",0,"11-03-1994"'


def quoted(text):
    if '"' in text:
        raise ValueError("a text of this form cannot hold a double quote: %r" % text)
    return '"%s"' % text


def write_lines(name, lines):
    with open(os.path.join(DATA, name), "wb") as fh:
        fh.write("".join(line + "\r\n" for line in lines).encode("ascii"))
    print("wrote %s (%d lines)" % (name, len(lines)))


# -- the order of the bank ---------------------------------------------------
# The rotation asks the questions in file order, so the order is what a
# caller could learn. It is found by a seeded random search: first a circle
# of answers that keeps every window of sixteen mixed and that no guessing
# pattern beats (check_data's rules); then each place is given a question of its
# answer whose topics are far enough (check_data.topic_gap) from where they
# were used last, and, round the circle, from where they were used first;
# an order in which the caller who reads the wording (tells.py) scores 13 in
# some game is passed over.
SEED = 2026


def other(answer):
    return "F" if answer == "T" else "T"


# The search aims lower than the limit for the sequence patterns
# (alternating, repeating or flipping the last verdict): at about 8.5 each
# they give a caller nothing; always T and always F are held to the limit,
# which the bank's share of true answers decides.
PATTERN_AIM = 8.75


def circle_cost(a, aim=PATTERN_AIM):
    """How far a circle of answers is from passing check_data's order rules:
    the sum of every excess (runs past three, windows past their mix,
    guessing patterns past their best or average), 0 exactly when
    answer_pattern_problems finds nothing. The same measure as goodOrder's
    in admin/questions.cpp."""
    n, w = len(a), check_data.WINDOW
    low, high = check_data.WINDOW_ANSWERS
    best = check_data.STRATEGY_WINDOW_MAX
    m = n + w
    is_t, from_t, same = [0] * (m + 1), [0] * (m + 1), [0] * (m + 1)
    for i in range(m):
        t = a[i % n] == "T"
        is_t[i + 1] = is_t[i] + t
        from_t[i + 1] = from_t[i] + (t == (i % 2 == 0))
        same[i + 1] = same[i] + (i > 0 and a[i % n] == a[(i - 1) % n])
    cost = 0
    totals = [0] * 6
    for s in range(n):
        trues = is_t[s + w] - is_t[s]
        alt = from_t[s + w] - from_t[s]
        if s % 2:
            alt = w - alt
        repeats = same[s + w] - same[s + 1]
        scores = (trues, w - trues, alt, w - alt, 1 + repeats, w - repeats)
        cost += max(0, low - trues) + max(0, trues - high)
        for r in range(6):
            cost += max(0, scores[r] - best)
            totals[r] += scores[r]
    for r, t in enumerate(totals):
        excess = t - (check_data.STRATEGY_AVERAGE_MAX if r < 2 else aim) * n
        if excess > 0:
            cost += int(excess) + 1
    first = next((k for k in range(n) if a[k] != a[k - 1]), None)
    if first is None:
        return cost + n
    run = 0
    for k in range(first, first + n):
        run = run + 1 if a[k % n] == a[(k - 1) % n] else 1
        if run > check_data.MAX_RUN:
            cost += 1
    return cost


class CircleCost:
    """circle_cost kept up to date as places trade: a trade changes only the
    sixteen windows and the four run ends that hold each place, so a trial
    costs the same whatever the size of the bank (as CircleCost in
    admin/questions.cpp). Its value is circle_cost's for a circle of both
    answers."""

    def __init__(self, a, aim):
        self.n, self.aim = len(a), aim
        self.windows, self.runs, self.totals = 0, 0, [0] * 6
        for s in range(self.n):
            self._window(a, s, 1)
        self.runs = sum(self._run_end(a, k) for k in range(self.n))

    def _window(self, a, s, sign):
        n, w = self.n, check_data.WINDOW
        low, high = check_data.WINDOW_ANSWERS
        best = check_data.STRATEGY_WINDOW_MAX
        trues = alt = repeats = 0
        for d in range(w):
            t = a[(s + d) % n] == "T"
            trues += t
            alt += t == (d % 2 == 0)
            if d and a[(s + d) % n] == a[(s + d - 1) % n]:
                repeats += 1
        scores = (trues, w - trues, alt, w - alt, 1 + repeats, w - repeats)
        cost = max(0, low - trues) + max(0, trues - high)
        for r in range(6):
            cost += max(0, scores[r] - best)
            self.totals[r] += sign * scores[r]
        self.windows += sign * cost

    def _run_end(self, a, k):
        return int(all(a[(k - d) % self.n] == a[k] for d in range(1, check_data.MAX_RUN + 1)))

    def value(self):
        cost = self.windows + self.runs
        for r, t in enumerate(self.totals):
            excess = t - (check_data.STRATEGY_AVERAGE_MAX if r < 2 else self.aim) * self.n
            if excess > 0:
                cost += int(excess) + 1
        return cost

    def trade(self, a, i, j):
        """Trades places i and j and returns the new cost; undo() trades back."""
        n = self.n
        self.saved = (self.windows, self.runs, list(self.totals))
        starts = sorted({(p - d) % n for p in (i, j) for d in range(check_data.WINDOW)})
        ends = sorted({(p + d) % n for p in (i, j) for d in range(check_data.MAX_RUN + 1)})
        for sign in (-1, 1):
            if sign == 1:
                a[i], a[j] = a[j], a[i]
            for s in starts:
                self._window(a, s, sign)
            self.runs += sign * sum(self._run_end(a, k) for k in ends)
        return self.value()

    def undo(self, a, i, j):
        a[i], a[j] = a[j], a[i]
        self.windows, self.runs, self.totals = self.saved


def answer_circle(count_t, count_f, rnd, aim=PATTERN_AIM, steps=40000):
    """A circle of count_t T and count_f F answers that check_data accepts,
    or None when this attempt did not get there: the answers shuffled, then
    mended swap by swap (two places of different answers trade; half the
    time near neighbours, which mends runs and windows) while no swap makes
    it worse."""
    n = count_t + count_f
    a = ["T"] * count_t + ["F"] * count_f
    rnd.shuffle(a)
    if not count_t or not count_f:
        return None
    measure = CircleCost(a, aim)
    cost = measure.value()
    for _ in range(steps):
        if cost == 0:
            break
        i = rnd.randrange(n)
        j = (i + 1 + rnd.randrange(check_data.WINDOW)) % n if rnd.random() < 0.5 else rnd.randrange(n)
        if a[i] == a[j]:
            continue
        following = measure.trade(a, i, j)
        if following <= cost:
            cost = following
        else:
            measure.undo(a, i, j)
    # the full measure and the checker's own rules confirm the running one
    if cost or circle_cost(a, aim) or check_data.answer_pattern_problems(a):
        return None
    return a


def place_questions(answers, bank, rnd, right=None):
    """The bank's questions on the circle of answers, questions sharing a
    topic far enough apart all round, and no sixteen in a row that a rule
    caller answers right more than check_data allows (right: for each
    question, whether each rule caller answers it right); None when this
    attempt ran into a corner."""
    right = right or {}
    callers = len(next(iter(right.values()))) if right else 0
    best = check_data.tells.CALLER_WINDOW_MAX
    n = len(answers)
    gap = check_data.topic_gap
    shared = {}
    for q in bank:
        for t in q.topics:
            shared[t] = shared.get(t, 0) + 1
    pools = {}
    for a in "TF":
        pool = [q for q in bank if q.answer == a]
        rnd.shuffle(pool)
        # questions on much-used or widely spaced topics first, while there
        # is room for them
        pool.sort(key=lambda q: -max(shared[t] * gap(t) for t in q.topics))
        pools[a] = pool
    placed = []
    last_at, first_at = {}, {}
    recent = [0] * callers
    window = check_data.WINDOW
    for k in range(n):
        if k >= window:
            for c, r in enumerate(right.get(placed[k - window].text, ())):
                recent[c] -= r
        pool = pools[answers[k]]
        for j, q in enumerate(pool):
            # apart from the topic's last place, and, once round the circle,
            # from its first
            if all(k - last_at.get(t, k - gap(t)) >= gap(t) and
                   (t not in first_at or n - k + first_at[t] >= gap(t)) for t in q.topics) \
                    and all(recent[c] + r <= best
                            for c, r in enumerate(right.get(q.text, ()))):
                break
        else:
            return None
        placed.append(pool.pop(j))
        for c, r in enumerate(right.get(q.text, ())):
            recent[c] += r
        for t in q.topics:
            last_at[t] = k
            first_at.setdefault(t, k)
    return placed


def ordered_bank():
    bank = questions()
    count_t = sum(1 for q in bank if q.answer == "T")
    rnd = random.Random(SEED)
    # which questions each rule caller answers right (the callers judge by
    # the wording of the whole bank, whatever its order)
    texts = [q.text for q in bank]
    answers_of = [q.answer for q in bank]
    guesses = [g for _, g in check_data.tells.callers(texts, answers_of)]
    right = {q.text: tuple(int(g[k] == q.answer) for g in guesses) for k, q in enumerate(bank)}
    for attempt in range(10000):
        aim = PATTERN_AIM if attempt < 20 else check_data.STRATEGY_AVERAGE_MAX
        answers = answer_circle(count_t, len(bank) - count_t, rnd, aim)
        if answers is None:
            continue
        placed = place_questions(answers, bank, rnd, right)
        if placed is None:
            continue
        texts = [q.text for q in placed]
        if (not check_data.topic_problems(texts, {q.text: q.topics for q in placed})
                and not check_data.tells.caller_problems(texts, [q.answer for q in placed])):
            return placed
    raise SystemExit("no order of the bank found; loosen nothing, add questions instead")


def main():
    bank = ordered_bank()
    write_lines("Triv1.dat", ["%s,%s" % (quoted(q.text), quoted(q.answer)) for q in bank])
    write_lines("Plays.dat", [quoted(p) for p in PLAYS])
    write_lines("Nextques.dat", ["0"])
    write_lines("money.dat", [SENTINEL])
    write_lines("money1.dat", [SENTINEL])
    write_lines("winner.dat", [quoted(FIRST_WINNER)])


if __name__ == "__main__":
    main()
