"""What a caller who knows no football could read from the wording of a
true/false question bank, and the limits the bank must keep.

This is one of two copies of the same rules: admin/questions.cpp holds the
other, for the sysop's `gorvant --questions`. Change both together (the word
lists, the classes and the limits); test_check_data.py and
admin/questions_test.cpp each pin a case of every rule.

The rules:

* A question's words are its runs of letters, digits and apostrophes,
  lower-cased (so "No-Name" is the two words "no" and "name").
* A tell class is a set of questions a caller can pick out by wording alone:
  - an absolute word (ABSOLUTE_WORDS), each word a class of its own, and
    "any absolute word" as one more class;
  - a template (TEMPLATES), a phrase of words;
  - a repeated phrase: any three words in a row that ten or more questions
    share;
  - a subject (SUBJECTS): a question holding any of the subject's phrases;
  - a form (FORMS): a definition (a question that starts "A " or "An "), a
    figure that is not a multiple of five (a word of digits, as 63 or 1869),
    and a short question (SHORT_WORDS words or fewer).
* Balance: a class of at least CLASS_MIN questions holds between 35% and
  65% true answers.
* The rule caller: every class of at least VOTE_MIN questions votes for its
  more common answer (a class split evenly does not vote); the caller
  answers each question as the most of its classes' votes say, and T when
  the votes tie or there are none. The plain rule caller answers F to every
  question with an absolute word or a template and T to the rest. Over every
  window of sixteen questions of the rotation each caller averages at most
  9.5 and never scores 13.
* Decoys: a name (NAMES: a team, a school, a city) that stands in more
  false questions than true ones stands in at most two more. (check_data.py
  also counts the decoys questions.py names for its false questions: each
  at most twice.)
"""

import re

WINDOW = 16
CLASS_MIN = 10
VOTE_MIN = 5
SHARE_RANGE = (0.35, 0.65)
CALLER_AVERAGE_MAX = 9.5
CALLER_WINDOW_MAX = 12
DECOY_EXCESS_MAX = 2
PHRASE_WORDS = 3

ABSOLUTE_WORDS = ("never", "always", "only", "all", "every", "whole", "entire", "no", "none")

TEMPLATES = (
    "played college football at",
    "won the heisman trophy",
    "was nicknamed",
    "was named mvp",
    "belonged to",
    "was the first",
    "played for the",
    "coached the",
)

TEAMS = (
    "49ers", "bears", "bengals", "bills", "broncos", "browns", "buccaneers", "bucs",
    "cardinals", "chargers", "chiefs", "colts", "commanders", "cowboys", "dolphins",
    "eagles", "falcons", "giants", "jaguars", "jets", "lions", "packers", "panthers",
    "patriots", "raiders", "rams", "ravens", "redskins", "saints", "seahawks", "steelers",
    "texans", "titans", "vikings", "oilers", "staleys", "bulldogs",
)

SUBJECTS = (
    ("team", TEAMS),
    ("record", ("record", "leader", "led the", "in a row", "straight", "career")),
    ("college", ("college", "university", "heisman")),
    ("canadian", ("canadian", "cfl", "grey cup")),
    ("super bowl", ("super bowl",)),
    ("first", ("first",)),
    ("nickname", ("nickname", "nicknamed", "known as")),
    ("figure", tuple("0123456789")),
    ("both", ("both",)),
    ("draft", ("draft", "drafted", "overall pick")),
    ("record word", ("record", "records")),
)

SHORT_WORDS = 9


def is_definition(text):
    return text.startswith("A ") or text.startswith("An ")


def has_odd_figure(text):
    """Whether a word of the text is a number that does not end in 0 or 5
    (63, 1869; not 49ers)."""
    return any(w.isdigit() and w[-1] not in "05" for w in words(text))


FORMS = (
    ("definitions", is_definition),
    ("figures not a multiple of five", has_odd_figure),
    ("short questions", lambda text: len(words(text)) <= SHORT_WORDS),
)

SCHOOLS = (
    "alabama", "notre dame", "michigan", "ohio state", "oklahoma", "texas", "harvard",
    "stanford", "georgia", "florida state", "penn state", "usc", "army", "navy",
    "auburn", "lsu", "clemson", "miami", "nebraska", "purdue", "syracuse", "pittsburgh",
)
CITIES = (
    "chicago", "green bay", "dallas", "new york", "los angeles", "oakland", "las vegas",
    "boston", "baltimore", "cleveland", "houston", "seattle", "denver", "detroit",
    "london", "new orleans", "pasadena", "canton", "philadelphia", "st. louis",
)
NAMES = TEAMS + SCHOOLS + CITIES

_WORD = re.compile(r"[a-z0-9']+")


def words(text):
    return _WORD.findall(text.lower())


def holds(ws, phrase):
    """Whether the words hold the phrase's words in a row."""
    p = words(phrase)
    return any(ws[k:k + len(p)] == p for k in range(len(ws) - len(p) + 1))


def subject_holds(text, ws, phrase):
    if phrase.isdigit():
        return phrase in text
    return holds(ws, phrase)


