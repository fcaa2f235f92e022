// Random user actions on the window set, the state checked after each one against the core.
//
// SOLVAREN_MONKEY_SEED replays a run (the seed is printed first), SOLVAREN_MONKEY_STEPS sets its length and
// SOLVAREN_MONKEY_TRACE=1 prints every action as it is done.

#include "core/conversions.h"
#include "core/metabolism.h"
#include "core/patient.h"
#include "report/Impression.h"
#include "testing/ModalAnswerer.h"
#include "testing/PrivateScheduler.h"
#include "testing/WindowSet.h"
#include "ui/Propos.h"
#include "controls/BarChart.h"
#include "controls/FlatComboBox.h"
#include "controls/FlatEdit.h"
#include "controls/FlatMaskEdit.h"
#include "controls/LinkLabel.h"
#include "controls/PictureBox.h"
#include "controls/SpinEditInteger.h"
#include "ui/formules.h"
#include "ui/programme.h"
#include "ui/shell.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

using namespace solvaren;

using namespace std::chrono;
using printserver::PrivateScheduler;

namespace {

// The boxes are told apart by their whole text, trailing blanks included, so these strings must
// match the program's to the last character.
const QString quitQuestion = QStringLiteral("Voulez-vous vraiment quitter le programme ?           ");
const QString printQuestion = QStringLiteral("Imprimer le contenu de la fiche en cours ?         ");
const QString incorrectValue =
    QStringLiteral("Valeur d'entrée incorrecte. Utiliser Echap pour abandonner les modifications.");
const QStringList sexItems{QStringLiteral("Masculin"), QStringLiteral("Féminin")};
const QStringList activityItems{QStringLiteral("Réduite"), QStringLiteral("Modérée"),
                                QStringLiteral("Moyenne"), QStringLiteral("Intense")};
const QStringList barLabels{QStringLiteral("BLACK"), QStringLiteral("HARRIS"), QStringLiteral("ROZA")};
// Goes by position with barLabels: bar i of either chart carries label i and colour i.
const QList<QColor> barColors{QColor(168, 0, 0), QColor(255, 128, 0), QColor(255, 128, 128)};

// The variable is read as a decimal number and 0 is a valid seed. When it is unset or does not
// read, two 32-bit draws make the 64 bits, the first moved into the upper half.
std::uint64_t seedFromEnvironment() {
    bool ok = false;
    const std::uint64_t seed = qEnvironmentVariable("SOLVAREN_MONKEY_SEED").toULongLong(&ok);
    if (ok)
        return seed;
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ device();
}

// An unset, unreadable, zero or negative length falls back to 10000 steps.
int stepsFromEnvironment() {
    bool ok = false;
    const int steps = qEnvironmentVariableIntValue("SOLVAREN_MONKEY_STEPS", &ok);
    return ok && steps > 0 ? steps : 10000;
}

// One stream of random numbers. Each draw moves the engine on, so the number and order of draws
// are part of what a seed replays: a draw added or removed anywhere changes every later choice
// made from the same dice.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : engine_(seed) {}
    // Gives 0 to n - 1, so n must be at least 1; callers whose count can be zero have to guard it
    // first.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
    bool oneIn(int n) { return below(n) == 0; }
    // The list may not be empty. The result refers into the list, so with a temporary list it has
    // to be copied or used within the same statement.
    template <class T> const T& pick(const QList<T>& items) { return items.at(below(int(items.size()))); }

private:
    std::mt19937_64 engine_;
};

// What people type, one piece per "|": names of every script, accents, bidirectional controls, emoji, and
// what slips in.
const char* const textPieceSource =
    "Martin|de la Fontaine|O'Brien|Jean-Pierre|x| |  |0|42|1978|/|-|.|,|'|\"|%s|%1|&|<b>|\\"
    "|é|È|ç|à|ù|œ|Œ|ß|ẞ|ÿ|ǅ|ﬁ|İ|ı|ñ|Ø|ł|e\u0301|a\u0308\u0304"
    "|محمد|عبد الله|דוד|שָׁלוֹם|\u202E|\u202C|\u200F|\u200E|\u2067|\u2069|\u061C"
    "|😀|🤒|👩‍⚕️|🧑🏿‍🔬|🇫🇷|❤️|👍🏽|1️⃣"
    "|李|山田|Ωμέγα|Привет|ﷺ|𐐨|𝔘𝔫𝔦|\u200B|\u00A0|\u202F|\uFEFF|\uFFFD";

// Split once, at the first call. The bar separates the pieces and so cannot be typed itself;
// blanks between two bars are pieces of their own.
const QStringList& textPieces() {
    static const QStringList pieces = QString::fromUtf8(textPieceSource).split(QLatin1Char('|'));
    return pieces;
}

// Pieces are drawn independently and joined without a separator, so combining marks and direction
// controls land next to any script. The count is of pieces, not of characters.
QString randomText(Dice& dice, int pieces) {
    QString text;
    for (int i = 0; i < pieces; ++i)
        text += dice.pick(textPieces());
    return text;
}

// The count is of characters: leading zeros are kept, as in "007".
QString randomDigits(Dice& dice, int count) {
    QString digits;
    for (int i = 0; i < count; ++i)
        digits += QChar(u'0' + dice.below(10));
    return digits;
}

// For the log: short, and one line.
QString shownText(const QString& text) {
    // Cut first and escaped afterwards, so a line break inside the first 40 characters makes the
    // shown text a little longer. A text of 300 characters gives its first 40 and "… (300
    // characters)".
    QString shown = text.left(40);
    shown.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    if (text.size() > 40)
        shown += QStringLiteral("… (%1 characters)").arg(text.size());
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

QPoint centreIn(const QWidget* widget, const QWidget* window) {
    return widget->mapTo(window, widget->rect().center());
}

// A random point inside the widget, in the window's coordinates. A widget without width or height
// counts as one pixel, since the dice cannot draw from an empty range.
QPoint pointIn(Dice& dice, const QWidget* widget, const QWidget* window) {
    return widget->mapTo(
        window, QPoint(dice.below(std::max(1, widget->width())), dice.below(std::max(1, widget->height()))));
}

// A click where the pointer is: the charts' press handler re-clicks at the pointer.
void clickAt(QWidget* window, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The pointer is moved first, then the click goes to the window handle and not to a widget, so
    // Qt itself finds the child under the point as it does for a real mouse.
    QCursor::setPos(window->mapToGlobal(pos));
    QTest::mouseClick(window->windowHandle(), button, modifiers, pos);
}

void doubleClickAt(QWidget* window, QPoint pos) {
    QCursor::setPos(window->mapToGlobal(pos));
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, pos);
}

// Sends text the way a keyboard or an input method hands it to the focused widget: one character (or
// surrogate pair) per key, or composed pieces at once.
void typeText(const std::function<QWidget*()>& target, const QString& text, Dice& dice) {
    // Long texts, and one short text in four, go in pieces of 1 to 64 characters; the others go
    // one character per key event.
    const bool pieces = text.size() > 80 || dice.oneIn(4);
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype n = pieces ? dice.between(1, 64) : 1;
        n = std::min(n, text.size() - at);
        // Keeps a surrogate pair in one event. With n = 1 at the start of an emoji the last unit
        // taken is a high surrogate, so n becomes 2; a lone one at the very end of the text stays
        // as it is.
        if (text[at + n - 1].isHighSurrogate() && at + n < text.size())
            ++n;
        const QString piece = text.mid(at, n);
        // Asked again for each piece, because the piece before may have moved the focus. The
        // release still goes to the widget that got the press.
        QWidget* receiver = target();
        // Key code 0 leaves only the text to act on, so no character typed this way counts as an
        // editing key.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, piece);
        QApplication::sendEvent(receiver, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, piece);
        QApplication::sendEvent(receiver, &release);
        at += n;
    }
}

// Recognizes the boxes a failed calculation shows. Only the fixed end of the first two is
// compared, as the text before it varies. A wording missing here makes chooseAnswer report the box
// as unexpected.
bool isCalculationMessage(const QString& text) {
    return text.endsWith(QStringLiteral(" n'est pas une date correcte.")) ||
           text.endsWith(QStringLiteral(" n'est pas une valeur entière correcte.")) ||
           text == QStringLiteral("Division par zéro en virgule flottante.") ||
           text == QStringLiteral("Opération en virgule flottante incorrecte.");
}

// Recognizes the boxes that end a print run without a page. boxAnswered counts them, and print
// compares that count before and after its click to learn whether the run failed.
bool isPrintFailure(const QString& text) {
    return text.startsWith(QStringLiteral("L'impression a échoué : ")) ||
           text == QStringLiteral("Aucune imprimante n'est disponible : rien n'a été imprimé.") ||
           text == QStringLiteral("Aucune imprimante par défaut n'est choisie : rien n'a été imprimé.");
}

// What the main window should show, worked out from the core alone.
struct Model {
    // What the last calculation read from the entries. Nouveau leaves it alone, and the window is
    // held to the same in checkInvariants.
    solvaren::MetabolicInputs inputs;
    solvaren::MetabolicResults results;
    // The six result fields are blank instead of showing numbers. A calculation that succeeds
    // clears it; Nouveau, or a print confirmed without a birth date, sets it again.
    bool textsEmpty = true;
    // Both charts hold their three bars. Once set it stays set: Nouveau puts default results into
    // the bars and does not take the bars away.
    bool charted = false;
};

