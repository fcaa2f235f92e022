#!/usr/bin/python3
"""A screen-reader user's session: the program on a virtual X screen (run under testing/xvfb-session.sh), on
a private accessibility bus (run under dbus-run-session), read and driven through AT-SPI alone, printing on
the tests' private print server.

    tst_screen_reader.py PROGRAM PRINT_SERVER CORE_RESULTS OUTPUT_DIR
"""

import os
import subprocess
import sys
import tempfile
import time
import unittest

# Nothing is written into the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_session as at  # noqa: E402
from print_client import PrintServer  # noqa: E402

PROGRAM, PRINT_SERVER, CORE_RESULTS, OUTPUT_DIR = sys.argv[1:5]

COMMANDS = ["Nouveau", "Calculer", "Imprimer", "Formules", "A propos", "Quitter"]
RESULT_FIELDS = [
    "Métabolisme de base, formule de BLACK (kcal)",
    "Métabolisme de base, formule de HARRIS et BENEDICT (kcal)",
    "Métabolisme de base, formule de ROZA et SHIZGAL (kcal)",
    "Besoins énergétiques journaliers, formule de BLACK (kcal/j)",
    "Besoins énergétiques journaliers, formule de HARRIS et BENEDICT (kcal/j)",
    "Besoins énergétiques journaliers, formule de ROZA et SHIZGAL (kcal/j)",
]


def wait_for(condition, timeout=15, what="condition"):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = condition()
        if found:
            return found
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


def find(root, role, name=None):
    """Every node of the role (and name) under root."""
    return [node for _, node in at.walk(root)
            if at.role(node) == role and (name is None or node.get_name() == name)]


def one(root, role, name):
    found = find(root, role, name)
    if len(found) != 1:
        raise AssertionError("%d × [%s] %r in:\n%s" % (len(found), role, name, at.dump(root)))
    return found[0]


def mark_text(result_text):
    """A result as a chart's mark shows it: two decimals at most, digits grouped by thousands."""
    whole, _, decimals = ("%.2f" % float(result_text.replace(",", "."))).partition(".")
    groups = []
    while whole:
        groups.insert(0, whole[-3:])
        whole = whole[:-3]
    decimals = decimals.rstrip("0")
    return "\u202f".join(groups) + ("," + decimals if decimals else "")


def windows(app):
    return [w for w in at.children(app) if w is not None]


def showing_windows(app, besides):
    """The windows on screen other than the one named besides, as (window, name). A window that closes while
    it is read leaves the bus at that moment ("No such object path"): it is no longer showing."""
    found = []
    for window in windows(app):
        try:
            name = window.get_name()
            if name != besides and "showing" in at.states(window):
                found.append((window, name))
        except at.GLib.GError:
            pass
    return found


def core_results(birth, height, weight, sex, activity):
    out = subprocess.run([CORE_RESULTS, birth, str(height), str(weight), sex, activity], check=True,
                         capture_output=True, text=True).stdout
    return out.splitlines()


