"""The sysop's side: the installed door, the Debian package, --setup,
--check, --bulletins, and drop files as real boards and older tools write
them, all through the executable."""

import fcntl
import gzip
import os
import re
import shlex
import shutil
import struct
import subprocess
import tempfile
import time

import dropfixtures as fx
from harness import GORVANT, REPO_DATA, DoorTest, door_env, ledger_bytes, text_lines

TODAY = "12-12-2026"
BUILD = os.path.dirname(GORVANT)

# Root names the user a door folder is for; these folders are root's own.
AS_ROOT = ["--user", "root"] if os.geteuid() == 0 else []


def run(argv, cwd, when="2026-12-12 10:00:00", env=None, timeout=30):
    return subprocess.run(argv, cwd=cwd, env=door_env(when, env), capture_output=True,
                          timeout=timeout, text=True, errors="replace")


def files_of(folder):
    """Every file under a folder with its bytes (to show nothing changed)."""
    out = {}
    for base, _, names in os.walk(folder):
        for n in names:
            p = os.path.join(base, n)
            with open(p, "rb") as f:
                out[os.path.relpath(p, folder)] = f.read()
    return out


def printed_field(output, name):
    """The first value --setup printed for a board's field, as in
    "  Command Line                /usr/bin/env ..." or "  B) Filename     : ..."."""
    m = re.search(r"^  %s(?: *: | +)(.+)$" % re.escape(name), output, re.M)
    assert m, output
    return m.group(1)