def classes(texts):
    """Each tell class with its members (indices into texts), in a fixed
    order: absolute words, templates, repeated phrases, subjects."""
    ws = [words(t) for t in texts]
    out = []
    any_absolute = []
    for w in ABSOLUTE_WORDS:
        members = [k for k, x in enumerate(ws) if w in x]
        out.append(('the word "%s"' % w, members))
    any_absolute = [k for k, x in enumerate(ws) if any(w in x for w in ABSOLUTE_WORDS)]
    out.append(("any absolute word", any_absolute))
    for t in TEMPLATES:
        out.append(('the template "%s"' % t, [k for k, x in enumerate(ws) if holds(x, t)]))
    phrases = {}
    for k, x in enumerate(ws):
        for p in {tuple(x[i:i + PHRASE_WORDS]) for i in range(len(x) - PHRASE_WORDS + 1)}:
            phrases.setdefault(p, []).append(k)
    named = {tuple(words(t)) for t in TEMPLATES}
    for p in sorted(phrases):
        if len(phrases[p]) >= CLASS_MIN and p not in named:
            out.append(('the phrase "%s"' % " ".join(p), phrases[p]))
    for name, keys in SUBJECTS:
        out.append(("%s questions" % name,
                    [k for k, x in enumerate(ws) if any(subject_holds(texts[k], x, p) for p in keys)]))
    for name, test in FORMS:
        out.append((name, [k for k, t in enumerate(texts) if test(t)]))
    return out


def balance_problems(texts, answers):
    problems = []
    low, high = SHARE_RANGE
    for name, members in classes(texts):
        if len(members) < CLASS_MIN:
            continue
        trues = sum(1 for k in members if answers[k] == "T")
        if not (low * len(members) <= trues <= high * len(members)):
            problems.append("%s: %d of %d questions are true (%d%% to %d%% expected): %s"
                            % (name, trues, len(members), low * 100, high * 100,
                               ", ".join(str(k + 1) for k in members)))
    return problems


def caller_guesses(texts, answers):
    """The rule caller's answer to each question."""
    votes = [0] * len(texts)  # + for T, - for F
    for _, members in classes(texts):
        if len(members) < VOTE_MIN:
            continue
        trues = sum(1 for k in members if answers[k] == "T")
        falses = len(members) - trues
        if trues != falses:
            for k in members:
                votes[k] += 1 if trues > falses else -1
    return ["F" if v < 0 else "T" for v in votes]


def plain_rule_guesses(texts):
    """The plain rule caller's answer to each question."""
    out = []
    for text in texts:
        ws = words(text)
        told = any(w in ws for w in ABSOLUTE_WORDS) or any(holds(ws, t) for t in TEMPLATES)
        out.append("F" if told else "T")
    return out


def callers(texts, answers):
    """Each rule caller with its guesses."""
    return [("a caller answering by the wording alone", caller_guesses(texts, answers)),
            ("a caller answering F to absolute words and templates", plain_rule_guesses(texts))]


def caller_window_scores(texts, answers, guesses=None):
    if guesses is None:
        guesses = caller_guesses(texts, answers)
    n = len(answers)
    right = [1 if g == a else 0 for g, a in zip(guesses, answers)]
    return [sum(right[(s + k) % n] for k in range(WINDOW)) for s in range(n)]


def caller_problems(texts, answers):
    if len(answers) < WINDOW:
        return []
    problems = []
    for who, guesses in callers(texts, answers):
        scores = caller_window_scores(texts, answers, guesses)
        problems += score_problems(who, scores, CALLER_AVERAGE_MAX, CALLER_WINDOW_MAX)
    return problems


def score_problems(who, scores, average_max, best_max):
    """What a guessing caller's scores over every window of the rotation show:
    an average or a best game above the limits."""
    problems = []
    average = sum(scores) / len(scores)
    if average > average_max:
        problems.append("%s averages %.2f of %d (at most %.1f)"
                        % (who, average, WINDOW, average_max))
    best = max(scores)
    if best > best_max:
        problems.append("%s scores %d of %d from question %d (at most %d)"
                        % (who, best, WINDOW, scores.index(best) + 1, best_max))
    return problems


def decoy_problems(texts, answers):
    problems = []
    ws = [words(t) for t in texts]
    for name in NAMES:
        t_uses = [k for k in range(len(texts)) if answers[k] == "T" and holds(ws[k], name)]
        f_uses = [k for k in range(len(texts)) if answers[k] == "F" and holds(ws[k], name)]
        if len(f_uses) - len(t_uses) > DECOY_EXCESS_MAX:
            problems.append("%s stands in %d false questions and %d true ones (at most %d more"
                            " false): %s" % (name, len(f_uses), len(t_uses), DECOY_EXCESS_MAX,
                                             ", ".join(str(k + 1) for k in f_uses)))
    return problems


def wording_problems(texts, answers):
    return (balance_problems(texts, answers) + caller_problems(texts, answers)
            + decoy_problems(texts, answers))
