#!/usr/bin/python3
"""A screen reader's view of the panel, through the real AT-SPI bus (pyatspi, as Orca reads it).

Run inside a private session bus (dbus-run-session); starts its own X server (Xvfb) and the
panel on it with Qt's AT-SPI bridge always on, on the simulated rig behind the panel's own
rigctld. Checks the tree's names, roles, values and actions, presses the "VFO B" caption's
accessible action and waits for the events a screen reader speaks, and asks rigctld whether
the rig itself changed VFO. Every wait has a budget. Prints what it checked; exits 0 when all
holds, 1 on a failure, 77 when the bus or the X server cannot be started here.
"""
import argparse
import os
import re
import signal
import subprocess
import sys
import time

SKIP = 77
BUDGET_S = 30.0


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def skip(message):
    print("SKIP: " + message, flush=True)
    sys.exit(SKIP)


def start_x_server():
    """Xvfb on the first free display it finds; it says which on a pipe."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        xvfb.kill()
        skip("Xvfb did not start")
    return xvfb, ":" + number


class Events:
    """The AT-SPI events heard, as (type, name, detail1)."""

    def __init__(self, pyatspi):
        self.heard = []
        self.pyatspi = pyatspi

    def __call__(self, event):
        try:
            name = event.source.name
        except Exception:  # the object may be gone
            name = "?"
        self.heard.append((event.type, name, event.detail1))


def pump(glib, seconds):
    """Runs the event loop a little, so events and replies come in."""
    context = glib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not context.iteration(False):
            time.sleep(0.01)


def wait_for(glib, what, check, budget=BUDGET_S):
    end = time.monotonic() + budget
    while time.monotonic() < end:
        pump(glib, 0.05)
        try:
            found = check()
        except Exception:  # the tree may change under the query
            found = None
        if found:
            return found
    fail("no " + what + " within %d s" % budget)


def descendants(obj):
    for child in obj:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, role_name, name_pattern):
    for obj in descendants(root):
        if obj.getRoleName() == role_name and re.fullmatch(name_pattern, obj.name or ""):
            return obj
    return None


def action_names(obj):
    action = obj.queryAction()
    return [action.getName(i) for i in range(action.nActions)]


def press(obj, action_name):
    action = obj.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == action_name:
            return action.doAction(i)
    fail("%s has no action %s (it has %s)" % (obj.name, action_name, action_names(obj)))


def rigctl(port, command):
    result = subprocess.run(["rigctl", "-m", "2", "-r", "127.0.0.1:%d" % port, command],
                            capture_output=True, text=True, timeout=20)
    return result.stdout.strip()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--port", type=int, required=True)
    args = parser.parse_args()

    try:
        import pyatspi
        from gi.repository import GLib
    except ImportError as error:
        skip("pyatspi is not installed (Debian package python3-pyatspi): %s" % error)

    xvfb, display = start_x_server()
    os.environ["DISPLAY"] = display
    panel = None
    try:
        # Listening before the panel starts: Qt's bridge asks the registry which events are
        # wanted when it comes up.
        events = Events(pyatspi)
        try:
            pyatspi.Registry.registerEventListener(
                events, "object:state-changed:checked", "object:property-change:accessible-name")
        except Exception as error:
            skip("the accessibility bus did not start: %s" % error)

        environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           XDG_CONFIG_HOME=os.path.join(args.folder, "config"),
                           XDG_RUNTIME_DIR=os.path.join(args.folder, "runtime"))
        environment.pop("WAYLAND_DISPLAY", None)
        panel = subprocess.Popen([args.program], env=environment, cwd=args.folder,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

        def the_panel():
            desktop = pyatspi.Registry.getDesktop(0)
            for app in desktop:
                if app is not None and app.get_process_id() == panel.pid:
                    for window in app:
                        if window is not None and window.name == "Kestrune 1.02":
                            return window
            return None

        window = wait_for(GLib, "panel on the accessibility bus", the_panel)
        print("panel: %s, %s" % (window.name, window.getRoleName()))
        if window.getRoleName() != "frame":
            fail("the panel's role is %s, not frame" % window.getRoleName())

        # The rig has answered: the readouts say its frequencies in words.
        readout_a = wait_for(GLib, "VFO A readout with the rig's frequency",
                             lambda: find(window, "label", r"VFO A, receiving, 14 074\.00 kilohertz"))
        readout_b = find(window, "label", r"VFO B, .*kilohertz.*")
        split = find(window, "label", r"Split (off|on.*)")
        caption_a = find(window, "radio button", "VFO A")
        caption_b = find(window, "radio button", "VFO B")
        split_caption = find(window, "check box", "Split")
        for what, obj in [("VFO B readout", readout_b), ("split field", split), ("VFO A caption", caption_a),
                          ("VFO B caption", caption_b), ("split caption", split_caption)]:
            if obj is None:
                fail("no %s in the tree" % what)
            print("%s: '%s' (%s)" % (what, obj.name, obj.getRoleName()))
        if not caption_a.getState().contains(pyatspi.STATE_CHECKED):
            fail("VFO A's caption is not checked while VFO A receives")
        if action_names(caption_b) != ["Press"]:
            fail("VFO B's caption offers %s" % action_names(caption_b))
        step = find(window, "push button", "Up 1 kilohertz")
        if step is None or not step.description.startswith("Moves the transmit frequency 1 kilohertz up"):
            fail("no step button named 'Up 1 kilohertz' with its description")

        bar = wait_for(GLib, "power bar with the rig's power in watts",
                       lambda: find(window, "progress bar", r"Transmit power, \d+ watts?"))
        watts = int(re.search(r"(\d+) watt", bar.name).group(1))
        value = bar.queryValue()
        print("power bar: '%s', value %g of %g, actions %s" % (bar.name, value.currentValue, value.maximumValue,
                                                               action_names(bar)))
        if value.currentValue != watts:
            fail("the power bar's value %g is not its %d watts" % (value.currentValue, watts))
        if sorted(action_names(bar)) != ["Decrease", "Increase"]:
            fail("the power bar offers %s" % action_names(bar))

        # The VFO B caption's action: the rig selects VFO B, and the panel says so.
        del events.heard[:]
        press(caption_b, "Press")
        wait_for(GLib, "checked event on VFO B's caption",
                 lambda: ("object:state-changed:checked", "VFO B", 1) in events.heard)
        wait_for(GLib, "VFO B readout saying it receives", lambda: "receiving" in readout_b.name)
        print("VFO B readout after the action: '%s'" % readout_b.name)
        vfo = wait_for(GLib, "the rig on VFO B", lambda: rigctl(args.port, "v") == "VFOB" and "VFOB")
        print("rigctld: the rig's VFO is %s" % vfo)
        if not any(e[0] == "object:property-change:accessible-name" for e in events.heard):
            fail("no name-change event for the readouts: %s" % events.heard)
        print("events heard: %s" % sorted(set(events.heard)))
        print("PASS", flush=True)
    finally:
        if panel is not None:
            panel.send_signal(signal.SIGTERM)
            try:
                panel.wait(timeout=20)
            except subprocess.TimeoutExpired:
                panel.kill()
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
