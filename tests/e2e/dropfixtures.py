"""Drop files as the nine BBS families write them, for one caller.

Each builder writes its file(s) into a node directory and returns the path
that goes on the configuration file's first line. The caller logged on at
09:55 with 60 minutes left; the door starts at 10:00 (faketime).
"""

import os
import struct

from harness import crlf


def door_sys_lines(name="John Carter", minutes=60, graphics="GR", port="COM1:", node=1):
    return [
        port, "38400", "8", str(node), "38400", "Y", "N", "N", "N",
        name, "Tucson, AZ", "520-555-1212", "520-555-1313", "SECRET",
        "100", "42", "12/01/26", str(minutes * 60), str(minutes), graphics,
        "24", "Y", "1,2,3", "1", "12/31/99", "17", "Z", "5", "12", "0", "9999",
        "01/01/70", "C:\\BBS\\MAIN", "C:\\BBS\\GEN", "Jane Doe", "JCARTER",
        "00:00", "Y", "Y", "Y", "7", "0", "12/01/26", "09:55", "21:00",
        "9999", "0", "100", "200", "Nice user", "0", "0",
    ]


def door_sys(d, **kw):
    p = os.path.join(d, "door.sys")
    with open(p, "wb") as f:
        f.write(crlf(door_sys_lines(**kw)))
    return p


def callinfo(d, name="John Carter", minutes=60):
    lines = [
        name, "3", "Tucson, AZ", "100", str(minutes), "COLOR", "SECRET", "17",
        "5", "N", "09:55 12/12/26", "1,2,3", "0", "9999", "0", "0",
        "520-555-1212", "12/01/26", "N", "Z", "12/01/26", "42", "24", "0",
        "5", "12", "Y", "REMOTE", "COM1", "01/01/70", "9600", "", "MNP5", "",
        "1", "",
    ]
    p = os.path.join(d, "callinfo.bbs")
    with open(p, "wb") as f:
        f.write(crlf(lines))
    return p


def dorinfo(d, name="John Carter", minutes=60, node=1):
    first, last = name.split(" ", 1)
    lines = ["Gorvant Test BBS", "JANE", "DOE", "COM1", "38400 BAUD,N,8,1", " 0",
             first.upper(), last.upper(), "TUCSON, AZ", "1", "100", str(minutes), "-1"]
    p = os.path.join(d, f"dorinfo{node}.def")
    with open(p, "wb") as f:
        f.write(crlf(lines))
    return p


def sfdoors(d, name="John Carter", minutes=60):
    lines = ["17", name, "SECRET", name.split()[0], "38400", "1", str(minutes),
             "0", "C:\\SF", "TRUE", "100", "5", "12", str(minutes), "35700", "0",
             "FALSE", "FALSE", "FALSE", "0", "TRUE", "FALSE", "FALSE", "1", "0", "0",
             "9999", "0", "100", "200", "520-555-1212", "Tucson, AZ", ""]
    p = os.path.join(d, "sfdoors.dat")
    with open(p, "wb") as f:
        f.write(crlf(lines))
    return p


def userinfo(d, name="John Carter", minutes=60):
    door_sys(d, name=name, minutes=minutes)
    lines = [name, "38400", "Y", "GR", "Y", "09:55 12/12/26", "N", str(minutes),
             "X", "0", "0", "Y", "0", "", "JCARTER", "N", "0", "0", "12/01/26"]
    p = os.path.join(d, "userinfo.dat")
    with open(p, "wb") as f:
        f.write(crlf(lines))
    return p


def gtuser(d, name="John Carter", minutes=60):
    first, last = name.split(" ", 1)
    line = f"A {first} {last} 1 38400 ANSI 12/01/26 {minutes} {minutes} 09:55"
    p = os.path.join(d, "gtuser.bbs")
    with open(p, "wb") as f:
        f.write(crlf([line]))
    return p


def tribbs(d, name="John Carter", minutes=60):
    lines = ["17", name, "SECRET", "100", "Y", "Y", str(minutes), "520-555-1212",
             "Tucson, AZ", "01/01/70", "1", "1", "38400", "38400", "X", "Y",
             "Gorvant Test BBS", "Jane Doe"]
    p = os.path.join(d, "tribbs.sys")
    with open(p, "wb") as f:
        f.write(crlf(lines))
    return p


# --- the PCBoard family ----------------------------------------------------


def _text(s, n):
    return s.encode("cp437")[:n].ljust(n, b" ")