class InstalledDoorTest(DoorTest):

    def install(self):
        prefix = os.path.join(self.folder.root, "prefix")
        r = subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix],
                           capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        return prefix

    def test_installed_door_plays_a_whole_game_and_setup_keeps_player_files(self):
        prefix = self.install()
        for part in ("bin/gorvant", "share/gorvant/Triv1.dat", "share/gorvant/Gorvant.ans",
                     "share/man/man6/gorvant.6.gz", "share/doc/gorvant/README.md",
                     "share/doc/gorvant/docs/install.md", "share/doc/gorvant/copyright", "share/doc/gorvant/changelog.gz"):
            self.assertTrue(os.path.isfile(os.path.join(prefix, part)), part)
        exe = os.path.join(prefix, "bin", "gorvant")
        # The manual page names the installed files under this prefix.
        with gzip.open(os.path.join(prefix, "share/man/man6/gorvant.6.gz"), "rt") as f:
            page = f.read()
        self.assertIn(os.path.join(prefix, "share/gorvant"), page)
        self.assertIn(os.path.join(prefix, "share/doc/gorvant/README.md"), page)
        self.assertNotIn("@", page)
        # ... and every form and switch that --help names, the files the
        # README names, and every exit code.
        plain = page.replace("\\-", "-").replace("\\fR", "").replace("\\fI", "").replace("\\fB", "")
        helped = run([exe, "--help"], cwd=self.folder.root).stdout
        for word in sorted(set(re.findall(r"(?<![\w-])(--[a-z-]+|/[A-Z0-9]+=?)", helped))):
            self.assertIn(word, plain)
        for word in ("DOOR32.SYS", "BBSDEV.DRP", "GorvantG.BLT", "Gorvant.BLT", "LEAGUE.CFG",
                     "gorvant.log", "TULVEX.ERR", ".B 3\n"):
            self.assertIn(word, plain)

        # A door folder made from the installed files only (no GORVANT_DATA,
        # nothing of the build or source folders).
        self.folder.path = os.path.join(self.folder.root, "doors", "gorvant")
        r = run([exe, "--setup", self.folder.path, "--bbs", "synchronet", *AS_ROOT], cwd=self.folder.root)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Copied from " + os.path.join(prefix, "share", "gorvant") + ":", r.stdout)
        self.assertEqual(text_lines(self.folder.read("NODE1.CFG"))[0], "%PCBDIR%/DOOR.SYS")

        # The printed entry, pasted as Synchronet fills in its placeholders
        # (%f is the drop file's path), started in its start-up directory.
        self.assertEqual(printed_field(r.stdout, "Start-up Directory"), self.folder.path)
        node = self.folder.node_dir(1)
        fx.door_sys(node)
        os.rename(os.path.join(node, "door.sys"), os.path.join(node, "DOOR.SYS"))
        command = printed_field(r.stdout, "Command Line")
        self.assertTrue(command.startswith(exe + " NODE%#.CFG /FD /DROP=%f"), command)
        command = command.replace("%f", os.path.join(node, "DOOR.SYS")).replace("%#", "1")
        c = self.start(None, argv=shlex.split(command))
        answered = c.play()
        self.assertEqual(c.wait_exit(30), 0)
        self.assertEqual(len(answered), 16)
        self.assertIn("John Carter", [n for n, _, _ in self.folder.ledger()])
        self.assertIsNone(self.folder.read("TULVEX.ERR"))
        self.assertEqual(len(text_lines(open(os.path.join(node, "DOOR.SYS"), "rb").read())), 52)

        # Set up again (more nodes, the sysop's own names kept): every
        # file the game wrote stays as it is.
        cfg = text_lines(self.folder.read("NODE1.CFG"))
        cfg[1] = "Gridiron BBS"
        self.folder.write("NODE1.CFG", "".join(l + "\r\n" for l in cfg))
        before = self.folder.snapshot()
        r = run([exe, "--setup", self.folder.path, "--bbs", "synchronet", "--nodes", "2", *AS_ROOT],
                cwd=self.folder.root)
        self.assertEqual(r.returncode, 0, r.stderr)
        after = self.folder.snapshot()
        for name in before:
            self.assertEqual(after[name], before[name], name)
        self.assertEqual(set(after) - set(before), {"NODE2.CFG"})
        self.assertIn("Kept as they were", r.stdout)

    def test_debian_package(self):
        out = os.path.join(self.folder.root, "package")
        r = subprocess.run(["cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                            "-B", out], capture_output=True, text=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        deb = [n for n in os.listdir(out) if n.endswith(".deb")]
        self.assertEqual(len(deb), 1, os.listdir(out))
        deb = os.path.join(out, deb[0])
        listing = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True).stdout
        for path in ("./usr/bin/gorvant", "./usr/share/gorvant/Triv1.dat", "./usr/share/gorvant/money.dat",
                     "./usr/share/man/man6/gorvant.6.gz", "./usr/share/doc/gorvant/README.md",
                     "./usr/share/doc/gorvant/docs/title.png", "./usr/share/doc/gorvant/docs/sysop.md",
                     "./usr/share/doc/gorvant/copyright",
                     "./usr/share/doc/gorvant/changelog.gz"):
            self.assertIn(path, listing)
        # The page names the package's own paths, not the build's prefix.
        unpacked = os.path.join(self.folder.root, "unpacked")
        subprocess.run(["dpkg-deb", "-x", deb, unpacked], check=True)
        with gzip.open(os.path.join(unpacked, "usr/share/man/man6/gorvant.6.gz"), "rt") as f:
            page = f.read()
        self.assertIn("/usr/share/doc/gorvant/README.md", page)
        self.assertIn("/usr/share/gorvant", page)
        maintainer = subprocess.run(["dpkg-deb", "-f", deb, "Maintainer"], capture_output=True,
                                    text=True).stdout.strip()
        self.assertRegex(maintainer, r"^[^<>]+ <[^@<>\s]+@[^@<>\s]+>$")
        self.assertNotIn("localhost", maintainer)
        if shutil.which("lintian"):
            lint = subprocess.run(["lintian", "--no-tag-display-limit", deb], capture_output=True,
                                  text=True, timeout=300)
            errors = [l for l in lint.stdout.splitlines() if l.startswith("E:")]
            self.assertEqual(errors, [], lint.stdout)
        self.assertNotIn("gorvant_tests", listing)
        depends = subprocess.run(["dpkg-deb", "-f", deb, "Depends"], capture_output=True, text=True).stdout
        self.assertIn("libc6", depends)
        self.assertRegex(depends, r"libncursesw6|libtinfo6")
        self.assertNotIn("gtest", depends)


class SetupRefusalTest(DoorTest):

    def test_bad_setups_say_why_and_write_nothing(self):
        env = {"GORVANT_DATA": REPO_DATA}
        foreign = os.path.join(self.folder.root, "otherdoor")
        os.mkdir(foreign)
        with open(os.path.join(foreign, "LORD.DAT"), "wb") as f:
            f.write(b"another door's players")
        cases = [
            ([foreign], "not this door's"),
            ([os.path.join(self.folder.root, "new"), "--nodes", "0"], "1 to 999"),
            ([os.path.join(self.folder.root, "new"), "--nodes", "1000"], "1 to 999"),
            ([os.path.join(self.folder.root, "new"), "--nodes", "two"], "must be a number"),
            ([os.path.join(self.folder.root, "new"), "--bbs", "pcboard"], "known boards: synchronet"),
        ]
        if os.geteuid() != 0:  # root may write anywhere
            readonly = os.path.join(self.folder.root, "readonly")
            os.mkdir(readonly)
            os.chmod(readonly, 0o555)
            cases.append(([readonly], "cannot write"))
        before = files_of(self.folder.root)
        for args, message in cases:
            r = run([GORVANT, "--setup", *args, *AS_ROOT], cwd=self.folder.root, env=env)
            self.assertEqual(r.returncode, 2, args)
            self.assertIn(message, r.stderr, args)
            self.assertEqual(files_of(self.folder.root), before, args)
            self.assertFalse(os.path.exists(os.path.join(self.folder.root, "new")), args)


class SetupOutputTest(DoorTest):
    """What --setup prints for each board: fields by the names the boards
    show, lines the boards keep whole, folders quoted for the shell."""

    def setup_out(self, folder, *args):
        r = run([GORVANT, "--setup", folder, *args, *AS_ROOT], cwd=self.folder.root,
                env={"GORVANT_DATA": REPO_DATA})
        self.assertEqual(r.returncode, 0, r.stderr)
        return r.stdout

    def test_folders_are_quoted_for_the_shell(self):
        folder = os.path.join(self.folder.root, "door;touch X")
        for board in ((), ("--bbs", "mystic"), ("--bbs", "wwiv")):
            out = self.setup_out(folder, *board)
            field = "B) Filename" if board == ("--bbs", "wwiv") else None
            command = printed_field(out, field) if field else \
                re.search(r"the command line is:\n\n  (.+)\n", out).group(1)
            words = shlex.split(command.split(" PCBDIR=")[0])
            self.assertEqual(words[:3], ["/usr/bin/env", "-C", folder], command)
            self.assertIn("cd " + shlex.quote(folder) + " && ", out)
        self.assertFalse(os.path.exists(os.path.join(self.folder.root, "X")))

    def test_synchronet_lines_fit_its_100_characters_or_a_warning_says_why(self):
        short = os.path.join(self.folder.root, "sbbs")
        out = self.setup_out(short, "--bbs", "synchronet")
        commands = re.findall(r"^  Command Line +(.+)$", out, re.M)
        self.assertEqual(len(commands), 2, out)  # standard I/O and socket
        self.assertEqual(commands, [GORVANT + " NODE%#.CFG /FD /DROP=%f",
                                    GORVANT + " NODE%#.CFG /NOTELNET /DROP=%f"])
        for command in commands:
            self.assertLessEqual(len(command), 100)
            self.assertNotIn(short, command)  # the folder is the start-up directory
        for field, value in (("Native Executable/Script", "Yes"), ("I/O Method", "Standard"),
                             ("WWIV Color Codes", "No"), ("Start-up Directory", short),
                             ("BBS Drop File Type", "DOOR.SYS (the 52-line one)"),
                             ("Place Drop File In", "Node Directory")):
            self.assertEqual(printed_field(out, field), value)
        self.assertIn("  I/O Method                  Socket\n", out)
        self.assertIn("  BBS Drop File Type          DOOR32.SYS\n", out)
        self.assertNotIn("Warning", out)
        only_socket = self.setup_out(short, "--bbs", "synchronet-socket")
        self.assertEqual(re.findall(r"^  Command Line +(.+)$", only_socket, re.M), commands[1:])

        deep = os.path.join(self.folder.root, "x" * (101 - len(self.folder.root)))
        out = self.setup_out(deep, "--bbs", "synchronet")
        self.assertRegex(out, r"Warning: the start-up directory has \d+ characters")
        self.assertIn("keeps 100", out)

    def test_enigma_gets_both_entries_to_paste(self):
        folder = os.path.join(self.folder.root, "en")
        out = self.setup_out(folder, "--bbs", "enigma")
        for menu, name, io, drop, tail in (
                ("gorvantTrivia", "Gorvant Trivia", "stdio", "DOOR", '"/FD", "/DROP={dropFilePath}"'),
                ("gorvantTriviaSocket", "Gorvant Trivia (socket)", "socket", "DOOR32",
                 '"/NOTELNET", "/CONNECT={srvPort}", "/DROP={dropFilePath}"')):
            block = re.search(r"^    %s: \{\n(.*?)^    \}" % menu, out, re.M | re.S)
            self.assertIsNotNone(block, out)
            block = block.group(1)
            for line in ('module: "abracadabra"', 'name: "%s"' % name, 'io: "%s"' % io,
                         'dropFileType: "%s"' % drop, 'cmd: "%s"' % GORVANT, 'cwd: "%s"' % folder,
                         'encoding: "cp437"', 'args: [ "NODE{node}.CFG", %s ]' % tail):
                self.assertIn(line, block)
        for code, menu in (("GT", "gorvantTrivia"), ("GTS", "gorvantTriviaSocket")):
            self.assertIn('    { value: { command: "%s" }, action: "@menu:%s" }\n' % (code, menu), out)
        self.assertIn("doorsMainMenu", out)
        # Hjson reads a value that is not quoted, a number, a brace or a
        # bracket as a string to the end of its line: a "}" after it on the
        # line is lost and the board refuses the file. Every value is quoted.
        pasted = [l for l in out.splitlines() if l.startswith("    ")]
        for line in pasted:
            for value in re.findall(r"\w+: *([^ ].*?)(?:,|$| \}| \])", line):
                self.assertRegex(value, r'^("|\{|\[|-?\d)', line)
    def test_wwiv_gets_the_socket_chain_first_and_the_stdio_chain(self):
        folder = os.path.join(self.folder.root, "ww")
        out = self.setup_out(folder, "--bbs", "wwiv")
        chains = re.findall(r"^  B\) Filename     : (.+)\n  E\) Exec Mode    : (.+)$", out, re.M)
        self.assertEqual([mode for _, mode in chains], ["DOOR32 (Socket)", "STDIO"])
        self.assertTrue(chains[0][0].endswith(" NODE%N.CFG /DROP=%E"), chains)
        self.assertTrue(chains[1][0].endswith(" NODE%N.CFG /FD /DROP=%R"), chains)
        self.assertIn("0xFF", out)
        self.assertNotIn("ansi on", out.lower())
        self.assertEqual(text_lines(open(os.path.join(folder, "NODE1.CFG"), "rb").read())[0],
                         "%PCBDIR%/DOOR.SYS")
        socket_only = self.setup_out(folder, "--bbs", "wwiv-socket")
        self.assertEqual(re.findall(r"Exec Mode    : (.+)$", socket_only, re.M), ["DOOR32 (Socket)"])


    def test_every_entry_checks_clean_before_the_first_call_with_the_line_printed(self):
        """The --check line --setup prints for each entry fits it (no /FD on
        a socket entry) and passes before any drop file exists; with the
        drop file a board wrote, named by /DROP= or PCBDIR, too."""
        for board, switches in (("synchronet", ["/FD", "/NOTELNET"]),
                                ("synchronet-socket", ["/NOTELNET"]),
                                ("enigma", ["/FD", "/NOTELNET"]),
                                ("wwiv", ["", "/FD"]), ("wwiv-socket", [""]),
                                ("maximus", [""]), (None, ["/FD"])):
            folder = os.path.join(self.folder.root, board or "generic")
            out = self.setup_out(folder, *(("--bbs", board) if board else ()))
            lines = re.findall(r"^(?:Try a node with|  and .+ with): (cd .+)$", out, re.M)
            self.assertEqual([l.split("--check NODE1.CFG")[1].strip() for l in lines], switches, out)
            for line in lines:
                r = subprocess.run(["bash", "-c", line], capture_output=True, text=True,
                                   env=door_env(), timeout=30)
                self.assertEqual(r.returncode, 0, (line, r.stdout, r.stderr))
                self.assertIn("Drop file:     not there yet", r.stdout)
                self.assertIn("The drop file is checked at the first call", r.stdout)
                self.assertNotIn("Problems:", r.stdout)
        # Synchronet's node folder once a caller has been in: the drop file
        # named by /DROP= (PCBDIR not set), and the guide's PCBDIR form.
        folder = os.path.join(self.folder.root, "synchronet")
        node = os.path.join(self.folder.root, "node1")
        os.mkdir(node)
        drop = fx.door_sys(node)
        for env, args in (({}, ["/FD", "/DROP=" + drop]), ({"PCBDIR": node}, ["/FD"])):
            r = run([GORVANT, "--check", "NODE1.CFG", *args], cwd=folder, env=env)
            self.assertEqual(r.returncode, 0, r.stdout)
            self.assertIn("A session would start.", r.stdout)
            self.assertNotIn("not set", r.stdout)

    def test_more_nodes_later_take_the_names_of_the_first(self):
        folder = os.path.join(self.folder.root, "grow")
        self.setup_out(folder, "--bbs", "synchronet", "--nodes", "2")
        with open(os.path.join(folder, "NODE1.CFG"), "wb") as f:
            f.write(b"%PCBDIR%/DOOR.SYS\r\nThe Gridiron BBS\r\nJane\r\nDoe\r\n")
        self.setup_out(folder, "--bbs", "synchronet", "--nodes", "4")
        for n in (1, 3, 4):  # NODE2.CFG was there and keeps its own
            lines = text_lines(open(os.path.join(folder, f"NODE{n}.CFG"), "rb").read())
            self.assertEqual(lines[1:4], ["The Gridiron BBS", "Jane", "Doe"], n)


class CheckBase(DoorTest):

    def check(self, build, *args, env=None):
        d = self.folder.node_dir(1)
        for n in os.listdir(d):
            os.remove(os.path.join(d, n))
        path = build(d)
        cfg = self.folder.config(path)
        before = files_of(self.folder.root)
        r = run([GORVANT, "--check", cfg, *args], cwd=self.folder.path, env=env)
        self.assertEqual(files_of(self.folder.root), before, "--check wrote or changed a file")
        self.assertNotIn("Sanitizer", r.stderr)
        self.assertGreaterEqual(r.returncode, 0, r.stderr)
        return r


class CheckTest(CheckBase):

    def test_help_lists_every_form(self):
        r = run([GORVANT, "--help"], cwd=self.folder.path)
        self.assertEqual(r.returncode, 0)
        for form in ("<configuration file>", "LOCAL", "--setup", "--nodes", "--bbs", "--check",
                     "--bulletins", "--version"):
            self.assertIn(form, r.stdout)
        # the door's own line: today's switches first, the DOS ones after
        usage = r.stdout.split("       gorvant LOCAL")[0]
        at = {switch: usage.find(switch) for switch in
              ("/FD", "/SOCKET=", "/CONNECT=", "/NOTELNET", "/UTF8", "/CP437", "/DROP=", "/<irq>", "%IRQ%")}
        self.assertNotIn(-1, at.values(), usage)
        self.assertLess(max(v for k, v in at.items() if k not in ("/<irq>", "%IRQ%")), at["/<irq>"], usage)

    def test_a_socket_entry_is_told_how_to_see_what_the_board_passes(self):
        def wwiv_door32(d):
            path = os.path.join(d, "door32.sys")
            shutil.copy(os.path.join(os.path.dirname(__file__), "fixtures", "wwiv", "door32.sys"), path)
            return path
        for build, args, socket in ((wwiv_door32, (), True), (fx.door_sys, ("/FD",), False),
                                    (fx.door_sys, ("/NOTELNET", "/CONNECT=2399"), True),
                                    # the words only as a part of a path
                                    (fx.door_sys, ("/FD", "/DROP=/srv/socket/connect/notelnet/DOOR.SYS"),
                                     False)):
            r = self.check(build, *args)
            self.assertEqual("A socket entry: the board hands the caller's socket only" in r.stdout,
                             socket, (args, r.stdout))

    def test_a_callers_name_reaches_the_sysops_terminal_filtered(self):
        name = "John\x1b]52;c;cm0gLXJm\x07 \u00a22JCarter"   # U+00A2 is CP437's byte 155
        r = self.check(lambda d: fx.door_sys(d, name=name), "/FD")
        for line in r.stdout.splitlines():
            if line.startswith(("Caller:", "First name:")):
                self.assertFalse(any(ord(c) < 32 or c in "\x7f\ufffd" for c in line), repr(line))

    def test_every_board_format_is_described(self):
        for build, name, caller in [
                (fx.door_sys, "DOOR.SYS", "John Carter"), (fx.callinfo, "CALLINFO.BBS", "John Carter"),
                (fx.dorinfo, "DORINFOx.DEF", "JOHN CARTER"), (fx.sfdoors, "SFDOORS.DAT", "John Carter"),
                (fx.userinfo, "USERINFO.DAT", "John Carter"), (fx.gtuser, "GTUSER.BBS", "John Carter"),
                (fx.tribbs, "TRIBBS.SYS", "John Carter"), (fx.pcboard_sys, "PCBOARD.SYS", "JOHN CARTER"),
                (fx.users_sys, "USERS.SYS", "JOHN CARTER")]:
            r = self.check(build, "/FD")
            self.assertEqual(r.returncode, 0, r.stdout)
            self.assertRegex(r.stdout, rf"Format: +{re.escape(name)} \(code \d+\)")
            self.assertRegex(r.stdout, rf"Caller: +{caller}\n")
            self.assertRegex(r.stdout, r"Minutes left: +(5[4-9]|60)\n", name)
            self.assertIn("standard input and output (/FD)", r.stdout)
            self.assertIn("A session would start.", r.stdout)

    def test_malformed_files_are_described_in_plain_words(self):
        def lines(name, content):
            def build(d):
                p = os.path.join(d, name)
                with open(p, "wb") as f:
                    f.write(content)
                return p
            return build

        def short_pcboard(d):
            p = fx.pcboard_sys(d)
            with open(p, "r+b") as f:
                f.truncate(60)
            return p
        cases = [
            (lines("door.sys", b""), "a value in it is one the door cannot use"),
            (lines("door.sys", b"COM1:\r\n38400\r\n8\r\n99999\r\n"), "too large for its field"),
            (short_pcboard, "ends too early"),
            (lines("caller.txt", b"whatever\r\n"), "names no drop file the door reads"),
        ]
        for build, words in cases:
            r = self.check(build, "/FD")
            self.assertEqual(r.returncode, 1, r.stdout)
            self.assertIn("Problems:", r.stdout)
            self.assertIn(words, r.stdout)

        # a configuration of two lines, and one whose marker is not set
        self.folder.write("SHORT.CFG", b"C:\\DOOR.SYS\r\nMy BBS\r\n")
        r = run([GORVANT, "--check", "SHORT.CFG"], cwd=self.folder.path)
        self.assertEqual(r.returncode, 1)
        self.assertIn("configuration file SHORT.CFG cannot be used", r.stdout)
        # no drop file yet, through a path or a marker the board sets at
        # each call: the rest is checked, the drop file at the first call
        r = self.check(lambda d: os.path.join(d, "DOOR.SYS"), "/FD")
        self.assertEqual(r.returncode, 0, r.stdout)
        self.assertIn("Drop file:     not there yet", r.stdout)
        self.folder.write("MARK.CFG", b"%PCBDIR%/DOOR.SYS\r\nMy BBS\r\nJane\r\nDoe\r\n")
        r = run([GORVANT, "--check", "MARK.CFG", "/FD"], cwd=self.folder.path)
        self.assertEqual(r.returncode, 0, r.stdout)
        self.assertIn("PCBDIR is not set here (the board sets it)", r.stdout)
        # words of the command line the door would not take
        for args, words in ((["/FD", "/FX"], 'word "/FX" is not one the door knows'),
                            (["/SOCKET="], "/SOCKET= on the command line names no descriptor"),
                            (["/CONNECT=99999"], "/CONNECT= on the command line names no port"),
                            (["/FD", "/UTF8", "/CP437"], "both /UTF8 and /CP437")):
            r = run([GORVANT, "--check", "MARK.CFG", *args], cwd=self.folder.path)
            self.assertEqual(r.returncode, 1, (args, r.stdout))
            self.assertIn(words, r.stdout)
        self.assertIsNone(self.folder.read("TULVEX.ERR"))
        self.assertIsNone(self.folder.read("gorvant.log"))


    def test_a_refused_configuration_gives_its_own_reason(self):
        self.folder.write("NODE1.CFG", b"C:\\DOOR.SYS\r\nMy BBS\r\nJane\r\nDoe\r\n")
        for args, reason in [
                (("NODE7.CFG", "/FD"), "names one node's drop file (no marker, no /DROP=)"),
                (("NODE1.CFG", "/FD", "/DROP="), "/DROP= on the command line names no file")]:
            r = run([GORVANT, "--check", *args], cwd=self.folder.path)
            self.assertEqual(r.returncode, 1, r.stdout)
            self.assertIn(f"configuration file {args[0]} cannot be used: ", r.stdout)
            self.assertIn(reason, r.stdout)
            self.assertNotIn("it needs four lines", r.stdout)

    def test_ledger_and_pending_results_as_a_session_would_meet_them(self):
        self.folder.set_ledger([("Old Timer", 300, "12-11-2026"), ("Jo", 20, "12-10-2026")])
        self.folder.write("pending-node2-99999.dat", b'"game","Jo",40,"12-12-2026"\r\n')
        r = self.check(fx.door_sys, "/FD")
        self.assertEqual(r.returncode, 0, r.stdout)
        self.assertRegex(r.stdout, r"Ledger: +2 player\(s\)\n")
        self.assertRegex(r.stdout, r"Pending: +pending-node2-99999.dat\n")
        self.assertIn("A session would start.", r.stdout)

        self.folder.write("money.dat", b'"Old Timer",300,"12-11-2026"\r\n"Jo",1.5E+3,"12-10-2026"\r\n')
        r = self.check(fx.door_sys, "/FD")
        self.assertEqual(r.returncode, 1, r.stdout)
        self.assertIn("money.dat cannot be read exactly (byte 36)", r.stdout)
        self.assertIn("error 13", r.stdout)


class TolerantDropFileTest(CheckBase):
    """Drop files as real boards and older tools write them."""

    def test_readings(self):
        def door_sys(lines, tail=b""):
            def build(d):
                p = os.path.join(d, "DOOR.SYS")
                with open(p, "wb") as f:
                    f.write("".join(l + "\r\n" for l in lines).encode("cp437") + tail)
                return p
            return build

        def pcboard_word(value):
            def build(d):
                p = fx.pcboard_sys(d)
                with open(p, "r+b") as f:
                    f.seek(109)
                    f.write(struct.pack("<H", value))
                return p
            return build

        def dorinfo_one_name(d):
            p = fx.dorinfo(d, name="Dora Dora")
            return p
        base = fx.door_sys_lines()
        unlimited = list(base)
        unlimited[18] = "32767"
        too_big = list(base)
        too_big[18] = "99999"
        cases = [
            ("31 lines, then an end-of-file byte and rubbish",
             door_sys(base[:31], b"\x1agarbage\r\n" * 3), "John Carter", "60|59"),
            ("32767 minutes", door_sys(unlimited), "John Carter", "32767"),
            ("more minutes than the field holds", door_sys(too_big), "John Carter", "32767"),
            ("PCBOARD.SYS word 65535", pcboard_word(65535), "JOHN CARTER", "32767"),
            ("PCBOARD.SYS 546 minutes", pcboard_word(546), "JOHN CARTER", "54[56]"),
            ("DORINFO1.DEF with the name twice", dorinfo_one_name, "DORA", "60|59"),
        ]
        for what, build, caller, minutes in cases:
            r = self.check(build, "/FD")
            self.assertEqual(r.returncode, 0, what + "\n" + r.stdout)
            self.assertRegex(r.stdout, rf"Caller: +{caller}\n", what)
            self.assertRegex(r.stdout, rf"Minutes left: +({minutes})\n", what)

    def test_short_door_sys_with_unlimited_time_goes_back_as_it_came(self):
        d = self.folder.node_dir(1)
        lines = fx.door_sys_lines()[:31]
        lines[18] = "32767"
        path = os.path.join(d, "DOOR.SYS")
        with open(path, "wb") as f:
            f.write("".join(l + "\r\n" for l in lines).encode("cp437") + b"\x1a")
        cfg = self.folder.config(path)
        self.folder.set_ledger([("John Carter", 120, TODAY)])  # played today: a short session
        c = self.start(cfg)
        c.play()
        self.assertEqual(c.wait_exit(), 0)
        text = c.raw_bytes().decode("cp437")
        self.assertIn("You can Only play Once a Day", text)
        self.assertNotIn("time has expired", text)
        back = text_lines(open(path, "rb").read())
        self.assertEqual(len(back), 31, back)
        self.assertIn(int(back[18]), (32767, 32766))
        want = list(lines)
        want[16] = want[16].replace("/", "-")
        want[18] = back[18]
        self.assertEqual(back, want)


class BulletinsTest(DoorTest):

    def test_rebuild_beside_a_running_game_waits_for_the_lock_and_matches_a_games_end(self):
        self.folder.set_ledger([("Ann Lee", 300, "12-10-2026"), ("Bob Stone", 120, "12-11-2026")])
        for name in ("Gorvant.bul", "Gorvant.blt", "Gorvantg.blt"):
            p = self.folder.find(name)
            if p:
                os.remove(p)
        r = run([GORVANT, "--bulletins", self.folder.path], cwd=self.folder.root)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(" 1. Ann Lee", self.folder.read("Gorvant.blt").decode("cp437"))

        cfg, path = self.door_sys_session(node=2)
        game = self.start(cfg)
        game.reach("Answer T/F/Q ?")

        # The folder's lock held (as by a node saving its game): the rebuild waits.
        with open(os.path.join(self.folder.path, "gorvant.lck"), "a+") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            waiting = subprocess.Popen([GORVANT, "--bulletins", self.folder.path], cwd=self.folder.root,
                                       env=door_env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            time.sleep(1.0)
            self.assertIsNone(waiting.poll(), "--bulletins did not wait for the lock")
            fcntl.flock(lock, fcntl.LOCK_UN)
        self.assertEqual(waiting.wait(20), 0)

        game.play()
        self.assertEqual(game.wait_exit(30), 0)
        written = {n: self.folder.read(n) for n in ("Gorvant.bul", "Gorvant.blt", "Gorvantg.blt")}
        self.assertIn("John Carter", written["Gorvant.blt"].decode("cp437"))
        r = run([GORVANT, "--bulletins"], cwd=self.folder.path)
        self.assertEqual(r.returncode, 0, r.stderr)
        for name, data in written.items():
            self.assertEqual(self.folder.read(name), data, name)
        self.assertIn("top-ten bulletins rebuilt", self.folder.read("gorvant.log").decode())