// Fourteen captions in the order in which printConfirmed builds printedTexts_: eight from the
// entries, then the three results and the three needs. print compares the two lists position by
// position, so a change of order here has to be made there too.
QStringList reportCaptions() {
    const TQuickReportImage& r = *QuickReportImage;
    return {r.QRLabel2->caption(),  r.QRLabel3->caption(),  r.QRLabel4->caption(),  r.QRLabel5->caption(),
            r.QRLabel40->caption(), r.QRLabel42->caption(), r.QRLabel43->caption(), r.QRLabel45->caption(),
            r.QRLabel8->caption(),  r.QRLabel10->caption(), r.QRLabel12->caption(), r.QRLabel18->caption(),
            r.QRLabel6->caption(),  r.QRLabel37->caption()};
}

// The offscreen platform says so for every popup and box: noise over thousands of steps.
QtMessageHandler previousHandler = nullptr;

// Drops warnings with that one beginning and hands all else to the handler that was there before,
// which initTestCase must have stored by then.
void dropPlatformNoise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QStringLiteral("This plugin does not support")))
        return;
    previousHandler(type, context, message);
}

} // namespace

class TestMonkey : public QObject {
    Q_OBJECT
public:
    // The dice are three separate streams from one seed. actions_ picks the steps, while answers_
    // and sideDice_ serve boxes, reference windows and print runs, which are driven by timers. How
    // often those timers act depends on the speed of the machine, and draws of theirs from
    // actions_ would shift the steps that follow.
    TestMonkey(PrivateScheduler& scheduler, std::uint64_t seed, int steps)
        : scheduler_(scheduler), seed_(seed), steps_(steps), actions_(seed),
          answers_(seed ^ 0x9E3779B97F4A7C15ULL), sideDice_(seed ^ 0xC2B2AE3D27D4EB4FULL) {}

