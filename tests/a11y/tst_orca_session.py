#!/usr/bin/python3
"""A blind user's whole task with Orca, Debian's screen reader: the program on the harness's virtual
screen (run under testing/xvfb-session.sh), Orca on a private session and accessibility bus, keys sent as
the user presses them, and each step checked against what Orca said, read from its debug log.

    tst_orca_session.py PROGRAM PRINT_SERVER OUTPUT_DIR [--record]

With --record nothing is checked: each step's speech is printed, for a look at what Orca says.
"""

import os
import re
import subprocess
import sys
import time

# Nothing is written into the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import orca_world  # noqa: E402
from print_client import PrintServer  # noqa: E402
from orca_world import keys, type_text  # noqa: E402

INSIDE = "--inside-session"


class Failed(Exception):
    pass


class Session:
    def __init__(self, program, print_server, output_dir, record):
        self.output_dir = output_dir
        self.record = record
        self.transcript = []
        self.processes = []
        home = os.environ["HOME"]
        self.root = os.path.dirname(home)
        self.speech = orca_world.Speech(os.path.join(output_dir, "orca-debug.log"))
        if os.path.exists(self.speech.log_path):
            os.remove(self.speech.log_path)
        subprocess.run(["dbus-update-activation-environment", "DISPLAY", "HOME", "XDG_RUNTIME_DIR",
                        "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "LANG", "LC_ALL",
                        "GSETTINGS_BACKEND"] + (["LOCPATH"] if "LOCPATH" in os.environ else []),
                       check=True)
        self.log = open(os.path.join(output_dir, "orca-session-programs.log"), "w")
        # Orca follows the focus more reliably with a window manager.
        self.start(["openbox", "--sm-disable"])
        self.printer = PrintServer(print_server)
        self.print_env = self.printer.env

        # Links open through a stand-in for the desktop's opener, which notes what it was asked to open.
        self.opened = os.path.join(self.root, "opened.txt")
        tools = os.path.join(self.root, "bin")
        os.makedirs(tools, exist_ok=True)
        opener = os.path.join(tools, "xdg-open")
        with open(opener, "w") as out:
            out.write('#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' % self.opened)
        os.chmod(opener, 0o755)

        orca = orca_world.World.orca_copy_into(self.root)
        mark = self.speech.mark()
        self.orca = self.start(["/usr/bin/python3", orca, "--debug-file=" + self.speech.log_path])
        self.speech.wait(mark, r".", timeout=30)
        self.speech.quiet(mark, seconds=1.5)

        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", PATH=tools + ":" + os.environ["PATH"],
                   **self.print_env)
        if "ASAN_OPTIONS" in env:
            # Under the sanitizers: Qt's AT-SPI bridge keeps the key events that Orca, busy, did not answer
            # in time (QSpiApplication), a leak of Qt's that only a slow screen reader brings; the program's
            # own leaks are the other tests' to find.
            env["ASAN_OPTIONS"] += ":detect_leaks=0"
        self.program_mark = self.speech.mark()
        self.program = self.start([program], env=env)

    def start(self, argv, env=None):
        process = subprocess.Popen(argv, env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.processes.append(process)
        return process

    def jobs(self, count):
        return self.printer.jobs(count)

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.printer.close()
        self.log.close()

    def step(self, title, action, expect=None, timeout=10.0, settle=0.3, mark=None):
        """Does one step and waits for Orca to say what matches expect; recording, a step that does not
        hear it goes on after a shorter wait."""
        if action:
            # A key sent while Orca is still busy can pass it by and reach the program.
            self.speech.quiet(self.speech.mark(), seconds=0.3, timeout=3.0)
        if mark is None:
            mark = self.speech.mark()
        if action:
            action()
        heard = None
        if expect:
            try:
                heard = self.speech.wait(mark, expect, timeout=4.0 if self.record else timeout, settle=settle)
            except AssertionError as failure:
                if not self.record:
                    self.transcript.append((title, " | ".join(self.speech.since(mark))))
                    raise Failed("%s: %s" % (title, failure))
        if heard is None or self.record:
            heard = self.speech.quiet(mark, seconds=1.0, timeout=timeout)
        self.transcript.append((title, heard))
        print("%-42s %s" % (title, heard), flush=True)
        return heard

    def box(self, title, question):
        """Presses the command under review, which opens a confirmation box with the focus on Oui. Orca
        reads the question as the box takes the focus; on a busy machine it can present the focused button
        alone, and the user then reads the box in flat review, as the test does."""
        heard = self.step(title, lambda: keys("KP_Divide"), r"(%s|Oui bouton)" % re.escape(question))
        if question in heard:
            return
        self.review_on()
        lines = " | ".join(self.review_lines("the box"))
        self.check("the box reads %r" % question, question in lines, lines)

    def check(self, title, condition, detail=""):
        if self.record:
            print("%-42s %s" % ("(check) " + title, "yes" if condition else "NO " + detail), flush=True)
        elif not condition:
            raise Failed("%s: %s" % (title, detail))

    # Flat review, Orca's reading of the window line by line.

    def review_on(self):
        # Orca takes a few seconds to build the review and then says the item under it; a key pressed
        # meanwhile would pass Orca by and reach the program.
        started = r"Activation du curseur de balayage\.? \| \S"
        heard = self.step("flat review on", lambda: keys("KP_Subtract"), r"(%s|Désactivation)" % started)
        if "Désactivation" in heard:
            self.step("flat review on", lambda: keys("KP_Subtract"), started)

    def review_off(self):
        heard = self.step("flat review off", lambda: keys("KP_Subtract"), r"curseur de balayage")
        if "Activation" in heard:
            self.step("flat review off", lambda: keys("KP_Subtract"), r"Désactivation du curseur de balayage")

    def review_lines(self, title, most=24):
        """Every line from the top of the window to its bottom, as Orca reads them."""
        lines = [self.step(title + ": top line", lambda: keys("Orca+KP_Home"), r".")]
        for _ in range(most):
            # Below the last line Orca says nothing.
            mark = self.speech.mark()
            keys("KP_Page_Up")
            heard = self.speech.quiet(mark, seconds=0.7, timeout=4.0)
            if not heard or heard == lines[-1]:
                break
            self.transcript.append((title + ": next line", heard))
            print("%-42s %s" % (title + ": next line", heard), flush=True)
            lines.append(heard)
        return lines

    def review_find(self, word, most=20):
        """Moves the review to the item that starts with word, line by line from the top."""
        heard = self.step("flat review: top line", lambda: keys("Orca+KP_Home"), r".")
        for _ in range(most):
            if word in heard:
                break
            heard = self.step("flat review: next line", lambda: keys("KP_Page_Up"), r".")
        else:
            raise Failed("no line says %r" % word)
        # The review moves word by word: the item is found by its first word.
        first = word.split()[0]
        heard = self.step("flat review: this item", lambda: keys("KP_Begin"), r".")
        for _ in range(8):
            if heard.split() and heard.split()[0] == first:
                return heard
            heard = self.step("flat review: next item", lambda: keys("KP_Right"), r".")
        raise Failed("no item %r in its line" % word)

    def field_text(self, name):
        """The text of the field so named, read on the accessibility bus as Orca reads it."""
        import atspi_session
        from gi.repository import Atspi
        app = atspi_session.find_application("solvaren", timeout=10)
        pending = [app] if app is not None else []
        while pending:
            node = pending.pop()
            if node.get_role_name() == "text" and node.get_name() == name:
                return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))
            pending.extend(c for c in (node.get_child_at_index(i) for i in range(node.get_child_count()))
                           if c is not None)
        raise Failed("no field %r on the accessibility bus" % name)

    def tab_into_field(self, name, expect):
        """Tab into a filled field: Orca says its name, then its whole text, as the field holds it."""
        heard = self.step("Tab: " + name, lambda: keys("Tab"), expect)
        text = self.field_text(name)
        self.check("%s: its text %r said whole, once" % (name, text),
                   bool(text) and heard.count(text) == 1 and
                   re.search(r"\| %s( \|)? sélectionné" % re.escape(text), heard) is not None, heard)

    def opened_links(self):
        try:
            with open(self.opened) as found:
                return found.read().split()
        except FileNotFoundError:
            return []


