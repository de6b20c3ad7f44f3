#!/usr/bin/python3
"""The board as a screen reader reads it, end to end: the game runs in a D-Bus session of its own
with the AT-SPI bus up, on an X server of its own, and this script reads the board's table and its
cells through AT-SPI (as Orca does) while it plays moves with the keyboard.

Usage: atspi_board.py <path to tilewright>. Exits 77 (skipped) when no D-Bus session can start;
every process it starts is ended before it exits."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def wait_for(what, condition, seconds=15.0, detail=None):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            result = condition()
        except Exception:  # an object that is not there yet, or went away meanwhile
            result = None
        if result:
            return result
        time.sleep(0.05)
    fail("timed out waiting for " + what + (": " + detail() if detail else ""))


def outer(game):
    """Starts the private D-Bus session, and this script again inside it."""
    for tool in ("dbus-run-session", "dbus-send", "Xvfb", "xdotool"):
        if not shutil.which(tool):
            fail(f"{tool} is missing: install the packages scripts/setup.sh lists")
    launcher = "/usr/libexec/at-spi-bus-launcher"
    if not os.path.exists(launcher):
        fail("at-spi-bus-launcher is missing: install at-spi2-core")
    probe = subprocess.run(["dbus-run-session", "--", "true"], capture_output=True, timeout=30)
    if probe.returncode != 0:
        print("SKIP: no D-Bus session can start here: " + probe.stderr.decode(errors="replace"))
        sys.exit(SKIP)
    python = "/usr/bin/python3"  # the system's, which has pyatspi
    check = subprocess.run([python, "-c", "import pyatspi"], capture_output=True)
    if check.returncode != 0:
        fail("python3-pyatspi is missing from " + python)
    # A session of our own: the script's group ends with it, whatever happens inside.
    inner = subprocess.Popen(["dbus-run-session", "--", python, os.path.abspath(__file__),
                              "--inner", game], start_new_session=True)
    try:
        return inner.wait(timeout=120)
    except subprocess.TimeoutExpired:
        fail("the test did not finish within two minutes")
    finally:
        try:
            os.killpg(inner.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


class Session:
    """The X server, the AT-SPI bus and the game, each ended in reverse order."""

    def __init__(self):
        self.processes = []
        self.home = tempfile.TemporaryDirectory(prefix="tw-atspi-")

    def start(self, args, **kwargs):
        process = subprocess.Popen(args, **kwargs)
        self.processes.append(process)
        return process

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.home.cleanup()


def start_x(session):
    """An X server on a display nobody uses: the server picks it and tells it."""
    read_end, write_end = os.pipe()
    session.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                  stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                fail("Xvfb did not start")
            number += chunk
    return ":" + number.decode().strip()


def inner(game):
    session = Session()
    try:
        play(session, game)
    finally:
        session.close()
    print("PASS", flush=True)
    return 0


def play(session, game):
    display = start_x(session)
    os.environ["DISPLAY"] = display
    # The session bus starts the AT-SPI bus on the first question for its address (one bus for
    # all: a second launcher started beside it would race the first). The game and the reader
    # start once it answers.
    wait_for("the AT-SPI bus", lambda: subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
         "org.a11y.Bus.GetAddress"], capture_output=True, timeout=10).returncode == 0, 30)

    import pyatspi  # after the bus is up: the registry connects on import

    home = session.home.name
    config = os.path.join(home, "config", "Marvane")
    os.makedirs(config)
    with open(os.path.join(config, "Tilewright.conf"), "w") as conf:
        conf.write("[General]\nNbPceX=3\nNbPceY=3\nSoundOn=false\nMusicOn=false\n")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               SDL_AUDIODRIVER="dummy")
    game_process = session.start([game], env=env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)

    seen = set()

    def application():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            seen.add(app.name if app is not None else None)
            if app is not None and (app.name or "").lower() == "tilewright":
                return app
        return None

    def find_table(node, depth=0):
        if node is None or depth > 14:
            return None
        if node.getRole() == pyatspi.ROLE_TABLE:
            return node
        for i in range(node.childCount):
            found = find_table(node.getChildAtIndex(i), depth + 1)
            if found is not None:
                return found
        return None

    app = wait_for("the game on the AT-SPI bus", application, 40,
                   lambda: f"the bus holds {sorted(map(str, seen))}, the game has "
                           f"{'ended' if game_process.poll() is not None else 'started'}")
    table = wait_for("the board's table", lambda: find_table(app))
    grid = table.queryTable()
    if (grid.nRows, grid.nColumns) != (3, 3):
        fail(f"the table is {grid.nRows} x {grid.nColumns}, not 3 x 3")
    if table.name != "Numbered tiles":
        fail(f"the table is named {table.name!r}")

    def names():
        return [[grid.getAccessibleAt(r, c).name for c in range(3)] for r in range(3)]

    home_order = [["1", "2", "3"], ["4", "5", "6"], ["7", "8", "empty"]]
    if names() != home_order:
        fail(f"the cells read {names()} before any move")
    cell = grid.getAccessibleAt(0, 0)
    if cell.getRole() != pyatspi.ROLE_TABLE_CELL:
        fail(f"a cell's role is {cell.getRoleName()}")
    if cell.description != "home":
        fail(f"the first cell is described as {cell.description!r}")

    # The keyboard goes to the game's window; no window manager runs to give it.
    window = wait_for("the game's window", lambda: subprocess.run(
        ["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(game_process.pid)],
        capture_output=True, text=True, timeout=10).stdout.split()[-1])

    def key(name):
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=10)
        subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True, timeout=10)

    key("F2")  # scramble: a new game
    wait_for("the scrambled board", lambda: names() != home_order)
    wait_for("the new game told", lambda: table.description.startswith("Scrambled"))

    # Each arrow moves the piece beside the blank into it: Left brings the piece right of the
    # blank left. The names read after the move must be the old ones with those two swapped.
    steps = {"Left": (0, 1), "Right": (0, -1), "Up": (1, 0), "Down": (-1, 0)}
    moves = 0
    for arrow in ["Left", "Up", "Right", "Down", "Left", "Left", "Up", "Up"]:
        before = names()
        blank = next((r, c) for r in range(3) for c in range(3) if before[r][c] == "empty")
        dr, dc = steps[arrow]
        piece = (blank[0] + dr, blank[1] + dc)
        if not (0 <= piece[0] < 3 and 0 <= piece[1] < 3):
            continue  # nothing to move that way from here
        expected = [row[:] for row in before]
        expected[blank[0]][blank[1]], expected[piece[0]][piece[1]] = (
            before[piece[0]][piece[1]], "empty")
        key(arrow)
        moves += 1
        wait_for(f"the cells after {arrow}", lambda: names() == expected)
        count = "1 move." if moves == 1 else f"{moves} moves."
        told = wait_for(f"the move count after {arrow}",
                        lambda: table.description if count in table.description else None)
        moved = before[piece[0]][piece[1]]
        if not told.startswith(f"{moved} moved "):
            fail(f"after {arrow} the table says {told!r}")
        # The screen reader's focus follows the blank, so it reads what stands around it.
        wait_for(f"the focus on the blank's cell after {arrow}", lambda: grid.getAccessibleAt(
            *piece).getState().contains(pyatspi.STATE_FOCUSED))
        print(f"{arrow}: {told}  {names()}", flush=True)
    if moves < 4:
        fail("too few moves were made")

    # Home by the hints: each names the piece to move, which a screen reader then presses.
    for _ in range(40):
        if "Solved in" in table.description:
            break
        key("h")
        hint = wait_for("the hint", lambda: table.description
                        if table.description.startswith("Hint: move ") else None, 30)
        piece = hint[len("Hint: move "):].split(".")[0]
        before = names()
        where = next((r, c) for r in range(3) for c in range(3) if before[r][c] == piece)
        action = grid.getAccessibleAt(*where).queryAction()
        action.doAction(0)  # the cell's press: a click on its piece
        moves += 1
        count = f"{moves} moves."
        wait_for(f"the move of {piece}", lambda: count in table.description)
        after = names()
        if after[where[0]][where[1]] != "empty" or sum(row.count(piece) for row in after) != 1:
            fail(f"pressing {piece} left the cells {after}")
        print(f"{hint.split('.')[0]}: {table.description}", flush=True)
    won = table.description
    if f"Solved in {moves} moves!" not in won:
        fail(f"no win told: the table says {won!r}")
    if names() != home_order:
        fail(f"the cells read {names()} after the win")


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--inner":
        sys.exit(inner(sys.argv[2]))
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(outer(os.path.abspath(sys.argv[1])))