def pcboard_sys_record(name="John Carter", minutes=60, user_record=2, speed="38400"):
    r = bytearray(b" " * 128)

    def put(off, b):
        r[off:off + len(b)] = b

    put(0, b"-1"); put(2, b" 0"); put(4, b" 0"); put(6, b" 0")
    put(8, b" ")
    put(9, b"-1")
    put(11, b"Y")
    put(12, b" ")
    put(13, _text("38400", 5))
    put(18, _text(speed, 5))
    put(23, struct.pack("<h", user_record))
    put(25, _text(name.split()[0].upper(), 15))
    put(40, _text("SECRET", 12))
    put(52, struct.pack("<h", 9 * 60 + 55))
    put(54, struct.pack("<h", 0))
    put(56, b"09:55")
    put(63, struct.pack("<h", 150))
    put(65, b"\x00")
    put(80, _text("", 4))
    put(84, _text(name.upper(), 25))
    put(109, struct.pack("<h", minutes))
    put(111, bytes([1]))
    put(125, b"1")
    return bytes(r)


def pcboard_user_record(name="John Carter"):
    r = bytearray(b" " * 400)

    def put(off, b):
        r[off:off + len(b)] = b

    put(0, _text(name.upper(), 25))
    put(25, _text("TUCSON, AZ", 24))
    put(61, _text("520-555-1313", 13))
    put(74, _text("520-555-1212", 13))
    put(87, b"261201")
    put(98, b"Y")
    put(99, b"Z")
    put(101, b"261201")
    put(107, bytes([100]))
    put(108, struct.pack("<h", 42))
    put(110, bytes([24]))
    put(111, struct.pack("<h", 5))
    put(113, struct.pack("<h", 12))
    put(123, _text("Nice user", 30))
    put(185, b"991231")
    return bytes(r)


def pcboard_family(d, name="John Carter", minutes=60, speed="38400"):
    users = os.path.join(d, "users")
    with open(users, "wb") as f:
        f.write(pcboard_user_record("Somebody Else") + pcboard_user_record(name)
                + pcboard_user_record("Third User"))
    dat = [f"line {i}" for i in range(1, 120)]
    dat[0] = "*** PCBoard Version 15.0 data file ***"
    dat[28] = users
    dat[77] = "0"
    with open(os.path.join(d, "pcboard.dat"), "wb") as f:
        f.write(crlf(dat))
    with open(os.path.join(d, "pcboard.sys"), "wb") as f:
        f.write(pcboard_sys_record(name, minutes, 2, speed))
    return users


def pcboard_sys(d, **kw):
    pcboard_family(d, **kw)
    return os.path.join(d, "pcboard.sys")


def users_sys_record(name="John Carter", version=1400):
    long = version >= 1500
    r = bytearray(b"\x00" * (285 if long else 258))

    def put(off, b):
        r[off:off + len(b)] = b

    put(0, struct.pack("<h", version))
    put(40, name.upper().encode() + b"\x00")
    put(66, b"TUCSON, AZ")
    put(91, b"SECRET")
    put(104, _text("520-555-1313", 14))
    put(118, _text("520-555-1212", 14))
    put(134, b"09:55 ")
    put(140, bytes([1]))
    put(141, b"Z")
    put(145, struct.pack("<h", 100))
    put(147, struct.pack("<h", 42))
    put(149, bytes([24]))
    put(150, struct.pack("<h", 5))
    put(152, struct.pack("<h", 12))
    put(154, struct.pack("<i", 123456))
    put(158, b"Nice user")
    put(220, struct.pack("<h", 20))
    put(222, struct.pack("<h", 0))
    put(226, struct.pack("<h", 3))
    put(228, struct.pack("<i", 1000))
    put(232, struct.pack("<i", 2000))
    put(236, bytes([7]))
    put(250, struct.pack("<i", 300))
    put(254, struct.pack("<i", 9))
    if long:
        put(258, b"1")
        put(259, _text("JCARTER", 26))
    return bytes(r)


def users_sys(d, name="John Carter", minutes=60, version=1400):
    pcboard_family(d, name=name, minutes=minutes)
    p = os.path.join(d, "users.sys")
    with open(p, "wb") as f:
        f.write(users_sys_record(name, version))
    return p


def day_number(yymmdd):
    y, m, dd = 1900 + int(yymmdd[0:2]), int(yymmdd[2:4]), int(yymmdd[4:6])
    before = [0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334]
    return ((y - 1900) * 36525) // 100 + dd + before[m - 1]
