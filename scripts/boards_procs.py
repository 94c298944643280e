"""The door's processes as the board scripts watch them through /proc."""
import os


def door_pids(exe):
    """The running processes of the executable `exe`."""
    pids = []
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                if os.readlink("/proc/%s/exe" % name) == exe:
                    pids.append(int(name))
            except OSError:
                pass
    return pids


def gone(pid):
    """The process has ended (it is gone or a zombie)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True
