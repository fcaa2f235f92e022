"""A private world for Orca, the screen reader Debian ships, reading the program as a blind user hears it:
a folder holding the home and the XDG folders, a window manager on the harness's virtual screen, a private
session bus, speech-dispatcher speaking into a null sound device, and a copy of Orca whose debug log is
written line by line and whose process name is its own, so that two runs never end each other's Orca.
What Orca says is read from the "SPEECH OUTPUT" lines of that log.

The caller runs under testing/xvfb-session.sh; World.run() starts the private session bus and runs a
function inside it.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# An utterance, then the voice it is spoken in: "SPEECH OUTPUT: 'Nom texte.'{'established': False}".
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)' ?(?:\{|\[\{|$)")


def _write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write(text)


class World:
    """Folders and configuration; nothing runs until run()."""

    def __init__(self, output_dir):
        self.output_dir = output_dir
        os.makedirs(output_dir, exist_ok=True)
        self.root = tempfile.mkdtemp(prefix="solvaren-orca-")
        self.home = os.path.join(self.root, "home")
        self.runtime = os.path.join(self.root, "runtime")
        for folder in (self.home, self.runtime):
            os.makedirs(folder)
        os.chmod(self.runtime, 0o700)
        self.env = dict(os.environ)
        self.env.update({
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "GSETTINGS_BACKEND": "memory",
            "LANG": "fr_FR.UTF-8",
            "LC_ALL": "fr_FR.UTF-8",
            "NO_AT_BRIDGE": "0",
        })
        for key in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "SESSION_MANAGER"):
            self.env.pop(key, None)
        self._french_locale()
        self._speech_settings()
        self._session_bus_settings()

    def _french_locale(self):
        # Orca's own texts and its French voice follow LANG; where the system lacks the locale it is built
        # into the run's folder.
        have = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
        if any(name.lower().replace("-", "") in ("fr_fr.utf8",) for name in have):
            return
        locales = os.path.join(self.root, "locales")
        os.makedirs(locales)
        subprocess.run(["localedef", "-i", "fr_FR", "-f", "UTF-8", os.path.join(locales, "fr_FR.UTF-8")],
                       check=True, capture_output=True)
        self.env["LOCPATH"] = locales

    def _speech_settings(self):
        config = os.path.join(self.env["XDG_CONFIG_HOME"], "speech-dispatcher")
        _write(os.path.join(config, "speechd.conf"),
               'AudioOutputMethod "alsa"\n'
               'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
               'DefaultModule espeak-ng\n'
               'DefaultLanguage "fr"\n'
               'LogLevel 1\n')
        modules = os.path.join(config, "modules")
        os.makedirs(modules, exist_ok=True)
        shutil.copy("/etc/speech-dispatcher/modules/espeak-ng.conf", os.path.join(config, "espeak-ng.conf"))
        shutil.copy("/etc/speech-dispatcher/modules/espeak-ng.conf", os.path.join(modules, "espeak-ng.conf"))
        # No sound card: the default device writes into a file over the null device.
        _write(os.path.join(self.home, ".asoundrc"),
               'pcm.!default {\n  type file\n  slave.pcm "null"\n  file "/dev/null"\n  format "raw"\n}\n'
               'pcm.null { type null }\n')

    def _session_bus_settings(self):
        with open("/usr/share/dbus-1/session.conf") as source:
            conf = source.read()
        conf = re.sub(r"<listen>.*?</listen>", "<listen>unix:dir=%s</listen>" % self.runtime, conf)
        self.bus_conf = os.path.join(self.root, "session.conf")
        _write(self.bus_conf, conf)

    @staticmethod
    def orca_copy_into(root):
        """Debian's Orca, with its debug log written line by line and a process name of this run's."""
        with open("/usr/bin/orca") as source:
            text = source.read()
        name = "orcatest%05d" % (os.getpid() % 100000)
        for old, new in [("open(args.debug_file, 'w')", "open(args.debug_file, 'w', buffering=1)"),
                         ("setProcessName('orca')", "setProcessName('%s')" % name),
                         ("pgrep -u %s -x orca", "pgrep -u %s -x " + name)]:
            if old not in text:
                raise RuntimeError("/usr/bin/orca has no %r: not Orca 43?" % old)
            text = text.replace(old, new)
        path = os.path.join(root, "orca")
        _write(path, text)
        return path

    def run(self, argv):
        """Runs argv inside a private session bus, in this world's environment."""
        return subprocess.run(["dbus-run-session", "--config-file=" + self.bus_conf, "--"] + argv,
                              env=self.env).returncode

    def cleanup(self):
        shutil.rmtree(self.root, ignore_errors=True)


class Speech:
    """What Orca has said, read from its debug log as it grows."""

    def __init__(self, log_path):
        self.log_path = log_path
        self.said = []
        self._offset = 0
        self._partial = ""

    def _read(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as log:
                log.seek(self._offset)
                chunk = log.read()
                self._offset = log.tell()
        except FileNotFoundError:
            return
        lines = (self._partial + chunk).split("\n")
        self._partial = lines.pop()
        for line in lines:
            found = SPEECH.search(line)
            if found:
                self.said.append(found.group(1))

    def mark(self):
        self._read()
        return len(self.said)

    def since(self, mark):
        self._read()
        return self.said[mark:]

    def wait(self, mark, pattern, timeout=10.0, settle=0.0):
        """Waits until something said since mark matches pattern (a regular expression over the
        utterances joined by " | "); then, with settle, gives Orca that long to finish its sentence.
        Returns what was said; raises with what was said on a timeout."""
        deadline = time.monotonic() + timeout
        expression = re.compile(pattern)
        while True:
            heard = " | ".join(self.since(mark))
            if expression.search(heard):
                if settle:
                    time.sleep(settle)
                return " | ".join(self.since(mark))
            if time.monotonic() > deadline:
                raise AssertionError("Orca did not say /%s/ within %g s; it said: %r"
                                     % (pattern, timeout, heard))
            time.sleep(0.1)

    def quiet(self, mark, seconds=0.8, timeout=8.0):
        """Waits until Orca has said nothing new for the given time."""
        deadline = time.monotonic() + timeout
        count = len(self.since(mark))
        still = time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = len(self.since(mark))
            if now != count:
                count, still = now, time.monotonic()
            elif time.monotonic() - still >= seconds:
                break
        return " | ".join(self.since(mark))


def keys(*sequence):
    """Sends keys through xdotool; "Orca+X" holds the Orca key (Insert, desktop layout) around X."""
    for key in sequence:
        if key.startswith("Orca+"):
            # Orca must have seen its key go down before the other comes, or the other reaches the program.
            subprocess.run(["xdotool", "keydown", "Insert", "sleep", "0.15", "key", key[5:], "sleep", "0.15",
                            "keyup", "Insert"], check=True)
        else:
            subprocess.run(["xdotool", "key", key], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "120", text], check=True)


if __name__ == "__main__":
    sys.exit("a module of tst_orca_session.py")