def steps(s):
    """The whole task, in the order a user does it."""
    s.step("start: the window and its first focus", None, r"SOLVAREN.*Métabolisme de base", timeout=30,
           mark=s.program_mark)
    # Each field is said by its name first, before its selected text.
    s.tab_into_field("Nom", r"^tabulation +\| Nom texte.*sélectionné")
    # Typing is echoed letter by letter, up to the last one.
    s.step("type the name", lambda: type_text("durand"), r"^d .*\| u .*\| r .*\| a .*\| n .*\| d\s*$", settle=1.0)
    s.tab_into_field("Prénom", r"^tabulation +\| Prénom texte.*sélectionné")
    s.step("type the first name", lambda: type_text("Marie"), r"\| M .*\| a .*\| r .*\| i .*\| e\s*$", settle=1.0)
    s.tab_into_field("Date de naissance", r"^tabulation +\| Date de naissance texte.*sélectionné")
    s.step("type the birth date", lambda: type_text("15061980"), r"^1 .*\| 5 .*\| 8 .*\| 0\s*$", settle=1.0)
    # Every filled field that Tab reaches next, each said by its name and its whole text.
    for name in ("Date de l' examen", "Métabolisme de base, formule de BLACK (kcal)",
                 "Métabolisme de base, formule de HARRIS et BENEDICT (kcal)",
                 "Métabolisme de base, formule de ROZA et SHIZGAL (kcal)",
                 "Besoins énergétiques journaliers, formule de BLACK (kcal/j)",
                 "Besoins énergétiques journaliers, formule de HARRIS et BENEDICT (kcal/j)"):
        s.tab_into_field(name, r"%s lecture seule texte.*sélectionné" % re.escape(name))
    s.step("Tab: the sex", lambda: keys("Tab"), r"Sexe du sujet.*Masculin")
    s.step("Down: another sex", lambda: keys("Down"), r"Féminin")
    s.step("Tab: the activity level", lambda: keys("Tab"), r"Niveau d' activité physique.*Modérée")
    s.step("Down: another level", lambda: keys("Down"),
           r"Moyenne.*Métabolisme de base : BLACK [\d ,\u202f]+ kcal.*Besoins énergétiques : BLACK")

    s.review_on()
    s.review_find("Poids corporel")
    s.step("flat review: next item", lambda: keys("KP_Right"), r"corporel")
    s.step("flat review: the weight", lambda: keys("KP_Right"), r"^65")
    s.step("Orca+KP_Begin: the field", lambda: keys("Orca+KP_Begin"), r"Poids corporel.*65 kg")
    for _ in range(4):
        heard = s.step("flat review: next item", lambda: keys("KP_Right"), r".")
        if heard.startswith("Augmenter"):
            break
    # Eight presses a few seconds apart, each one step, each new weight said.
    for weight in range(66, 74):
        s.step("Orca click: raise the weight", lambda: keys("KP_Divide"), r"Poids corporel %d kg" % weight,
               settle=2.0)
    s.step("flat review: the line again", lambda: keys("KP_Up"), r"Poids corporel 73 kg")

    s.review_find("Calculer")
    s.step("Orca click: Calculer", lambda: keys("KP_Divide"),
           r"Métabolisme de base : BLACK [\d ,\u202f]+ kcal, HARRIS .* kcal, ROZA .* kcal\. "
           r"Besoins énergétiques : BLACK .* kcal/j, HARRIS .* kcal/j, ROZA .* kcal/j", settle=3.0)
    # In flat review each result reads with its caption and unit.
    lines = []
    heard = s.step("flat review: top line", lambda: keys("Orca+KP_Home"), r".")
    for _ in range(24):
        lines.append(heard)
        if "kcal/j" in heard:
            break
        heard = s.step("flat review: next line", lambda: keys("KP_Page_Up"), r".")
    said = " | ".join(lines)
    # What was entered is what the review reads: no key meant for Orca reached the program.
    for line in ("Nom DURAND", "Prénom Marie", "Date de naissance 15/06/1980", "Sexe du sujet Féminin",
                 "Poids corporel 73 kg", "Niveau d' activité physique Moyenne"):
        s.check("the review reads %r" % line, line in said, said)
    # The unit stands left of the field, as on screen.
    for line in (r"Formule de BLACK kcal \d+,\d+", r"Formule de HARRIS et BENEDICT kcal \d+,\d+",
                 r"Formule de BLACK kcal/j \d+,\d+"):
        s.check("a result line reads /%s/" % line, re.search(line, said) is not None, said)
    s.review_off()

    s.review_on()
    s.review_find("Imprimer")
    s.box("Orca click: Imprimer", "Imprimer le contenu de la fiche en cours ?")
    # Back in the main window, on the list that had the focus.
    s.step("Return: Oui", lambda: keys("Return"), r"SOLVAREN.*Niveau d' activité physique", settle=1.0)
    count, _ = s.jobs(1)
    s.check("one page printed", count == 1, "%d jobs" % count)

    s.review_on()
    s.review_find("Formules")
    # Orca presents the sheet as it takes the focus: its name, then its lines from the top, once, and no
    # notification presenting the window again around it.
    opening = "Formules boîte de dialogue Calcul du métabolisme de base"
    last = "Le niveau d' activité physique doit être estimé sur la moyenne d' une semaine"
    s.speech.quiet(s.speech.mark(), seconds=0.3, timeout=3.0)
    mark = s.speech.mark()
    s.step("Orca click: Formules", lambda: keys("KP_Divide"), re.escape(opening) + ".*" + re.escape(last),
           mark=mark)
    heard = s.speech.quiet(mark, seconds=1.5)
    s.check("the formula sheet is announced once, in order",
            heard.count(opening) == 1 and heard.count(last) == 1 and "notification" not in heard, heard)
    s.review_on()
    sheet = s.review_lines("the formula sheet")
    said = " | ".join(sheet)
    for line in ("Calcul du métabolisme de base", "Poids puissance 0,48 x Taille puissance 0,50",
                 "CAP = 1,375", "Activité réduite", "Le niveau d' activité physique", "Besoins énergétiques : kcal/j"):
        s.check("the sheet reads %r" % line, line in said, said)
    s.step("Orca right-click: close the sheet", lambda: keys("KP_Multiply"), r"Niveau d' activité physique")
    s.review_on()
    s.step("flat review: the main window again", lambda: keys("Orca+KP_Home"), r"Nouveau Calculer")

    s.review_find("A propos")
    # Orca presents the window as it takes the focus: its name, then the credits in the order they read,
    # once, and no notification presenting the window again around it.
    credits = "Logiciel développé par le Docteur VELDRANE, Médecin nutritionniste"
    s.speech.quiet(s.speech.mark(), seconds=0.3, timeout=3.0)
    mark = s.speech.mark()
    s.step("Orca click: A propos", lambda: keys("KP_Divide"), r"A propos boîte de dialogue " + credits, mark=mark)
    heard = s.speech.quiet(mark, seconds=1.5)
    s.check("the About window is announced once, in order",
            heard.count(credits) == 1 and heard.count("A propos boîte de dialogue") == 1
            and "notification" not in heard, heard)
    s.review_on()
    about = " | ".join(s.review_lines("the About window"))
    for line in ("Logiciel développé par le", "Docteur VELDRANE", "Site Web :", "www.veldrane.example.org",
                 "veldrane@example.org"):
        s.check("the About window reads %r" % line, line in about, about)
    s.review_off()
    s.step("Tab: the web link", lambda: keys("Tab"), r"www\.veldrane\.example\.org.*lien")
    s.step("Return: open it", lambda: keys("Return"), None)
    s.check("the web site opened", "https://www.veldrane.example.org" in s.opened_links(), str(s.opened_links()))
    s.step("Tab: the mail link", lambda: keys("Tab"), r"veldrane@example\.org.*lien")
    s.review_on()
    s.step("Orca right-click: close the About window", lambda: keys("KP_Multiply"),
           r"Niveau d' activité physique")
    s.review_on()
    s.step("flat review: the main window again", lambda: keys("Orca+KP_Home"), r"Nouveau Calculer")

    s.review_find("Quitter")
    s.box("Orca click: Quitter", "Voulez-vous vraiment quitter le programme ?")
    s.step("Return: Oui", lambda: keys("Return"), None)
    try:
        status = s.program.wait(15)
    except subprocess.TimeoutExpired:
        status = None
    s.check("the program ended", status == 0, "exit status %r" % status)


def inside(program, print_server, output_dir, record):
    s = Session(program, print_server, output_dir, record)
    status = 0
    try:
        steps(s)
    except Failed as failure:
        print("FAILED " + str(failure), flush=True)
        status = 1
    finally:
        with open(os.path.join(output_dir, "orca-session.txt"), "w") as out:
            for title, heard in s.transcript:
                out.write("%s\n    %s\n" % (title, heard))
        s.close()
    return status


def main():
    if len(sys.argv) > 1 and sys.argv[1] == INSIDE:
        program, print_server, output_dir = sys.argv[2:5]
        return inside(program, print_server, output_dir, "--record" in sys.argv[5:])
    program, print_server, output_dir = sys.argv[1:4]
    if not os.environ.get("SOLVAREN_XVFB_DISPLAY"):
        sys.exit("no virtual screen: run through testing/xvfb-session.sh")
    world = orca_world.World(output_dir)
    try:
        return world.run([sys.executable, os.path.abspath(__file__), INSIDE] + sys.argv[1:])
    finally:
        world.cleanup()


if __name__ == "__main__":
    sys.exit(main())