    // Links clicked in the windows land here instead of in a browser or a mail program.
    Q_INVOKABLE void openUrl(const QUrl& url) { openedUrls_.append(url.toString()); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void randomUserActions();

private:
    // A box as the answerer saw and answered it, and the step that showed it.
    struct SeenBox : ModalAnswerer::Seen {
        int step = 0;
    };

    QString failure(const QString& problem) const;
    void log(const QString& action);
    // Only notes the finding, up to twenty of them. It is called from slots and inside modal
    // loops, where a failed check could do no more than leave the slot; checkInvariants turns the
    // notes into a failure once the step is over.
    void problem(const QString& text) {
        if (problems_.size() < 20)
            problems_.append(QStringLiteral("step %1: %2").arg(step_).arg(text));
    }
    QWidget* focusTarget() const;
    void ensureActive();
    void settle();
    void handlePopups();
    QString checkInvariants();

    // The core's view of a calculation, taken when the window starts one.
    void calculationStarted();
    // The core on the window's entries as they stand, the model brought along; the box a failure shows.
    std::optional<QString> calculateModel(bool& computed);
    // The calculation boxes shown since the last check against those the core gives.
    void checkCalculationBoxes(const QString& birthDate, const std::optional<QString>& expectedBox);
    // Oui to the print question: the print command calculates first.
    void printConfirmed();
    QStringList modelResultTexts() const;
    void newPatientStarted();

    // The step's watchdog, also inside modal loops.
    void watchStep();
    // The answer of a box, picked at random once the box is checked; what follows from it once answered.
    QString chooseAnswer(QMessageBox& box, const ModalAnswerer::Seen& seen);
    void boxAnswered(const ModalAnswerer::Seen& seen);
    // Closes the reference windows while their loops run.
    bool handleReferenceWindow(QWidget& window);
    // Acts on the main window while a print run lets it handle input.
    void actDuringPrint();

    void runStep();
    void clickCommand(PictureBox* command, const QString& caption);
    void print();
    void clickSomewhere(Qt::MouseButton button);
    void doubleClickSomewhere();
    void clickTextField();
    void contextMenuFromKeyboard();
    void spinClicks();
    void spinHold();
    void pickFromList();
    void turnWheel();
    void typeSomething();
    void enterBirthDate();
    void editingKey();
    void commitFromInputMethod();
    void pasteSomething();
    void hover();
    QPoint anyPointButPrint(Qt::MouseButton button);

    PrivateScheduler& scheduler_;
    // Set once the private queue stands. Without it print runs are still made, but neither their
    // outcome nor the jobs are checked.
    bool printerReady_ = false;
    std::uint64_t seed_;
    int steps_;
    Dice actions_;
    Dice answers_;
    Dice sideDice_;
    bool trace_ = qEnvironmentVariableIntValue("SOLVAREN_MONKEY_TRACE") != 0;

    // Stays 0 during the first showing, before any random action.
    int step_ = 0;
    std::deque<QString> lastActions_;
    QStringList problems_;
    // Started anew by each step and invalid outside the steps; watchStep does not measure time
    // while it is invalid.
    QElapsedTimer stepClock_;
    qint64 waited_ = 0; // the step's own waits, a held button
    QTimer watchdogTimer_;
    std::unique_ptr<ModalAnswerer> answerer_;
    QTimer printTimer_;

    Model model_;
    // One date for the windows and for the core's calculation, so both work out the same age.
    std::chrono::year_month_day today_{};
    QString examinationDate_;
    // Taken when the windows have just been built. The charts must keep these settings throughout,
    // and the printed copies are derived from them.
    ChartSettings chart1Settings_, chart2Settings_;

    // Counters, per kind of event.
    int calculations_ = 0;
    // Counts the calculations that gave results, those of print commands among them. calculations_
    // leaves the latter out, and an entry without a birth date adds only to calculations_, so the
    // totals need not add up.
    int calculationsShown_ = 0;
    int calculationsFailed_ = 0;
    int newPatients_ = 0;
    // The index in boxes_ up to which calculation messages are accounted for. boxes_ only grows,
    // so the boxes from this index on are the ones not yet matched with a calculation.
    int calculationBoxesChecked_ = 0;
    QList<SeenBox> boxes_;
    int quitBoxes_ = 0;
    int quitYes_ = 0;
    // The core's counter does not start with this test, so only the difference from this value is
    // compared with quitYes_.
    int terminationsAtStart_ = 0;
    int printBoxes_ = 0;
    int printFailures_ = 0;
    int printsAccepted_ = 0;
    int expectedJobs_ = 0;
    // What the report must hold, fixed at the moment of Oui. It stays empty when the print was
    // declined or its calculation failed.
    std::optional<QStringList> printedTexts_;
    std::optional<solvaren::MetabolicResults> printedResults_;
    std::optional<QString> printCalculationBox_;
    int referenceOpenings_[2] = {0, 0}; // formula window, About window
    // The reference window met at the previous call of handleReferenceWindow. It is cleared when
    // the window closes, so that the same window counts as a new opening next time.
    QPointer<QDialog> referenceWindow_;
    int referenceJunk_ = 0;
    int referenceRightClicks_ = 0;
    // How many actions the running print may still draw. Outside print it is 0, which keeps
    // actDuringPrint idle.
    int sideActionsLeft_ = 0;
    int sideActions_ = 0;
    QStringList openedUrls_;
};

void TestMonkey::initTestCase() {
    // The returned handler is kept both for passing messages on and for being put back in
    // cleanupTestCase.
    previousHandler = qInstallMessageHandler(dropPlatformNoise);
    initializeTestApplication();
    // These three schemes are caught for the whole run; cleanupTestCase has to release them, as
    // the handlers point at this object.
    for (const char* scheme : {"http", "https", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "openUrl");
    // A machine without the CUPS tools still runs the test, with the print checks reduced. With
    // the tools there, a scheduler or queue that does not start is a failure.
    const QStringList missing = PrivateScheduler::missingTools();
    if (missing.isEmpty()) {
        const QString error = scheduler_.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(scheduler_.addQueue(), qPrintable(scheduler_.log().right(3000)));
        printerReady_ = true;
    } else {
        qInfo("CUPS tools missing (%s): print runs meet no printer",
              qPrintable(missing.join(QStringLiteral(", "))));
    }
}

void TestMonkey::cleanupTestCase() {
    qInstallMessageHandler(previousHandler);
    for (const char* scheme : {"http", "https", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    scheduler_.stop();
}

// The seed and the step rebuild the run, so the replay line asks for no more steps than were
// reached: a failure at step 137 of 10000 suggests 137. The problem is filled in last, because
// typed text such as "%1" inside it would otherwise be taken as a place for a later argument.
QString TestMonkey::failure(const QString& problem) const {
    QString text = QStringLiteral("seed %1, step %2 of %3: %4\nlast actions:")
                       .arg(seed_)
                       .arg(step_)
                       .arg(steps_)
                       .arg(problem);
    for (const QString& action : lastActions_)
        text += QStringLiteral("\n  ") + action;
    text +=
        QStringLiteral(
            "\nreplay: SOLVAREN_MONKEY_SEED=%1 SOLVAREN_MONKEY_STEPS=%2 SOLVAREN_MONKEY_TRACE=1 ./tst_monkey")
            .arg(seed_)
            .arg(step_);
    return text;
}

// Called before the action is carried out, so an action that hangs or crashes is already the last
// entry. The twenty latest are kept for the failure text.
void TestMonkey::log(const QString& action) {
    const QString entry = QStringLiteral("%1: %2").arg(step_).arg(action);
    lastActions_.push_back(entry);
    while (lastActions_.size() > 20)
        lastActions_.pop_front();
    // Passed as an argument and not as the format, since the random text may hold "%s".
    if (trace_)
        qInfo("%s", qPrintable(entry));
}

// Without an active window the application has no focus widget, so the main window's own
// remembered one is used next and the window itself last. The result is therefore not null as long
// as the main window exists.
QWidget* TestMonkey::focusTarget() const {
    if (QWidget* focused = QApplication::focusWidget())
        return focused;
    if (QWidget* focused = programform->focusWidget())
        return focused;
    return programform;
}

// Offscreen, nothing gives the window back its activation after a box: done here as a window manager would.
void TestMonkey::ensureActive() {
    if (QApplication::activeWindow() == programform)
        return;
    // Activation arrives as an event, so events are processed until it shows, 20 rounds at most.
    // If it does not come the step goes on, and focusTarget falls back on the window.
    programform->activateWindow();
    for (int i = 0; i < 20 && QApplication::activeWindow() != programform; ++i)
        QCoreApplication::processEvents();
}

// Lets the consequences of an action play out before the state is checked. Three rounds, because
// handling one event can post another; the last call delivers what the closing popup left behind.
void TestMonkey::settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    handlePopups();
    QCoreApplication::processEvents();
}

// An edit menu or an open list: an item picked with the keys or the mouse, or the popup dismissed.
void TestMonkey::handlePopups() {
    // Goes on until no popup is left, as an answer can open a submenu or leave the popup open.
    // After 13 random tries, 0 to 12, each further round closes the popup outright, so the loop
    // does not hang on unlucky draws.
    for (int tries = 0; QWidget* popup = QApplication::activePopupWidget(); ++tries) {
        if (tries > 12) {
            popup->close();
            QCoreApplication::processEvents();
            continue;
        }
        QWidget* target = popup->focusWidget() ? popup->focusWidget() : popup;
        auto* menu = qobject_cast<QMenu*>(popup);
        // Out of ten: five navigation keys, two Return, two Escape and one mouse click. A click
        // that finds neither a menu item nor a list row does nothing and leaves it to the next
        // round.
        const int choice = actions_.below(10);
        if (choice < 5) {
            static const QList<Qt::Key> keys{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Right,
                                             Qt::Key_Left, Qt::Key_Home, Qt::Key_End};
            const Qt::Key key = actions_.pick(keys);
            log(QStringLiteral("key %1 in the popup").arg(QKeySequence(key).toString()));
            QTest::keyClick(target, key);
        } else if (choice < 7) {
            log(QStringLiteral("Return in the popup"));
            QTest::keyClick(target, Qt::Key_Return);
        } else if (choice < 9) {
            log(QStringLiteral("Escape in the popup"));
            QTest::keyClick(target, Qt::Key_Escape);
        } else if (menu && !menu->actions().isEmpty()) {
            QAction* action = actions_.pick(menu->actions());
            const QRect box = menu->actionGeometry(action);
            log(QStringLiteral("click on the menu item %1").arg(shownText(action->text())));
            // The pointer moves onto the item first, as a menu follows the item under the pointer.
            // The item drawn may also be a separator or a disabled one.
            QTest::mouseMove(menu->windowHandle(), box.center());
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, box.center());
        } else if (auto* view = popup->findChild<QAbstractItemView*>()) {
            const int rows = view->model() ? view->model()->rowCount() : 0;
            if (rows > 0) {
                const QRect item = view->visualRect(view->model()->index(actions_.below(rows), 0));
                log(QStringLiteral("click on the list item at %1,%2")
                        .arg(item.center().x())
                        .arg(item.center().y()));
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
            }
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Connected after the window's own slots, and Qt calls slots in the order of connection: the
// window has finished its calculation, box included, before the model repeats it from the same
// entries. The first showing emits no signal and calls this by hand.
void TestMonkey::calculationStarted() {
    ++calculations_;
    const QString birthDate = programform->EditNAISSANCE->fieldText();
    bool computed = false;
    const std::optional<QString> expectedBox = calculateModel(computed);
    checkCalculationBoxes(birthDate, expectedBox);
}

// Three outcomes: results that replace the model's, nothing at all when the core declines the
// entries, or the text of the box that an exception must have brought up. computed is true only in
// the first.
std::optional<QString> TestMonkey::calculateModel(bool& computed) {
    const Tprogramform& f = *programform;
    const solvaren::PatientEntries entries{
        f.EditNAISSANCE->fieldText().toStdString(), f.EDITTAILLE->text().toStdString(),
        f.EDITPOIDS->text().toStdString(), f.COMBOSEX->text().toStdString(),
        f.COMBONAP->text().toStdString()};
    computed = false;
    try {
        // The inputs are read straight into the model, so whatever was stored before a refusal or
        // an exception stays there. checkInvariants expects the window's inputs to have gone the
        // same way.
        if (solvaren::ReadMetabolicInputs(entries, today_, model_.inputs, solvaren::userFormatSettings())) {
            solvaren::ComputeMetabolicResults(model_.inputs, model_.results);
            model_.textsEmpty = false;
            model_.charted = true;
            computed = true;
            ++calculationsShown_;
        }
    } catch (const std::exception& failure) {
        ++calculationsFailed_;
        return solvaren::failureBoxText(QString::fromStdString(failure.what()));
    }
    return std::nullopt;
}

void TestMonkey::checkCalculationBoxes(const QString& birthDate, const std::optional<QString>& expectedBox) {
    // The window's handler ran first: the box it showed, if any, is among those seen since the last one.
    QStringList shown;
    // Other boxes, such as a question or the field's own complaint, may stand between and are
    // passed over.
    for (qsizetype i = calculationBoxesChecked_; i < boxes_.size(); ++i)
        if (isCalculationMessage(boxes_[i].text))
            shown.append(boxes_[i].text);
    calculationBoxesChecked_ = int(boxes_.size());
    const QStringList expected = expectedBox ? QStringList{*expectedBox} : QStringList{};
    // Works both ways: a missing box, a wrong text and a second box for one calculation are all
    // reported.
    if (shown != expected)
        problem(QStringLiteral("the calculation on %1 showed the boxes [%2] where the core gives [%3]")
                    .arg(shownText(birthDate), shown.join(QStringLiteral(" | ")),
                         expected.join(QStringLiteral(" | "))));
}

void TestMonkey::printConfirmed() {
    bool computed = false;
    // The model calculates here, since the print command emits none of the signals
    // calculationStarted listens to. print checks the resulting box once its click has returned.
    printCalculationBox_ = calculateModel(computed);
    if (printCalculationBox_) {
        // The failure box ends the command: nothing is printed.
        printedTexts_.reset();
        printedResults_.reset();
        return;
    }
    // Without a birth date the page shows no results rather than older ones, and so does the window.
    if (!computed) {
        // The blank state Nouveau also leaves, except that the entries are untouched.
        model_.results = solvaren::MetabolicResults{};
        model_.textsEmpty = true;
        model_.charted = true;
    }
    // The first eight texts come from the window's entries and the six results from the model, in
    // the order of reportCaptions. Kept as a copy, because actions during the run may change the
    // window.
    printedTexts_ = printedWindowTexts().mid(0, 8) + modelResultTexts();
    printedResults_ = model_.results;
}

// The three results and then the three needs, written in the user's number format, or six empty
// texts while the fields are blank.
QStringList TestMonkey::modelResultTexts() const {
    const solvaren::MetabolicResults& r = model_.results;
    QStringList texts;
    for (double value : {r.black, r.harris, r.roza, r.needBlack, r.needHarris, r.needRoza})
        texts.append(model_.textsEmpty ? QString()
                                       : QString::fromStdString(
                                             solvaren::FloatToStr(value, solvaren::userFormatSettings())));
    return texts;
}

// Follows Nouveau after the window has handled it. The inputs of the last calculation are
// deliberately not reset here, and the sex is left out of the comparison.
void TestMonkey::newPatientStarted() {
    ++newPatients_;
    model_.results = solvaren::MetabolicResults{};
    model_.textsEmpty = true;
    model_.charted = true;
    const Tprogramform& f = *programform;
    const QStringList entries{f.EditNOM->text(),    f.EditPRENOM->text(), f.EditNAISSANCE->fieldText(),
                              f.EDITTAILLE->text(), f.EDITPOIDS->text(),  f.COMBONAP->text()};
    const QStringList expected{QString(),
                               QString(),
                               QStringLiteral("  /  /    "),
                               QStringLiteral("150"),
                               QStringLiteral("50"),
                               QStringLiteral("Modérée")};
    if (entries != expected)
        problem(QStringLiteral("Nouveau left the entries [%1]").arg(entries.join(QStringLiteral(" | "))));
}

// Fires from any event loop, nested ones included, which is where a step would get stuck. It ends
// the program, as a failed check in a slot could not break a modal loop. The hidden window is
// noted again at each tick, held down by the limit in problem.
void TestMonkey::watchStep() {
    if (stepClock_.isValid() && stepClock_.elapsed() > 90000)
        qFatal("%s", qPrintable(failure(QStringLiteral("the step has not ended after 90 s"))));
    if (programform && !programform->isVisible())
        problem(QStringLiteral("the main window is hidden while a modal loop runs"));
}

// Checks the box before answering it. The two questions must carry their title, icon and Oui and
// Non in that order; anything else must be an error box with a single OK and one of the known
// texts. An odd box is noted and still answered, so the step can end.
QString TestMonkey::chooseAnswer(QMessageBox& box, const ModalAnswerer::Seen& seen) {
    const bool question = seen.text == quitQuestion || seen.text == printQuestion;
    if (question) {
        if (seen.title != QStringLiteral("Confirmation") || seen.icon != QMessageBox::Question ||
            seen.buttons != QStringList{QStringLiteral("&Oui"), QStringLiteral("&Non")})
            problem(QStringLiteral("the confirmation box \"%1\" looks wrong").arg(seen.text));
    } else if (seen.title != solvaren::applicationTitle || seen.icon != QMessageBox::Critical ||
               seen.buttons != QStringList{QStringLiteral("OK")} ||
               !(isCalculationMessage(seen.text) || isPrintFailure(seen.text) ||
                 seen.text == incorrectValue)) {
        problem(QStringLiteral("an unexpected box \"%1\" titled \"%2\"").arg(seen.text, seen.title));
    }
    if (seen.text == printQuestion && programform->isPrinting())
        problem(QStringLiteral("a second print run asks to be confirmed during the first"));

    // Two draws in five name one of the box's own buttons, which for a question gives Oui and Non
    // one chance in five each. The other three name a key or the closing of the box; which button
    // that amounts to is learnt from seen.clicked in boxAnswered.
    switch (answers_.below(5)) {
    case 0:
    case 1:
        return answers_.pick(box.buttons())->text();
    case 2:
        return QStringLiteral("Escape");
    case 3:
        return QStringLiteral("Enter");
    default:
        return QStringLiteral("Close");
    }
}

void TestMonkey::boxAnswered(const ModalAnswerer::Seen& seen) {
    // Goes by the button that took effect and not by the way it was reached, so Enter counts as
    // Oui if that is what it triggered.
    const bool yes = seen.clicked == QStringLiteral("&Oui");
    if (seen.text == quitQuestion) {
        ++quitBoxes_;
        quitYes_ += yes;
    } else if (seen.text == printQuestion) {
        ++printBoxes_;
        if (yes) {
            ++printsAccepted_;
            // Has to happen now, while the entries are still those the user confirmed.
            printConfirmed();
        }
    } else if (isPrintFailure(seen.text)) {
        ++printFailures_;
    }
    log(QStringLiteral("box \"%1\" answered: %2 (%3)")
            .arg(seen.text.trimmed().left(60), seen.answer, seen.clicked));
    SeenBox box;
    // Copies the shared part of the record only; the step is filled in after it.
    static_cast<ModalAnswerer::Seen&>(box) = seen;
    box.step = step_;
    boxes_.append(box);
}

// Called again and again while the window's loop runs, with one action per call so that the window
// can react in between. The first call only counts the opening and draws 0 to 3 harmless actions;
// those come next and the closing right-clicks last. False tells the answerer that this modal
// window is not one of the two.
bool TestMonkey::handleReferenceWindow(QWidget& modal) {
    if (&modal != FormuleForm && &modal != ProposForm)
        return false;
    auto* window = static_cast<QDialog*>(&modal);
    const int which = window == FormuleForm ? 0 : 1;
    const QString name = QLatin1String(window->metaObject()->className());
    // A new opening is recognized by the pointer alone, which is why it is cleared below as soon
    // as the window is gone.
    if (referenceWindow_ != window) {
        referenceWindow_ = window;
        ++referenceOpenings_[which];
        referenceJunk_ = sideDice_.below(4);
        referenceRightClicks_ = 0;
        return true;
    }
    if (referenceJunk_ > 0) {
        --referenceJunk_;
        // What does not close the window: keys, Escape among them, left clicks, wheel turns.
        const QPoint pos(sideDice_.below(window->width()), sideDice_.below(window->height()));
        switch (sideDice_.below(4)) {
        case 0:
            log(QStringLiteral("Escape in %1").arg(name));
            QTest::keyClick(window, Qt::Key_Escape);
            break;
        case 1:
            log(QStringLiteral("left click in %1 at %2,%3").arg(name).arg(pos.x()).arg(pos.y()));
            QCursor::setPos(window->mapToGlobal(pos));
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, pos);
            break;
        case 2:
            log(QStringLiteral("typing in %1").arg(name));
            typeText([window] { return window->focusWidget() ? window->focusWidget() : window; },
                     randomText(sideDice_, 3), sideDice_);
            QTest::keyClick(window, Qt::Key_Return);
            break;
        default: {
            // childAt gives null over bare background, and the window then takes the wheel itself.
            // The event needs the point twice, in the receiver's coordinates and on the screen.
            QWidget* under = window->childAt(pos) ? window->childAt(pos) : window;
            QWheelEvent wheel(under->mapFrom(window, QPointF(pos)), window->mapToGlobal(QPointF(pos)),
                              QPoint(), QPoint(0, sideDice_.oneIn(2) ? 120 : -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            log(QStringLiteral("wheel in %1").arg(name));
            QApplication::sendEvent(under, &wheel);
            break;
        }
        }
        if (!window->isVisible())
            problem(QStringLiteral("%1 closed without a right-click").arg(name));
        return true;
    }
    // The right-click that closes it, anywhere in it; after two that did nothing, one on the window itself.
    const QPoint pos(sideDice_.below(window->width()), sideDice_.below(window->height()));
    // Calls 0 and 1 right-click, calls 2 and 3 send the context menu event to the window directly.
    if (referenceRightClicks_ < 2) {
        log(QStringLiteral("right-click in %1 at %2,%3").arg(name).arg(pos.x()).arg(pos.y()));
        QCursor::setPos(window->mapToGlobal(pos));
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier, pos);
    } else if (referenceRightClicks_ < 4) {
        log(QStringLiteral("context menu event on %1").arg(name));
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, window->mapToGlobal(pos));
        QApplication::sendEvent(window, &event);
    } else {
        // The fifth attempt reports the window and closes it by force; otherwise its loop, and the
        // step with it, would not end.
        problem(QStringLiteral("%1 does not close on a right-click").arg(name));
        window->reject();
    }
    ++referenceRightClicks_;
    if (!window->isVisible())
        referenceWindow_ = nullptr;
    return true;
}

// Called every 2 ms, it acts only while a print run is going on, actions are left and no box or
// popup is open, one action per tick. An action that calculates or starts a new patient updates
// the model through the usual signals, while the printed snapshot stays as it was.
void TestMonkey::actDuringPrint() {
    if (!programform || !programform->isPrinting() || sideActionsLeft_ <= 0 ||
        QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    --sideActionsLeft_;
    ++sideActions_;
    switch (sideDice_.below(5)) {
    case 0:
        log(QStringLiteral("during the print run: click Imprimer"));
        // Must not start a second run: chooseAnswer reports a print question that appears while
        // the first run is still going.
        clickAt(programform, centreIn(programform->Image11, programform));
        break;
    case 1:
        log(QStringLiteral("during the print run: click Calculer"));
        clickAt(programform, centreIn(programform->Image10, programform));
        break;
    case 2:
        log(QStringLiteral("during the print run: click Nouveau"));
        clickAt(programform, centreIn(programform->Image5, programform));
        break;
    case 3: {
        const QPoint pos = centreIn(programform->COMBONAP, programform);
        QWheelEvent wheel(QPointF(programform->COMBONAP->rect().center()),
                          programform->mapToGlobal(QPointF(pos)), QPoint(),
                          QPoint(0, sideDice_.oneIn(2) ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        log(QStringLiteral("during the print run: wheel on the activity list"));
        QApplication::sendEvent(programform->COMBONAP, &wheel);
        break;
    }
    default:
        log(QStringLiteral("during the print run: up button of the height"));
        clickAt(programform, centreIn(programform->EDITTAILLE->upButton(), programform));
        break;
    }
}

// One point in three is anywhere in the window. The others first draw a child and then a point in
// it, which gives a small button the same chance as a large chart.
QPoint TestMonkey::anyPointButPrint(Qt::MouseButton button) {
    // Print runs are rationed: a left click never lands on "Imprimer" by chance.
    const QRect print = programform->Image11->geometry();
    for (;;) {
        QPoint pos;
        if (actions_.oneIn(3)) {
            pos = QPoint(actions_.below(programform->width()), actions_.below(programform->height()));
        } else {
            const QList<QWidget*> children = programform->findChildren<QWidget*>();
            QWidget* child = actions_.pick(children);
            // Hidden children have no place to click, and children with a window of their own lie
            // outside this one's coordinates; either leads to a new draw.
            if (!child->isVisible() || child->window() != programform)
                continue;
            pos = pointIn(actions_, child, programform);
        }
        // Only a left click is kept off the print command; a right click may land there.
        if (button != Qt::LeftButton || !print.contains(pos))
            return pos;
    }
}

// A box or reference window opened by the click runs its loop inside this call, which returns once
// the answerer's timer has dealt with it.
void TestMonkey::clickCommand(PictureBox* command, const QString& caption) {
    log(QStringLiteral("click %1").arg(caption));
    clickAt(programform, pointIn(actions_, command, programform));
}

void TestMonkey::print() {
    // Without a printer no die is drawn here, so a seed gives the same steps only on machines that
    // agree on whether the CUPS tools are present.
    const bool reject = printerReady_ && actions_.oneIn(4);
    if (reject) {
        QVERIFY(scheduler_.setAcceptingJobs(false));
    }
    sideActionsLeft_ = actions_.below(4);
    log(QStringLiteral("click Imprimer%1, %2 actions during the run")
            .arg(reject ? QStringLiteral(" (the queue refuses jobs)") : QString())
            .arg(sideActionsLeft_));
    const int printsBefore = printsAccepted_;
    const int failuresBefore = printFailures_;
    const QStringList captionsBefore = reportCaptions();
    const QString birthDate = programform->EditNAISSANCE->fieldText();
    // Emptied before the click so that anything found afterwards belongs to this run.
    printedTexts_.reset();
    printedResults_.reset();
    printCalculationBox_.reset();
    // The question, its answer, the calculation, the run and the actions during it all take place
    // inside this one call.
    clickAt(programform, centreIn(programform->Image11, programform));
    sideActionsLeft_ = 0;
    // The queue accepts again before any of the returns below, or later runs would be refused too.
    if (reject) {
        QVERIFY(scheduler_.setAcceptingJobs(true));
    }
    // The question was declined or did not come up, so there is no run to check.
    if (printsAccepted_ == printsBefore)
        return;
    const bool failed = printFailures_ > failuresBefore;
    // The command stopped at its calculation. The box must be the one the core gives, no print
    // failure may follow and the report must be as it was before the click.
    if (printCalculationBox_) {
        checkCalculationBoxes(birthDate, printCalculationBox_);
        if (failed || reportCaptions() != captionsBefore)
            problem(QStringLiteral("a print command went on after its calculation failed"));
        return;
    }
    // The page is the one moment of Oui, whatever was done in the window during the run.
    if (printedTexts_ && reportCaptions() != *printedTexts_)
        problem(QStringLiteral("the report holds [%1] where the window showed [%2] at Oui")
                    .arg(reportCaptions().join(QStringLiteral(" | ")),
                         printedTexts_->join(QStringLiteral(" | "))));
    // On a real queue a run has to fail exactly when the queue refuses jobs. With no printer set
    // up either outcome is accepted.
    if (printerReady_ && failed != reject)
        problem(reject ? QStringLiteral("a print run on a queue that refuses jobs reported no failure")
                       : QStringLiteral("a print run on a working queue failed: ") + boxes_.last().text);
    if (printerReady_ && !failed)
        ++expectedJobs_;
    if (!printedResults_)
        return;
    const solvaren::MetabolicResults& r = *printedResults_;
    // In the order of the bars: 0 to 2 belong to the first chart and 3 to 5 to the second, hence 3
    // * c + i below.
    const double values[] = {r.black, r.harris, r.roza, r.needBlack, r.needHarris, r.needRoza};
    const ReportChart* copies[] = {QuickReportImage->QRDBChart1, QuickReportImage->QRDBChart2};
    for (int c = 0; c < 2; ++c) {
        const ReportChart& copy = *copies[c];
        const ChartSettings& screen = c == 0 ? chart1Settings_ : chart2Settings_;
        std::vector<BarPoint> expected;
        for (int i = 0; i < 3; ++i)
            expected.push_back({values[3 * c + i], barLabels[i], barColors[i]});
        if (copy.series.size() != 1 || copy.series.front().points != expected)
            problem(QStringLiteral("the report's copy of %1 does not hold the bars of Oui").arg(copy.name));
        // The copy must equal the screen's settings in everything but these two colours.
        ChartSettings printed = screen;
        printed.backgroundColor = Qt::white;
        printed.labelsColor = Qt::black;
        if (copy.settings != printed)
            problem(QStringLiteral("the report's copy of %1 is not the window's chart in print colours")
                        .arg(copy.name));
    }
}

void TestMonkey::clickSomewhere(Qt::MouseButton button) {
    const QPoint pos = anyPointButPrint(button);
    // Null over the bare window, which the log then names as such.
    QWidget* under = programform->childAt(pos);
    log(QStringLiteral("%1 click at %2,%3 (%4)")
            .arg(button == Qt::LeftButton ? QStringLiteral("left") : QStringLiteral("right"))
            .arg(pos.x())
            .arg(pos.y())
            .arg(under ? under->objectName() + QLatin1Char(' ') +
                             QLatin1String(under->metaObject()->className())
                       : QStringLiteral("window")));
    clickAt(programform, pos, button);
}

void TestMonkey::doubleClickSomewhere() {
    const QPoint pos = anyPointButPrint(Qt::LeftButton);
    log(QStringLiteral("double click at %1,%2").arg(pos.x()).arg(pos.y()));
    doubleClickAt(programform, pos);
}

// Three of the six entries are the birth date, two EditNOM and one EditPRENOM, so the chances are
// a half, a third and a sixth.
void TestMonkey::clickTextField() {
    // The birth date, where most of what goes wrong comes from, is clicked into most.
    const QList<QWidget*> fields{programform->EditNOM,       programform->EditNOM,
                                 programform->EditPRENOM,    programform->EditNAISSANCE,
                                 programform->EditNAISSANCE, programform->EditNAISSANCE};
    QWidget* field = actions_.pick(fields);
    log(QStringLiteral("click into %1").arg(field->objectName()));
    clickAt(programform, pointIn(actions_, field, programform));
}

void TestMonkey::contextMenuFromKeyboard() {
    QWidget* target = focusTarget();
    log(QStringLiteral("context menu key on %1").arg(target->objectName()));
    // A menu asked for by key has no pointer position, so the middle of the widget stands in for
    // it.
    const QPoint pos = target->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, pos, target->mapToGlobal(pos));
    QApplication::sendEvent(target, &event);
}

// Usually 1 to 4 clicks, and one time in five 5 to 40, enough to run into a limit at times. Each
// click has to count for exactly one step until the limit: two below the maximum, five clicks up
// must end on the maximum.
void TestMonkey::spinClicks() {
    SpinEditInteger* spin = actions_.oneIn(2) ? programform->EDITTAILLE : programform->EDITPOIDS;
    const bool up = actions_.oneIn(2);
    const int clicks = actions_.oneIn(5) ? actions_.between(5, 40) : actions_.between(1, 4);
    log(QStringLiteral("%1 clicks on %2 of %3").arg(clicks).arg(up ? "up" : "down", spin->objectName()));
    const int before = spin->value();
    QAbstractButton* button = up ? spin->upButton() : spin->downButton();
    for (int i = 0; i < clicks; ++i)
        clickAt(programform, pointIn(actions_, button, programform));
    const int expected = std::clamp(before + (up ? clicks : -clicks), spin->minimum(), spin->maximum());
    if (spin->value() != expected)
        problem(QStringLiteral("%1 clicks %2 from %3 gave %4, not %5")
                    .arg(clicks)
                    .arg(up ? "up" : "down")
                    .arg(before)
                    .arg(spin->value())
                    .arg(expected));
}

// Holds a button down for a random time and checks the number of repeated steps against a range,
// since the exact number depends on timers.
void TestMonkey::spinHold() {
    SpinEditInteger* spin = actions_.oneIn(2) ? programform->EDITTAILLE : programform->EDITPOIDS;
    const bool up = actions_.oneIn(2);
    const int hold = actions_.between(0, 900);
    log(QStringLiteral("hold %1 of %2 for %3 ms").arg(up ? "up" : "down", spin->objectName()).arg(hold));
    const int before = spin->value();
    QAbstractButton* button = up ? spin->upButton() : spin->downButton();
    const QPoint pos = pointIn(actions_, button, programform);
    QCursor::setPos(programform->mapToGlobal(pos));
    QElapsedTimer held;
    held.start();
    QTest::mousePress(programform->windowHandle(), Qt::LeftButton, Qt::NoModifier, pos);
    QTest::qWait(hold);
    // Taken off the step's duration later, so a long hold does not pass for the slowest step.
    waited_ += hold;
    QTest::mouseRelease(programform->windowHandle(), Qt::LeftButton, Qt::NoModifier, pos);
    // The time really spent is used and not the time asked for, as a busy machine may wait longer
    // and the button repeats all the while.
    const qint64 elapsed = held.elapsed();
    // One step at the press, then one each 100 ms after the first 400 ms. Coarse timers may fire 5 % early,
    // late ones give fewer steps.
    const int most = 2 + int(std::max<qint64>(0, elapsed - 360) / 90);
    const int moved = up ? spin->value() - before : before - spin->value();
    // The distance to the limit caps both bounds. At the limit itself it is 0, and then the value
    // may not move; elsewhere at least the step of the press must show.
    const int room = up ? spin->maximum() - before : before - spin->minimum();
    if (moved < std::min(1, room) || moved > std::min(most, room))
        problem(QStringLiteral("holding %1 for %2 ms moved %3 from %4 by %5")
                    .arg(up ? "up" : "down")
                    .arg(elapsed)
                    .arg(spin->objectName())
                    .arg(before)
                    .arg(moved));
}

// One time in three the sex, otherwise the activity level, whose changes by the user also start a
// calculation. The four ways of choosing are equally likely.
void TestMonkey::pickFromList() {
    FlatComboBox* list = actions_.oneIn(3) ? programform->COMBOSEX : programform->COMBONAP;
    switch (actions_.below(4)) {
    case 0: {
        // Opened by a click, then an item picked with the keys.
        log(QStringLiteral("open %1 and pick with the keys").arg(list->objectName()));
        clickAt(programform, pointIn(actions_, list, programform));
        // The click does not guarantee an open list, so the keys are sent only when the view is
        // visible. Up to four arrows come first, then Return, or Escape one time in four.
        if (list->view()->isVisible()) {
            for (int i = actions_.below(5); i > 0; --i)
                QTest::keyClick(list->view(), actions_.oneIn(2) ? Qt::Key_Down : Qt::Key_Up);
            QTest::keyClick(list->view(), actions_.oneIn(4) ? Qt::Key_Escape : Qt::Key_Return);
        }
        break;
    }
    case 1: {
        // Opened by a click, then an item clicked once the pointer has moved over it.
        log(QStringLiteral("open %1 and click an item").arg(list->objectName()));
        clickAt(programform, pointIn(actions_, list, programform));
        QAbstractItemView* view = list->view();
        if (view->isVisible()) {
            const QRect item = view->visualRect(view->model()->index(actions_.below(list->count()), 0));
            // Moved first, so that the list sees the pointer over the item before it is pressed.
            QTest::mouseMove(view->window()->windowHandle(),
                             view->viewport()->mapTo(view->window(), item.center()));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
        }
        break;
    }
    case 2: {
        // The closed list with the focus: arrows, Home, End, a letter.
        static const QList<Qt::Key> keys{Qt::Key_Down,   Qt::Key_Up,       Qt::Key_Home, Qt::Key_End,
                                         Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_M,    Qt::Key_I,
                                         Qt::Key_R,      Qt::Key_F,        Qt::Key_Space};
        // Clicking to give the focus opens the list as well, so it is closed again before a key is
        // tried on the closed list.
        if (!list->hasFocus()) {
            clickAt(programform, pointIn(actions_, list, programform));
            if (list->view()->isVisible())
                QTest::keyClick(list->view(), Qt::Key_Escape);
        }
        const Qt::Key key = actions_.pick(keys);
        log(QStringLiteral("key %1 on %2").arg(QKeySequence(key).toString(), list->objectName()));
        // Goes to whatever holds the focus, which need not be the list if the click did not give
        // it.
        QTest::keyClick(focusTarget(), key);
        break;
    }
    default: {
        const QPoint pos = pointIn(actions_, list, programform);
        const int delta = actions_.oneIn(2) ? 120 : -120;
        log(QStringLiteral("wheel %1 on %2").arg(delta).arg(list->objectName()));
        QWheelEvent wheel(QPointF(list->mapFrom(programform, pos)), programform->mapToGlobal(QPointF(pos)),
                          QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &wheel);
        break;
    }
    }
}

void TestMonkey::turnWheel() {
    const QPoint pos(actions_.below(programform->width()), actions_.below(programform->height()));
    QWidget* under = programform->childAt(pos) ? programform->childAt(pos) : programform;
    // 120 is one notch of a wheel. 360 is three notches in a single event and -15 an eighth of
    // one, as finely resolving wheels send.
    const int delta = actions_.pick(QList<int>{120, -120, 360, -15});
    log(QStringLiteral("wheel %1 at %2,%3 (%4)")
            .arg(delta)
            .arg(pos.x())
            .arg(pos.y())
            .arg(under->objectName()));
    QWheelEvent wheel(under->mapFrom(programform, QPointF(pos)), programform->mapToGlobal(QPointF(pos)),
                      QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(under, &wheel);
}

void TestMonkey::typeSomething() {
    QString text;
    // Out of twenty: one very long text, three runs of digits, sixteen short mixed texts. The
    // length wanted for the long one is drawn again on every round of its loop, so it often ends
    // well before 6000.
    const int kind = actions_.below(20);
    if (kind == 0) {
        // Very long: whatever the field keeps of it.
        while (text.size() < actions_.between(300, 6000))
            text += randomText(actions_, 20);
    } else if (kind < 4) {
        text = randomDigits(actions_, actions_.between(1, 10));
    } else {
        text = randomText(actions_, actions_.between(1, 6));
    }
    // A name field grown very long is cleared by the user before it holds the whole field's capacity.
    auto* line = qobject_cast<QLineEdit*>(focusTarget());
    // Keeps the field from growing over thousands of steps; it is emptied by keys, as a user would
    // do it.
    if (line && line->text().size() > 20000) {
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_Delete);
    }
    log(QStringLiteral("type %1 into %2").arg(shownText(text), focusTarget()->objectName()));
    // The target is a function and not a widget, so the text follows the focus if a key moves it.
    typeText([this] { return focusTarget(); }, text, actions_);
}

void TestMonkey::enterBirthDate() {
    // Mostly dates that read, from long ago to next year; sometimes not quite.
    const int year = int(today_.year());
    // Days 1 to 28 exist in every month. One time in eight the day is 0 to 39 instead, which gives
    // dates such as the 31st of February or the 00th; the month is treated alike.
    const int day = actions_.oneIn(8) ? actions_.between(0, 39) : actions_.between(1, 28);
    const int month = actions_.oneIn(8) ? actions_.between(0, 19) : actions_.between(1, 12);
    // Next year is included, so some births lie after the examination.
    const int birthYear =
        actions_.oneIn(10) ? actions_.between(0, 9999) : actions_.between(year - 110, year + 1);
    // Zeros fill up each part so that every digit lands in its place: day 7, month 3, 1978 gives
    // 07031978.
    QString digits = QStringLiteral("%1%2%3")
                         .arg(day, 2, 10, QLatin1Char('0'))
                         .arg(month, 2, 10, QLatin1Char('0'))
                         .arg(birthYear, 4, 10, QLatin1Char('0'));
    // Cuts the eight digits down to 0 to 7, leaving an unfinished date in the field.
    if (actions_.oneIn(6))
        digits.truncate(actions_.below(int(digits.size())));
    log(QStringLiteral("birth date %1").arg(digits));
    clickAt(programform, pointIn(actions_, programform->EditNAISSANCE, programform));
    // The click may have brought up a box or left the focus elsewhere, and the digits would then
    // end up in another field.
    if (QApplication::activeModalWidget() || !programform->EditNAISSANCE->hasFocus())
        return;
    // Selects the whole date, so typing replaces it. Half the time Home then drops the selection
    // and the digits are typed from the first place on.
    QTest::keyClick(programform->EditNAISSANCE, Qt::Key_A, Qt::ControlModifier);
    if (actions_.oneIn(2))
        QTest::keyClick(programform->EditNAISSANCE, Qt::Key_Home);
    typeText([] { return programform->EditNAISSANCE; }, digits, actions_);
    // One time in four each: leave by Tab, press Return, calculate at once, or stay in the field
    // with the date as typed.
    switch (actions_.below(4)) {
    case 0:
        log(QStringLiteral("Tab"));
        QTest::keyClick(focusTarget(), Qt::Key_Tab);
        break;
    case 1:
        log(QStringLiteral("Enter"));
        QTest::keyClick(focusTarget(), Qt::Key_Return);
        break;
    case 2:
        clickCommand(programform->Image10, QStringLiteral("Calculer"));
        break;
    default:
        break;
    }
}

// All combinations are equally likely and go to the focused widget whatever it is. Some open a
// list, as F4 or Alt and Down can do; settle deals with the popup afterwards.
void TestMonkey::editingKey() {
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    static const QList<Key> keys{
        {Qt::Key_Left, {}},
        {Qt::Key_Right, {}},
        {Qt::Key_Home, {}},
        {Qt::Key_End, {}},
        {Qt::Key_Backspace, {}},
        {Qt::Key_Delete, {}},
        {Qt::Key_Up, {}},
        {Qt::Key_Down, {}},
        {Qt::Key_PageUp, {}},
        {Qt::Key_Insert, {}},
        {Qt::Key_Space, {}},
        {Qt::Key_F4, {}},
        {Qt::Key_Down, Qt::AltModifier},
        {Qt::Key_Left, Qt::ShiftModifier},
        {Qt::Key_End, Qt::ShiftModifier},
        {Qt::Key_Home, Qt::ShiftModifier},
        {Qt::Key_A, Qt::ControlModifier},
        {Qt::Key_C, Qt::ControlModifier},
        {Qt::Key_X, Qt::ControlModifier},
        {Qt::Key_V, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier},
        {Qt::Key_Y, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_Backspace, Qt::ControlModifier},
        {Qt::Key_Delete, Qt::ControlModifier},
        {Qt::Key_Left, Qt::ControlModifier},
        {Qt::Key_Escape, {}},
        {Qt::Key_Return, {}},
        {Qt::Key_Enter, Qt::KeypadModifier},
        {Qt::Key_Tab, {}},
        {Qt::Key_Backtab, Qt::ShiftModifier},
    };
    const Key& key = actions_.pick(keys);
    QWidget* target = focusTarget();
    log(QStringLiteral("key %1 on %2")
            .arg(QKeySequence(key.key | key.modifiers).toString(), target->objectName()));
    QTest::keyClick(target, key.key, key.modifiers);
}

void TestMonkey::commitFromInputMethod() {
    // As the platform's input context does (dead keys, compose sequences, ibus): composed text goes to the
    // focus object when it says it takes input methods.
    const QString text = randomText(actions_, actions_.between(1, 4));
    QObject* target = QGuiApplication::focusObject();
    // Nothing is sent to an object that does not ask for composed text, just as the platform would
    // hold it back.
    if (!target || !QInputMethod::queryFocusObject(Qt::ImEnabled, QVariant()).toBool()) {
        log(QStringLiteral("input method composes %1, nothing takes it").arg(shownText(text)));
        return;
    }
    log(QStringLiteral("input method commits %1 to %2").arg(shownText(text), target->objectName()));
    // Half the time the text is first shown as being composed. The commit event that follows has
    // an empty composition, so it replaces the preview and does not add to it.
    if (actions_.oneIn(2)) {
        QInputMethodEvent preedit(text, {});
        QCoreApplication::sendEvent(target, &preedit);
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(target, &commit);
}

void TestMonkey::pasteSomething() {
    QString text = actions_.oneIn(3) ? randomDigits(actions_, actions_.between(1, 12))
                                     : randomText(actions_, actions_.between(1, 8));
    // One time in four a line break, a tab and a control character come along, as from a copied
    // document; single-line fields have to cope with them.
    if (actions_.oneIn(4))
        text += QStringLiteral("\nligne 2\t\u0007");
    // The text stays on the clipboard, so a later Ctrl+V from editingKey or a paste from the edit
    // menu can bring it in again.
    QGuiApplication::clipboard()->setText(text);
    QWidget* target = focusTarget();
    log(QStringLiteral("paste %1 into %2").arg(shownText(text), target->objectName()));
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
}

void TestMonkey::hover() {
    // One time in three the pointer goes onto the link, which is small and would seldom be met by
    // chance.
    const QPoint pos = actions_.oneIn(3) ? centreIn(programform->AsUrlLabel3, programform)
                                         : QPoint(actions_.below(programform->width()),
                                                  actions_.below(programform->height()));
    log(QStringLiteral("pointer to %1,%2").arg(pos.x()).arg(pos.y()));
    QCursor::setPos(programform->mapToGlobal(pos));
    // Setting the cursor alone may bring no event, so the move is sent to the window as well.
    QTest::mouseMove(programform->windowHandle(), pos);
}

void TestMonkey::runStep() {
    // Weights out of 1000; printing about once in 200 steps.
    const int roll = actions_.below(1000);
    int bound = 0;
    // Adds up the weights as the chain is walked and is true in the branch whose range holds the
    // roll. A roll of 60 is past the 5 for printing and below 5 + 70 = 75, so it calculates. The
    // weights listed come to 931, which leaves 69 in 1000 to Escape at the end; a new action takes
    // its share from there.
    const auto next = [&](int weight) { return roll < (bound += weight); };
    if (next(5))
        print();
    else if (next(70))
        clickCommand(programform->Image10, QStringLiteral("Calculer"));
    else if (next(20))
        clickCommand(programform->Image5, QStringLiteral("Nouveau"));
    else if (next(10))
        clickCommand(programform->Image2, QStringLiteral("Formules"));
    else if (next(10))
        clickCommand(programform->Image7, QStringLiteral("A propos"));
    else if (next(15))
        clickCommand(programform->Image8, QStringLiteral("Quitter"));
    else if (next(90))
        clickSomewhere(Qt::LeftButton);
    else if (next(40))
        clickSomewhere(Qt::RightButton);
    else if (next(15))
        doubleClickSomewhere();
    else if (next(60))
        clickTextField();
    else if (next(15))
        contextMenuFromKeyboard();
    else if (next(60))
        spinClicks();
    else if (next(6))
        spinHold();
    else if (next(70))
        pickFromList();
    else if (next(20))
        turnWheel();
    else if (next(140))
        typeSomething();
    else if (next(60))
        enterBirthDate();
    else if (next(120))
        editingKey();
    else if (next(15))
        commitFromInputMethod();
    else if (next(15))
        pasteSomething();
    else if (next(15))
        hover();
    else if (next(30)) {
        log(QStringLiteral("Tab"));
        QTest::keyClick(focusTarget(), actions_.oneIn(3) ? Qt::Key_Backtab : Qt::Key_Tab);
    } else if (next(30)) {
        log(QStringLiteral("Enter"));
        QTest::keyClick(focusTarget(), Qt::Key_Return);
    } else {
        log(QStringLiteral("Escape"));
        QTest::keyClick(focusTarget(), Qt::Key_Escape);
    }
}

// Gives the first rule found broken, or an empty text when all hold. It is to be called after
// settle, when no box, popup or print run may be left over; problems noted during the step come
// first, as they are the earlier sign.
QString TestMonkey::checkInvariants() {
    if (!problems_.isEmpty())
        return problems_.join(QLatin1Char('\n'));
    const Tprogramform& f = *programform;
    if (!f.isVisible())
        return QStringLiteral("the main window is hidden");
    if (QWidget* modal = QApplication::activeModalWidget())
        return QStringLiteral("a modal window is still open: ") +
               QLatin1String(modal->metaObject()->className());
    if (QApplication::activePopupWidget())
        return QStringLiteral("a popup is still open");
    if (f.isPrinting())
        return QStringLiteral("the print run is still marked as running");
    if (f.EditEXAMEN->fieldText() != examinationDate_)
        return QStringLiteral("the examination date reads %1").arg(shownText(f.EditEXAMEN->fieldText()));
    // Each quit box answered Oui must ask for the end of the program once, and nothing else may
    // ask for it.
    if (solvaren::terminationRequestCount() - terminationsAtStart_ != quitYes_)
        return QStringLiteral("%1 requests to end the program for %2 quit boxes answered Oui")
            .arg(solvaren::terminationRequestCount() - terminationsAtStart_)
            .arg(quitYes_);

    // Only a calculation shows a calculation's failure.
    for (qsizetype i = calculationBoxesChecked_; i < boxes_.size(); ++i)
        if (isCalculationMessage(boxes_[i].text))
            return QStringLiteral("the box \"%1\" without a calculation").arg(boxes_[i].text);

    if (f.metabolicInputs() != model_.inputs)
        return QStringLiteral(
                   "the window's inputs (age %1, %2 cm, %3 kg, CAP %4) differ from the core's (age %5, "
                   "%6 cm, %7 kg, CAP %8)")
            .arg(f.metabolicInputs().age)
            .arg(f.metabolicInputs().heightCm)
            .arg(f.metabolicInputs().weightKg)
            .arg(f.metabolicInputs().cap)
            .arg(model_.inputs.age)
            .arg(model_.inputs.heightCm)
            .arg(model_.inputs.weightKg)
            .arg(model_.inputs.cap);
    // Compared exactly: the window and the model run the same core on the same texts, so the
    // numbers have to be identical.
    if (f.metabolicResults() != model_.results)
        return QStringLiteral("the window's results differ from the core's");

    const solvaren::MetabolicResults& r = model_.results;
    const std::vector<double> values{r.black, r.harris, r.roza, r.needBlack, r.needHarris, r.needRoza};
    const QStringList texts{f.EDITBLACK->text(),   f.EDITHARRIS->text(),  f.EDITROZA->text(),
                            f.EDITBESOIN1->text(), f.EDITBESOIN2->text(), f.EDITBESOIN3->text()};
    QStringList expected;
    for (double value : values)
        expected.append(model_.textsEmpty ? QString()
                                          : QString::fromStdString(
                                                solvaren::FloatToStr(value, solvaren::userFormatSettings())));
    if (texts != expected)
        return QStringLiteral("the results read [%1] where the core gives [%2]")
            .arg(texts.join(QStringLiteral(" | ")), expected.join(QStringLiteral(" | ")));

    for (int c = 0; c < 2; ++c) {
        const BarChart* chart = c == 0 ? f.Chart1 : f.Chart2;
        if (chart->settings() != (c == 0 ? chart1Settings_ : chart2Settings_))
            return QStringLiteral("%1 no longer has its screen settings").arg(chart->objectName());
        if (chart->series().size() != 1)
            return QStringLiteral("%1 holds %2 series").arg(chart->objectName()).arg(chart->series().size());
        const std::vector<BarPoint>& points = chart->series().front().points;
        // Either no bars at all or all three; a chart filled in part is wrong.
        const std::size_t count = model_.charted ? 3 : 0;
        if (points.size() != count)
            return QStringLiteral("%1 holds %2 points, not %3")
                .arg(chart->objectName())
                .arg(points.size())
                .arg(count);
        for (std::size_t i = 0; i < points.size(); ++i) {
            // The second chart shows the needs: for c = 1 and i = 2 the index is 5, needRoza.
            const BarPoint expectedPoint{values[std::size_t(3 * c) + i], barLabels[qsizetype(i)],
                                         barColors[qsizetype(i)]};
            if (!(points[i] == expectedPoint))
                return QStringLiteral("%1's bar %2 is %3 %4, not %5")
                    .arg(chart->objectName(), barLabels[qsizetype(i)])
                    .arg(points[i].value, 0, 'g', 17)
                    .arg(points[i].label)
                    .arg(expectedPoint.value, 0, 'g', 17);
        }
    }

    // The text must also be the number's plain form, so an empty field, "050" or "+5" left behind
    // by typing or pasting is reported even if the value is in range.
    for (const SpinEditInteger* spin : {f.EDITTAILLE, f.EDITPOIDS})
        if (spin->value() < spin->minimum() || spin->value() > spin->maximum() ||
            spin->text() != QString::number(spin->value()))
            return QStringLiteral("%1 holds %2").arg(spin->objectName(), spin->text());
    if (!sexItems.contains(f.COMBOSEX->text()))
        return QStringLiteral("the sex reads %1").arg(shownText(f.COMBOSEX->text()));
    if (!activityItems.contains(f.COMBONAP->text()))
        return QStringLiteral("the activity reads %1").arg(shownText(f.COMBONAP->text()));
    // Blanks may stand in any place for digits not typed; only the two strokes and the ten
    // characters are fixed, as in "1 /03/19  ".
    static const QRegularExpression dateShape(QStringLiteral("^[0-9 ]{2}/[0-9 ]{2}/[0-9 ]{4}$"));
    if (!dateShape.match(f.EditNAISSANCE->fieldText()).hasMatch())
        return QStringLiteral("the birth date field reads %1").arg(shownText(f.EditNAISSANCE->fieldText()));
    // Compared one character at a time, so a letter without a single capital, such as ß, passes,
    // while ǅ must have become its full capital.
    for (const QChar c : f.EditNOM->text())
        if (c.toUpper() != c)
            return QStringLiteral("the name holds the small letter %1: %2")
                .arg(QString(c), shownText(f.EditNOM->text()));
    // Links opened at any time in the run are checked again at each step against the addresses the
    // labels hold now.
    const QStringList links{f.AsUrlLabel3->url(), ProposForm->AsUrlLabel3->url(),
                            ProposForm->AsUrlLabel2->url()};
    for (const QString& url : openedUrls_)
        if (!links.contains(url))
            return QStringLiteral("a click opened %1, which no link shows").arg(url);
    return QString();
}

void TestMonkey::randomUserActions() {
    // The year of the examination decides which birth dates read as a positive age.
    Dice dateDice(seed_ ^ 0xD1B54A32D192ED03ULL);
    // Drawn from dice of its own, so the date does not use up draws of the steps. Days up to 28
    // keep it valid in every month.
    today_ = year_month_day{year{dateDice.between(1990, 2035)}, month{unsigned(dateDice.between(1, 12))},
                            day{unsigned(dateDice.between(1, 28))}};
    qInfo("%d steps, today taken as %s", steps_,
          solvaren::DateToStr(today_, solvaren::userFormatSettings()).c_str());

    WindowSet windows(today_, false);
    examinationDate_ = QString::fromStdString(solvaren::DateToStr(today_, solvaren::userFormatSettings()));
    chart1Settings_ = programform->Chart1->settings();
    chart2Settings_ = programform->Chart2->settings();
    terminationsAtStart_ = solvaren::terminationRequestCount();
    // Made once the windows exist and have connected their own slots, which is what lets the model
    // run after the window. Calculer and a user's change of the activity level both calculate.
    connect(programform->Image10, &PictureBox::clicked, this, &TestMonkey::calculationStarted);
    connect(programform->COMBONAP, &FlatComboBox::userChanged, this, &TestMonkey::calculationStarted);
    connect(programform->Image5, &PictureBox::clicked, this, &TestMonkey::newPatientStarted);
    // Clicks are counted apart from what they bring about, so that each step can compare the two.
    int formulaClicks = 0, aboutClicks = 0, quitClicks = 0;
    connect(programform->Image2, &PictureBox::clicked, this, [&formulaClicks] { ++formulaClicks; });
    connect(programform->Image7, &PictureBox::clicked, this, [&aboutClicks] { ++aboutClicks; });
    connect(programform->Image8, &PictureBox::clicked, this, [&quitClicks] { ++quitClicks; });

    // Timers also run inside modal loops, and that is the only place from which a step held up by
    // a box can be watched.
    watchdogTimer_.setInterval(1);
    connect(&watchdogTimer_, &QTimer::timeout, this, &TestMonkey::watchStep);
    watchdogTimer_.start();
    // Every box is answered at random and checked; the reference windows are closed the way a person does.
    answerer_ = std::make_unique<ModalAnswerer>(std::chrono::milliseconds(1));
    answerer_->answerWith(
        [this](QMessageBox& box, const ModalAnswerer::Seen& seen) { return chooseAnswer(box, seen); });
    answerer_->handleOtherModals([this](QWidget& window) { return handleReferenceWindow(window); });
    // Results are taken from this signal, after the answer, because only then is the button that
    // took effect known.
    connect(answerer_.get(), &ModalAnswerer::answered, this, &TestMonkey::boxAnswered);
    connect(answerer_.get(), &ModalAnswerer::problemFound, this,
            [this](const QString& text) { problem(text); });
    printTimer_.setInterval(2);
    connect(&printTimer_, &QTimer::timeout, this, &TestMonkey::actDuringPrint);
    printTimer_.start();

    // The first showing calculates the sample patient.
    programform->show();
    programform->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(programform));
    calculationStarted();
    settle();
    {
        // The starting state must hold before any action, or every later step would be blamed for
        // it.
        const QString problem = checkInvariants();
        QVERIFY2(problem.isEmpty(), qPrintable(failure(problem)));
    }

    QElapsedTimer clock;
    clock.start();
    qint64 slowest = 0;
    QString slowestAction;
    for (step_ = 1; step_ <= steps_; ++step_) {
        ensureActive();
        // The state before the step; the checks after it compare only what this one step changed.
        const int activity = programform->COMBONAP->currentIndex();
        const int calculationsBefore = calculations_;
        const int newPatientsBefore = newPatients_;
        const int quitBoxesBefore = quitBoxes_;
        const int formulaBefore = formulaClicks, aboutBefore = aboutClicks, quitBefore = quitClicks;
        const int openingsBefore = referenceOpenings_[0] + referenceOpenings_[1];
        stepClock_.start();
        waited_ = 0;
        runStep();
        // A QVERIFY that fails inside a step leaves only that method, so the failure has to be
        // picked up here to stop the run.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(failure(QStringLiteral("a step failed"))));
        settle();

        // The activity level changes by the user's choice, which calculates, or by Nouveau.
        if (programform->COMBONAP->currentIndex() != activity && calculations_ == calculationsBefore &&
            newPatients_ == newPatientsBefore)
            problem(QStringLiteral("the activity level changed from %1 to %2 without a calculation")
                        .arg(activityItems.value(activity), programform->COMBONAP->text()));
        // Every click on Quitter must bring at least one question; more questions than clicks are
        // let through.
        if (quitBoxes_ - quitBoxesBefore < quitClicks - quitBefore)
            problem(QStringLiteral("Quitter asked nothing"));
        // Exact in both directions: a click that opens nothing and a window that opens unasked are
        // both reported.
        if (referenceOpenings_[0] + referenceOpenings_[1] - openingsBefore !=
            formulaClicks - formulaBefore + aboutClicks - aboutBefore)
            problem(QStringLiteral("%1 reference windows opened for %2 clicks")
                        .arg(referenceOpenings_[0] + referenceOpenings_[1] - openingsBefore)
                        .arg(formulaClicks - formulaBefore + aboutClicks - aboutBefore));
        const QString problem = checkInvariants();
        if (!problem.isEmpty())
            QFAIL(qPrintable(failure(problem)));
        // The action noted is the last one logged, popup handling included, and may not be the one
        // that took the time.
        if (stepClock_.elapsed() - waited_ > slowest) {
            slowest = stepClock_.elapsed() - waited_;
            slowestAction = lastActions_.empty() ? QString() : lastActions_.back();
        }
    }
    // From here on no step is running, so the watchdog, the answerer and the print timer are taken
    // down before the wait for the queue.
    stepClock_.invalidate();
    watchdogTimer_.stop();
    answerer_.reset();
    printTimer_.stop();

    qInfo("%d steps in %.1f s, the slowest %lld ms besides its own waits (%s)", steps_,
          double(clock.elapsed()) / 1000.0, slowest, qPrintable(slowestAction));
    qInfo("%d calculations (%d shown, %d failed), %d new patients, %d boxes, %d quit boxes (%d answered Oui)",
          calculations_, calculationsShown_, calculationsFailed_, newPatients_, int(boxes_.size()),
          quitBoxes_, quitYes_);
    qInfo("%d print confirmations (%d accepted, %d failed), %d actions during print runs, formula window %d "
          "times, About window %d times, %d links opened",
          printBoxes_, printsAccepted_, printFailures_, sideActions_, referenceOpenings_[0],
          referenceOpenings_[1], int(openedUrls_.size()));

    // Every accepted run on a working queue became one job, and each one printed.
    if (printerReady_) {
        // The jobs may still be printing when the steps are over, so the queue gets up to two
        // minutes. The expected count leaves out runs that were declined, failed in their
        // calculation or were refused by the queue.
        QVERIFY2(scheduler_.waitForJobs(expectedJobs_, 120000),
                 qPrintable(failure(QStringLiteral("%1 jobs expected, the queue holds %2")
                                        .arg(expectedJobs_)
                                        .arg(scheduler_.jobs().size()))));
        for (const printserver::Job& job : scheduler_.jobs())
            QVERIFY2(job.state == QLatin1String("completed"),
                     qPrintable(failure(QStringLiteral("job %1 is %2").arg(job.id).arg(job.state))));
    }
}

int main(int argc, char* argv[]) {
    const std::uint64_t seed = seedFromEnvironment();
    // Printed before anything else is set up, so even a run that crashes at once can be replayed.
    qInfo("SOLVAREN_MONKEY_SEED=%llu", static_cast<unsigned long long>(seed));
    // Declared outside the block below, since the test holds a reference to it and must be gone
    // first.
    PrivateScheduler scheduler;
    int status = 0;
    {
        QApplication application(argc, argv);
        application.setAttribute(Qt::AA_Use96Dpi, true);
        TestMonkey test(scheduler, seed, stepsFromEnvironment());
        QTEST_SET_MAIN_SOURCE_PATH
        // A traced run logs more lines than Qt Test lets through by default.
        QStringList arguments = QCoreApplication::arguments();
        if (qEnvironmentVariableIntValue("SOLVAREN_MONKEY_TRACE") != 0)
            arguments << QStringLiteral("-maxwarnings") << QStringLiteral("0");
        // The result is carried out of the block so that the application is destroyed before main
        // returns it.
        status = QTest::qExec(&test, arguments);
        scheduler.stop();
    }
    return status;
}

#include "tst_monkey.moc"