class Session:
    """The print server, the screen, the bus and the program, started once for the whole run."""

    def __init__(self):
        os.makedirs(OUTPUT_DIR, exist_ok=True)
        self.printer = PrintServer(PRINT_SERVER)
        self.print_env = self.printer.env
        # The screen is the harness's, the one this run was started on.
        self.display = os.environ.get("SOLVAREN_XVFB_DISPLAY")
        if not self.display:
            raise RuntimeError("no virtual screen: run through testing/xvfb-session.sh")
        os.environ["DISPLAY"] = self.display
        # The bus services started from now on (the accessibility bus, its registry) see this screen.
        subprocess.run(["dbus-update-activation-environment", "DISPLAY=" + self.display], check=True)
        at.switch_accessibility_on()
        self.runtime = tempfile.TemporaryDirectory()
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", LANG="fr_FR.UTF-8", LC_ALL="fr_FR.UTF-8",
                   XDG_RUNTIME_DIR=self.runtime.name, **self.print_env)
        env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        self.log = open(os.path.join(OUTPUT_DIR, "a11y-program.log"), "w")
        self.program = subprocess.Popen([PROGRAM], env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.app = at.find_application("solvaren")
        if self.app is None:
            raise RuntimeError("the program never joined the accessibility bus")
        self.main = wait_for(lambda: next((w for w in windows(self.app)
                                           if w.get_name().strip().startswith("SOLVAREN")), None),
                             what="the main window")
        # The first calculation has run once the results are there.
        wait_for(lambda: at.text_of(one(self.main, "text", RESULT_FIELDS[0])), what="the first results")

    def jobs(self, count):
        return self.printer.jobs(count)

    def close(self):
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        self.printer.close()
        self.log.close()
        self.runtime.cleanup()

    def save(self, name, node):
        """What a screen reader finds, kept in the output folder for a look."""
        with open(os.path.join(OUTPUT_DIR, "a11y-%s.txt" % name), "w") as tree:
            tree.write(at.dump(node) + "\n")


SESSION = None


def setUpModule():
    global SESSION
    SESSION = Session()


def tearDownModule():
    if SESSION:
        SESSION.close()


class ScreenReaderSession(unittest.TestCase):
    """In order: the tests share one program, as one user's session would."""

    def setUp(self):
        self.app = SESSION.app
        self.main = SESSION.main

    def dialog(self, title=None):
        """The one window besides the main window, once it is there."""
        def found():
            others = [w for w, name in showing_windows(self.app, self.main.get_name())
                      if title is None or name == title]
            return others[0] if len(others) == 1 else None
        return wait_for(found, what="a window %r" % title)

    def no_dialog(self, closing=None):
        """Waits for the window just answered (named closing) to close. Another window that shows meanwhile
        fails the test at once; it is closed by its first button, so the tests after this one still run."""
        def closed():
            showing = showing_windows(self.app, self.main.get_name())
            unexpected = [(w, name) for w, name in showing if name != closing]
            for window, _ in unexpected:
                buttons = find(window, "push button")
                if buttons:
                    at.press(buttons[0])
            if unexpected:
                raise AssertionError("a window nobody expected: %r" % [name for _, name in unexpected])
            return not showing
        wait_for(closed, what="the box to close")

    def right_click(self, window):
        x, y, width, height = (lambda e: (e.x, e.y, e.width, e.height))(
            window.get_component_iface().get_extents(at.Atspi.CoordType.SCREEN))
        at.Atspi.generate_mouse_event(x + width // 2, y + height - 10, "b3c")

    def test_1_main_window_reads_as_named_controls(self):
        SESSION.save("main-window", self.main)
        buttons = find(self.main, "push button")
        self.assertEqual([b.get_name() for b in buttons if b.get_name() in COMMANDS], COMMANDS)
        for name in COMMANDS:
            self.assertEqual(at.actions_of(one(self.main, "push button", name)), ["Press"])

        for name, text in [("Nom", "METABOLISME"), ("Prénom", "Dodezuve"), ("Date de naissance", "22/03/1978")]:
            self.assertEqual(at.text_of(one(self.main, "text", name)), text)
        self.assertEqual(at.text_of(one(self.main, "combo box", "Sexe du sujet")), "Masculin")
        self.assertEqual(at.text_of(one(self.main, "combo box", "Niveau d' activité physique")), "Modérée")
        for name, unit, value in [("Taille", "cm", 170), ("Poids corporel", "kg", 65)]:
            spin = one(self.main, "spin button", name)
            self.assertEqual((spin.get_description(), at.value_of(spin)), (unit, value))
            self.assertEqual(at.text_of(spin), "%d %s" % (value, unit))
            self.assertEqual([(b.get_name(), b.get_description()) for b in at.children(spin)],
                             [("Augmenter", name), ("Diminuer", name)])

        expected = core_results("22/03/1978", 170, 65, "Masculin", "Modérée")
        self.assertEqual([at.text_of(one(self.main, "text", name)) for name in RESULT_FIELDS], expected)
        for title in ("Métabolisme de base", "Besoins énergétiques"):
            description = one(self.main, "chart", title).get_description()
            self.assertRegex(description, r"^BLACK [\d\u202f ]+(,\d+)? kcal(/j)?, HARRIS .*, ROZA .*$")

        link = one(self.main, "link", "veldrane@example.org")
        self.assertEqual(link.get_description(), "mailto:veldrane@example.org")

        # A composed line reads as its formula's whole name and its unit, never as its pieces; a command's
        # caption is not said a second time.
        labels = [node.get_name() for node in find(self.main, "label")]
        self.assertEqual([l for l in labels if "Formule" in l or l.startswith("kcal")],
                         [part for name, unit in [("BLACK", "kcal"), ("HARRIS et BENEDICT", "kcal"),
                                                  ("ROZA et SHIZGAL", "kcal"), ("BLACK", "kcal/j"),
                                                  ("HARRIS et BENEDICT", "kcal/j"),
                                                  ("ROZA et SHIZGAL", "kcal/j")]
                          for part in ("Formule de " + name, unit)])
        self.assertFalse([l for l in labels if l in COMMANDS or l in ("BENEDICT", "SHIZGAL", "cm", "kg")], labels)
        self.assertFalse([describe for _, node in at.walk(self.main)
                          if not node.get_name() and at.role(node) not in ("list", "filler", "notification")
                          for describe in [at.describe(node)]])

    def test_2_weight_up_then_calculate(self):
        spin = one(self.main, "spin button", "Poids corporel")
        before = int(at.value_of(spin))
        up = one(spin, "push button", "Augmenter")
        for step in range(1, 4):
            at.press(up)
            wait_for(lambda: at.value_of(spin) == before + step, what="the weight to reach %d" % (before + step))
            # A button takes no second press while it still shows the first.
            wait_for(lambda: "pressed" not in at.states(up), what="the button to come up")
        weight = before + 3

        black = one(self.main, "text", RESULT_FIELDS[0])
        shown = at.text_of(black)
        at.press(one(self.main, "push button", "Calculer"))
        wait_for(lambda: at.text_of(black) != shown, what="new results")
        expected = core_results("22/03/1978", 170, weight, "Masculin", "Modérée")
        self.assertEqual([at.text_of(one(self.main, "text", name)) for name in RESULT_FIELDS], expected)
        # The charts say the same values, as their marks show them.
        for title, values, unit in [("Métabolisme de base", expected[:3], "kcal"),
                                    ("Besoins énergétiques", expected[3:], "kcal/j")]:
            self.assertEqual(one(self.main, "chart", title).get_description(),
                             ", ".join("%s %s %s" % (bar, mark_text(value), unit)
                                       for bar, value in zip(["BLACK", "HARRIS", "ROZA"], values)))

    def test_3_print_through_the_box(self):
        at.press(one(self.main, "push button", "Imprimer"))
        box = self.dialog("Confirmation")
        SESSION.save("print-box", box)
        texts = [node.get_name() for node in find(box, "label")]
        self.assertIn("Imprimer le contenu de la fiche en cours ?", [t.strip() for t in texts])
        self.assertEqual(sorted(b.get_name() for b in find(box, "push button")), ["Non", "Oui"])
        at.press(one(box, "push button", "Oui"))
        self.no_dialog(closing="Confirmation")
        count, output = SESSION.jobs(1)
        self.assertEqual(count, 1)
        page = subprocess.run(["pdftotext", output, "-"], capture_output=True, text=True, check=True).stdout
        weight = str(int(at.value_of(one(self.main, "spin button", "Poids corporel"))))
        self.assertIn("METABOLISME", page)
        self.assertIn(at.text_of(one(self.main, "text", RESULT_FIELDS[1])), page.split())
        self.assertIn(weight, page.split())

    def test_4_failure_box_reads_its_message(self):
        birth = one(self.main, "text", "Date de naissance")
        this_year = time.localtime().tm_year
        birth.get_editable_text_iface().set_text_contents("01/01/%d" % this_year)
        wait_for(lambda: at.text_of(birth) == "01/01/%d" % this_year, what="the new birth date")
        at.press(one(self.main, "push button", "Calculer"))
        box = self.dialog()
        SESSION.save("failure-box", box)
        texts = [node.get_name().strip() for node in find(box, "label")]
        self.assertIn("Division par zéro en virgule flottante.", texts)
        at.press(one(box, "push button", "OK"))
        self.no_dialog(closing=box.get_name())
        birth.get_editable_text_iface().set_text_contents("22/03/1978")

    def test_5_reference_windows_read_their_texts(self):
        at.press(one(self.main, "push button", "Formules"))
        sheet = self.dialog("Formules")
        SESSION.save("formula-sheet", sheet)
        labels = [node.get_name() for node in find(sheet, "label")]
        self.assertIn("Formule de BLACK et collaborateurs", labels)
        self.assertIn("Métabolisme Hommes = 1,083 x 239 x Poids puissance 0,48 x Taille puissance 0,50 "
                      "x Age puissance - 0,13", labels)
        self.assertIn("CAP = 1,560", labels)
        self.assertEqual(len(labels), 26)
        self.right_click(sheet)
        self.no_dialog(closing="Formules")

        at.press(one(self.main, "push button", "A propos"))
        about = self.dialog("A propos")
        SESSION.save("about", about)
        self.assertEqual(one(about, "link", "www.veldrane.example.org").get_description(),
                         "https://www.veldrane.example.org")
        self.assertEqual(one(about, "link", "veldrane@example.org").get_description(),
                         "mailto:veldrane@example.org")
        labels = find(about, "label")
        self.assertIn("Logiciel développé par le Docteur VELDRANE, Médecin nutritionniste",
                      [l.get_name() for l in labels])
        fader = [l for l in labels if l.get_description().count(" ; ") == 8]
        self.assertEqual(len(fader), 1)
        self.assertIn(fader[0].get_name(), fader[0].get_description().split(" ; "))
        self.assertFalse([at.describe(n) for _, n in at.walk(about)
                          if not n.get_name() and at.role(n) != "notification"])
        self.right_click(about)
        self.no_dialog(closing="A propos")

    def test_6_quit_through_the_box(self):
        at.press(one(self.main, "push button", "Quitter"))
        box = self.dialog("Confirmation")
        self.assertIn("Voulez-vous vraiment quitter le programme ?",
                      [node.get_name().strip() for node in find(box, "label")])
        at.press(one(box, "push button", "Oui"))
        self.assertEqual(SESSION.program.wait(15), 0)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
