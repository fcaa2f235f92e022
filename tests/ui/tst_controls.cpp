/*
 * Drives the flat form controls (text field, masked date field, spin field, list, header band,
 * picture and link) with synthetic key, mouse and input-method events, then checks text, caret,
 * focus, cursor, signals and drawn pixels. Tests about focus or about events passed to a parent
 * put the control in a Host window and activate it first; the others work on a lone control. Data
 * functions supply rows that the test of the same name fetches. Opened links end up in a list on
 * the test object, which is emptied after every test along with leftover override cursors. The
 * gallery test saves pictures for the eye and compares nothing.
 */
#include "tests/support/ModalAnswerer.h"
#include "tests/support/WindowSet.h"
#include "ui/controls/FlatComboBox.h"
#include "ui/controls/FlatEdit.h"
#include "ui/controls/FlatMaskEdit.h"
#include "ui/controls/HeaderBand.h"
#include "ui/controls/LinkLabel.h"
#include "ui/controls/PictureBox.h"
#include "ui/controls/SpinEditInteger.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QFile>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Ten positions: two digits, a separator, two digits, a separator, four digits. A blank position
// reads as a space in fieldText() and as an underscore in displayText(), as maskFieldText checks.
const QString DateMask = QStringLiteral("!99/99/0000;1;_");
// Compared word for word with the argument of validationFailed, so a change of wording in the
// control has to be made here too.
const QString IncorrectValue =
    QStringLiteral("Valeur d'entrée incorrecte. Utiliser Echap pour abandonner les modifications");
// Amber and Maroon lie far apart in each channel (127, 209 and 87), so a pixel of one cannot pass
// for the other within the tolerances used below.
const QColor Amber(255, 209, 87);
const QColor Maroon(128, 0, 0);

// A window that counts the mouse presses and context-menu requests its children let through.
class Host : public QWidget {
public:
    // Wide enough for the 400-pixel header band and for the fields and pictures placed at fixed
    // positions below.
    Host() { resize(400, 300); }

    // Qt hands a mouse or context-menu event to the parent when the child ignores it, so a count
    // here means that the child let the event through; an event the child accepts leaves it
    // unchanged.
    int presses = 0;
    int contextMenus = 0;

protected:
    // The base class is not called, so the event stays accepted and stops here. QWidget's default
    // double-click handler calls this one, so a double click that comes through counts as a press
    // too.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void contextMenuEvent(QContextMenuEvent*) override { ++contextMenus; }
};

// Keyboard focus is given within the active window, so tests that look at hasFocus() call this
// before they set or check the focus.
void ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// Null while no override cursor is set, which lets the tests use the result both as a yes or no
// and to read the shape.
QCursor* OverrideCursor() {
    return QGuiApplication::overrideCursor();
}

// `at` is in the widget's own coordinates. sendEvent delivers before it returns and passes an
// ignored event up to the parents, so a Host's counter can be read straight afterwards.
void SendContextMenu(QWidget* widget, QPoint at) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

// The match is exact, alpha included. Smoothed glyph edges are blends and do not count, so for
// text this asks whether at least one pixel is fully covered in that colour.
bool HasColor(const QImage& image, const QColor& color) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgba() == color.rgba())
                return true;
    return false;
}

// Each channel is compared by itself and alpha is left out. With the default of 3, (255, 209, 87)
// matches (252, 212, 87) but not (251, 209, 87).
bool Near(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Types any text, accents included, one key press per character.
void Type(QWidget* widget, const QString& text) {
    // Each character goes out in its own case, so any capitals found in the field afterwards were
    // made by the field.
    for (QChar c : text) {
        const QChar upper = c.toUpper();
        // For ASCII letters and digits the Qt::Key value equals the code of the capital: 'd'
        // becomes 'D', 0x44, which is Qt::Key_D. Others, such as 'é', a space or an apostrophe, go
        // out as Key_unknown, and the text sent with the key carries the character.
        const auto key =
            upper.unicode() < 0x80 && upper.isLetterOrNumber() ? Qt::Key(upper.unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

// Makes a plain red picture of 48 x 32, the same size as the PNG files the picture tests paint, so
// both kinds can share the same expected pixels. An empty path means that the file could not be
// opened.
QString WriteSquareSvg(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("square.svg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="32" viewBox="0 0 48 32">)"
               R"(<rect width="48" height="32" fill="#ff0000"/></svg>)");
    // The QFile is closed and flushed by its destructor on return, so the picture is complete on
    // disk before the caller loads it.
    return path;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot ending in _data fills
// the table for its namesake, while initTestCase, cleanupTestCase and cleanup are recognised by
// name and run around the tests.
class TestControls : public QObject {
    Q_OBJECT

public slots:
    // QDesktopServices calls this by name through the meta-object, so it must stay an invokable
    // slot taking a QUrl, and its name must match the string given in initTestCase.
    void catchUrl(const QUrl& url) { openedUrls.append(url); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void upperCaseTyping_data();
    void upperCaseTyping();
    void upperCaseKeepsCaretAndTakesPastes();
    void displayOnlyRefusesPresses_data();
    void displayOnlyRefusesPresses();
    void displayOnlyKeepsEditMenu();
    void displayOnlyTakesNoInputMethodText();

    void maskFieldText_data();
    void maskFieldText();
    void maskTypedDigitsAndSeparator();
    void maskExitCheck_data();
    void maskExitCheck();
    void maskExitCheckWithErrorBox();
    void maskEnterChecksAtOnce();
    void maskEscapeRestoresEntryText();

    void spinClamps_data();
    void spinClamps();
    void spinRepeatsWhileHeld();
    void spinNeverFocusedNorTyped();
    void spinText();

    void listUserChanged();
    void listText();

    void headerBandColours_data();
    void headerBandColours();
    void headerBandPassesMouseOn();

    void pictureDrawnCentred();
    void pictureMissingDrawsNothing();
    void pictureTakesDensePixels();
    void pictureClicks_data();
    void pictureClicks();

    void linkHoverLook();
    void linkClickOpensTrimmedUrl();
    void linkRightClickReachesWindow();

    void renderGallery();

private:
    // Filled by catchUrl and emptied by cleanup, so a test sees just the links opened since it
    // started.
    QList<QUrl> openedUrls;
};

// From here on, opening a link with the scheme solvaren-test calls catchUrl instead of starting a
// program on the desktop, which lets the link tests see exactly what was opened.
void TestControls::initTestCase() {
    InitializeTestApplication();
    QDesktopServices::setUrlHandler(QStringLiteral("solvaren-test"), this, "catchUrl");
}

// The registration refers to this object, so it is withdrawn while the object still exists.
void TestControls::cleanupTestCase() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("solvaren-test"));
}

// Runs after each test and each data row. Override cursors form a stack shared by the whole
// application, and a check that fails between a press and its release leaves one behind, hence the
// loop rather than a single restore.
void TestControls::cleanup() {
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    openedUrls.clear();
}

void TestControls::upperCaseTyping_data() {
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("name") << true << "dupont"
                          << "DUPONT";
    // The accented letters have capitals of their own; the space, hyphen and apostrophe must come
    // through untouched.
    QTest::newRow("mixed with accents") << true << "Jean-éric d'Ô"
                                        << "JEAN-ÉRIC D'Ô";
    // QString::toUpper() would turn ß into SS and make seven letters out of six. The field has to
    // convert letter by letter, which leaves ß alone and keeps the length, and so the caret, in
    // step with what was typed.
    QTest::newRow("sharp s stays one letter") << true << "straße"
                                              << "STRAßE";
    QTest::newRow("first name keeps its case") << false << "Dodezuve"
                                               << "Dodezuve";
}

// The field is never shown: key events are sent straight to it, so neither a window nor the focus
// is needed.
void TestControls::upperCaseTyping() {
    QFETCH(bool, upper);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    FlatEdit edit;
    edit.setUpperCase(upper);
    Type(&edit, typed);
    QCOMPARE(edit.text(), expected);
    // After plain typing the caret stands behind the last letter; a conversion that left it
    // elsewhere would put the next letter in the wrong place.
    QCOMPARE(edit.cursorPosition(), expected.size());
}

// Edits in the middle of the text, where a field that rewrote its whole content to get capitals
// would send the caret to the end and lose its undo steps.
void TestControls::upperCaseKeepsCaretAndTakesPastes() {
    FlatEdit edit;
    edit.setUpperCase(true);
    QTest::keyClicks(&edit, "ab");
    edit.setCursorPosition(1);
    QTest::keyClicks(&edit, "x");
    // From AB with the caret at 1, the x lands between the letters and the caret moves on to 2. A
    // caret at 3 would mean that the text had been set anew.
    QCOMPARE(edit.text(), QStringLiteral("AXB"));
    QCOMPARE(edit.cursorPosition(), 2);

    // Typing went in as capitals, so undo steps back through the typed letters.
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("AB"));

    // The pasted text is in small letters on purpose: a paste reaches the field as one piece
    // rather than as typed keys, and must be turned into capitals as well.
    QApplication::clipboard()->setText(QStringLiteral("martin"));
    edit.setCursorPosition(1);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("AMARTINB"));
    // The caret was at 1 and six letters went in, so it stands at 7, in front of the B.
    QCOMPARE(edit.cursorPosition(), 7);
}

// The fields that must refuse a left press. SpinText is the line edit inside a SpinEditInteger,
// which refuses without setDisplayOnly being called here. The metatype declaration below lets the
// enum serve as a data column.
enum class Refuser { Edit, MaskEdit, SpinText };
Q_DECLARE_METATYPE(Refuser)

void TestControls::displayOnlyRefusesPresses_data() {
    QTest::addColumn<Refuser>("kind");
    QTest::newRow("result field") << Refuser::Edit;
    QTest::newRow("examination date") << Refuser::MaskEdit;
    QTest::newRow("spin field text") << Refuser::SpinText;
}

// A left press on such a field shows the forbidden cursor for as long as the button is down, and
// changes nothing else: the focus stays with the neighbouring field, and the caret and selection
// stay as they were.
void TestControls::displayOnlyRefusesPresses() {
    QFETCH(Refuser, kind);
    Host host;
    // Holds the focus before the presses, so that a refused press can be seen not to take it away.
    auto* focused = new FlatEdit(&host);
    focused->setGeometry(10, 10, 105, 19);
    QWidget* target = nullptr;
    QLineEdit* text = nullptr;
    switch (kind) {
    case Refuser::Edit: {
        auto* edit = new FlatEdit(&host);
        edit->setText(QStringLiteral("1534.5"));
        edit->setDisplayOnly(true);
        target = text = edit;
        break;
    }
    case Refuser::MaskEdit: {
        auto* edit = new FlatMaskEdit(&host);
        edit->setEditMask(DateMask);
        edit->setFieldText(QStringLiteral("14/06/2024"));
        edit->setDisplayOnly(true);
        target = text = edit;
        break;
    }
    case Refuser::SpinText: {
        auto* spin = new SpinEditInteger(&host);
        spin->setRange(30, 250);
        spin->setValue(170);
        spin->move(10, 40);
        // The spin field builds its own line edit, so it is looked up as a child, and the events
        // go to it rather than to the outer widget.
        text = spin->findChild<QLineEdit*>();
        target = text;
        break;
    }
    }
    // The spin field's line edit is placed by its parent; giving it a geometry here would move it
    // inside the control.
    if (kind != Refuser::SpinText)
        target->setGeometry(10, 40, 105, 19);
    ShowActive(host);
    focused->setFocus();
    QTRY_VERIFY(focused->hasFocus());
    // A known caret position at the far left. A press let through near the right edge would move
    // it, which the last checks would notice.
    text->setCursorPosition(0);

    // Worked out after the window is shown, once the field has its final size.
    const QPoint inside(text->width() - 20, text->height() / 2);
    QTest::mousePress(target, Qt::LeftButton, {}, inside);
    QVERIFY(OverrideCursor());
    QCOMPARE(OverrideCursor()->shape(), Qt::ForbiddenCursor);
    // Dragging towards the left edge would select text in an ordinary line edit. Here the cursor
    // must merely stay forbidden until the button is released.
    QTest::mouseMove(target, QPoint(2, inside.y()));
    QVERIFY(OverrideCursor());
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(2, inside.y()));
    QVERIFY(!OverrideCursor());
    // A double click arrives as an event type of its own, on which a line edit selects a word, so
    // it has to be refused separately and its cursor taken away again at the release.
    QTest::mouseDClick(target, Qt::LeftButton, {}, inside);
    QVERIFY(OverrideCursor());
    QTest::mouseRelease(target, Qt::LeftButton, {}, inside);
    QVERIFY(!OverrideCursor());

    // Checked after both the drag and the double click, so one pass covers every way the presses
    // could have left a trace.
    QVERIFY(focused->hasFocus());
    QVERIFY(!text->hasFocus());
    QVERIFY(!text->hasSelectedText());
    QCOMPARE(text->cursorPosition(), 0);
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->cursor().shape(), Qt::ArrowCursor);
}

// Only the left button is refused: a right press sets no forbidden cursor, and the field still
// opens its own edit menu, from which the value can be copied.
void TestControls::displayOnlyKeepsEditMenu() {
    Host host;
    auto* edit = new FlatEdit(&host);
    edit->setText(QStringLiteral("1534.5"));
    edit->setDisplayOnly(true);
    auto* spin = new SpinEditInteger(&host);
    spin->move(0, 40);
    ShowActive(host);

    for (QWidget* field :
         {static_cast<QWidget*>(edit), static_cast<QWidget*>(spin->findChild<QLineEdit*>())}) {
        QTest::mousePress(field, Qt::RightButton, {}, QPoint(5, 5));
        QVERIFY(!OverrideCursor());
        QTest::mouseRelease(field, Qt::RightButton, {}, QPoint(5, 5));
        SendContextMenu(field, QPoint(5, 5));
        // The line edit opens its menu without waiting for it to close, so the menu is already the
        // active popup when the event has been delivered.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << action->text();
        // Qt's own French edit menu.
        QVERIFY2(texts.filter(QRegularExpression(QStringLiteral("^Cop&ier"))).size() == 1,
                 qPrintable(texts.join(QLatin1Char('|'))));
        // Closed before the next turn, so that the menu found then is the one of the second field.
        menu->close();
    }
    // Both fields dealt with the request themselves; a count here would mean that the window had
    // been asked for a menu as well.
    QCOMPARE(host.contextMenus, 0);
}

void TestControls::maskFieldText_data() {
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");
    // Index of the first blank that makes the value incomplete, or -1 if there is none. Positions
    // run from 0 to 9: day at 0, month at 3, year at 6.
    QTest::addColumn<int>("firstMissing");
    QTest::newRow("empty") << "/"
                           << ""
                           << "  /  /    " << 6;
    QTest::newRow("empty mask as text") << "/"
                                        << "  /  /    "
                                        << "  /  /    " << 6;
    QTest::newRow("birth date") << "/"
                                << "22/03/1978"
                                << "22/03/1978" << -1;
    // The separators in the given text mark where each group ends, so a one-digit day stays in its
    // own group and a space fills the second place; without that, the 3 of the month would slide
    // into the day.
    QTest::newRow("short day and month") << "/"
                                         << "2/3/1978"
                                         << "2 /3 /1978" << -1;
    // Blanks in the day and month do not make a value incomplete; of the rows here, only those
    // with a blank in the year report a missing position.
    QTest::newRow("blank day and month") << "/"
                                         << "  /  /1978"
                                         << "  /  /1978" << -1;
    // A text shorter than the mask is filled up with spaces, giving 22/03/19 and two blanks, the
    // first of them at position 8.
    QTest::newRow("year cut short") << "/"
                                    << "22/03/19"
                                    << "22/03/19  " << 8;
    QTest::newRow("year blank at end") << "/"
                                       << "22/03/19  "
                                       << "22/03/19  " << 8;
    // The separator passed along with the mask takes the place of the slash both in what is read
    // and in what is returned.
    QTest::newRow("other separator") << "."
                                     << "22.03.1978"
                                     << "22.03.1978" << -1;
    QTest::newRow("other separator, empty") << "."
                                            << ""
                                            << "  .  .    " << 6;
}

// Looks at one value from three sides: fieldText() with spaces for blanks, displayText() with
// underscores, and completeness, which must agree with firstMissingPosition() being negative.
void TestControls::maskFieldText() {
    QFETCH(QString, separator);
    QFETCH(QString, given);
    QFETCH(QString, expected);
    QFETCH(int, firstMissing);
    FlatMaskEdit edit;
    edit.setEditMask(DateMask, separator);
    edit.setFieldText(given);
    QCOMPARE(edit.fieldText(), expected);
    QCOMPARE(edit.firstMissingPosition(), firstMissing);
    QCOMPARE(edit.isComplete(), firstMissing < 0);
    QCOMPARE(edit.displayText(), QString(expected).replace(QLatin1Char(' '), QLatin1Char('_')));
    // Text set from code is not a change by the user. The exit check relies on this difference, as
    // the untouched row of maskExitCheck shows.
    QVERIFY(!edit.isModified());
}

void TestControls::maskTypedDigitsAndSeparator() {
    FlatMaskEdit edit;
    edit.setEditMask(DateMask);
    edit.setFieldText(QString());
    // The digits fill the mask from the caret onwards, so typing has to start at the first
    // position.
    edit.setCursorPosition(0);
    // The separators are passed over without being typed, and the x, which fits no digit position,
    // leaves no trace: 22, 03 and 1978 fall into their own groups.
    QTest::keyClicks(&edit, "2203x1978");
    QCOMPARE(edit.fieldText(), QStringLiteral("22/03/1978"));
    QVERIFY(edit.isModified());
    // The length counts the separators: 2 + 1 + 2 + 1 + 4.
    QCOMPARE(edit.maxLength(), 10);
}

void TestControls::maskExitCheck_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys"); // "C" clears all, "B" is Backspace, digits are typed
    QTest::addColumn<bool>("byMouse");
    QTest::addColumn<int>("caret"); // -1: the check passes and the focus moves on
    // Clearing leaves both separators and eight blanks. The first blank that counts is the start
    // of the year, so the caret is put at 6, not at 0.
    QTest::newRow("cleared by hand, Tab") << "22/03/1978"
                                          << "C" << false << 6;
    QTest::newRow("cleared by hand, click") << "22/03/1978"
                                            << "C" << true << 6;
    // Two Backspaces from the end take away the 8 and the 7, leaving 22/03/19 and two blanks; the
    // caret goes to 8.
    QTest::newRow("year cut short") << "22/03/1978"
                                    << "BB" << false << 8;
    // Just as incomplete as the cleared rows, yet the focus may move on, because the user has
    // typed nothing.
    QTest::newRow("emptied from code, untouched") << ""
                                                  << "" << false << -1;
    QTest::newRow("completed") << ""
                               << "C22031978" << false << -1;
    // One digit is replaced, giving 22/03/1975: changed by the user, but complete, so it passes.
    QTest::newRow("changed and complete") << "22/03/1978"
                                          << "B5" << true << -1;
}

// Leaves the date field by Tab or by a click elsewhere. An incomplete value typed by the user must
// report one failure and keep the focus; otherwise the focus lands in the next field without a
// word.
void TestControls::maskExitCheck() {
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(bool, byMouse);
    QFETCH(int, caret);
    Host host;
    auto* date = new FlatMaskEdit(&host);
    date->setEditMask(DateMask);
    date->setGeometry(10, 10, 105, 19);
    auto* next = new FlatEdit(&host);
    next->setGeometry(10, 40, 105, 19);
    date->setFieldText(start);
    QSignalSpy failures(date, &FlatMaskEdit::validationFailed);
    ShowActive(host);
    date->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(date->hasFocus());
    // Behind the last digit, so that Backspace eats into the year from its end.
    date->setCursorPosition(10);
    for (QChar key : keys) {
        if (key == QLatin1Char('C')) {
            date->selectAll();
            QTest::keyClick(date, Qt::Key_Delete);
            // Deleting the selection is followed by an explicit move to the start, so that the
            // digits after a C fill the day first.
            date->setCursorPosition(0);
        } else if (key == QLatin1Char('B')) {
            QTest::keyClick(date, Qt::Key_Backspace);
        } else {
            QTest::keyClick(date, key.toLatin1());
        }
    }
    if (byMouse)
        QTest::mouseClick(next, Qt::LeftButton, {}, QPoint(5, 5));
    else
        QTest::keyClick(date, Qt::Key_Tab);
    // Lets the event loop run, so that anything put off until after the change of focus has
    // happened before the checks.
    QTest::qWait(20);

    if (caret < 0) {
        QCOMPARE(failures.count(), 0);
        QVERIFY(next->hasFocus());
        return;
    }
    // Exactly one: sending the focus back to the field must not set off the check a second time.
    QCOMPARE(failures.count(), 1);
    QCOMPARE(failures.first().first().toString(), IncorrectValue);
    QVERIFY(date->hasFocus());
    QVERIFY(!next->hasFocus());
    QCOMPARE(date->cursorPosition(), caret);

    // Still incomplete: leaving again is refused again.
    QTest::keyClick(date, Qt::Key_Tab);
    QTRY_COMPARE(failures.count(), 2);
    QVERIFY(date->hasFocus());
}

// Answers the failure with a modal box, as a window would. The box takes the activation away and
// gives it back, and neither may be mistaken for leaving or entering the date field.
void TestControls::maskExitCheckWithErrorBox() {
    Host host;
    auto* date = new FlatMaskEdit(&host);
    date->setEditMask(DateMask);
    date->setGeometry(10, 10, 105, 19);
    auto* next = new FlatEdit(&host);
    next->setGeometry(10, 40, 105, 19);
    date->setFieldText(QStringLiteral("22/03/1978"));
    QStringList shown;
    // QMessageBox::critical() runs its own event loop, so the field is still in the middle of
    // emitting the signal while the box stands open.
    connect(date, &FlatMaskEdit::validationFailed, &host, [&](const QString& message) {
        shown << message;
        QMessageBox::critical(&host, QStringLiteral("SOLVAREN"), message);
    });
    ModalAnswerer answerer;
    // Set up beforehand, since the key press that opens the box does not return until the box has
    // been closed.
    answerer.expect(QStringLiteral("Escape"));
    // The window's activation gives the date field, its first child, the focus: that enters it too.
    ShowActive(host);
    QTRY_VERIFY(date->hasFocus());
    date->setCursorPosition(10);
    QTest::keyClick(date, Qt::Key_Backspace);
    QTest::keyClick(date, Qt::Key_Tab);

    QTRY_VERIFY(answerer.allAnswered());
    // Leaves time for a second, unwanted box to turn up before the counts are compared.
    QTest::qWait(100);
    QCOMPARE(shown, QStringList{IncorrectValue});
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(answerer.unexpected().isEmpty());
    // The offscreen platform hands the activation back to no window after a box; a desktop does it itself.
    ShowActive(host);
    QTRY_VERIFY(date->hasFocus());

    // The box's coming and going did not count as entering the field anew.
    QTest::keyClick(date, Qt::Key_Escape);
    // The text noted on entry was the full date. Had the return from the box counted as an entry,
    // Escape would bring back the date without its last digit, and the Tab below would be refused.
    QCOMPARE(date->fieldText(), QStringLiteral("22/03/1978"));
    QTest::keyClick(date, Qt::Key_Tab);
    QTRY_VERIFY(next->hasFocus());
    QCOMPARE(shown.size(), 1);
}

// Return and keypad Enter run the same check as leaving the field, but without any change of
// focus.
void TestControls::maskEnterChecksAtOnce() {
    Host host;
    auto* date = new FlatMaskEdit(&host);
    date->setEditMask(DateMask);
    date->setFieldText(QStringLiteral("22/03/1978"));
    QSignalSpy failures(date, &FlatMaskEdit::validationFailed);
    ShowActive(host);
    date->setFocus();
    QTRY_VERIFY(date->hasFocus());

    QTest::keyClick(date, Qt::Key_Return);
    QCOMPARE(failures.count(), 0);

    // Backspace from 9 removes the 7 at position 8 and leaves a gap inside the year, the final 8
    // staying in its place.
    date->setCursorPosition(9);
    QTest::keyClick(date, Qt::Key_Backspace);
    // Moved away first, so that finding the caret at 8 afterwards shows that the check put it
    // there.
    date->setCursorPosition(0);
    QTest::keyClick(date, Qt::Key_Enter);
    QCOMPARE(failures.count(), 1);
    QCOMPARE(failures.first().first().toString(), IncorrectValue);
    QCOMPARE(date->cursorPosition(), 8);
    QVERIFY(date->hasFocus());
}

void TestControls::maskEscapeRestoresEntryText() {
    Host host;
    auto* date = new FlatMaskEdit(&host);
    date->setEditMask(DateMask);
    auto* next = new FlatEdit(&host);
    next->move(0, 40);
    date->setFieldText(QStringLiteral("22/03/1978"));
    QSignalSpy failures(date, &FlatMaskEdit::validationFailed);
    ShowActive(host);
    // Activating the window may already have put the focus in the date field, its first child.
    // Moving it to the other field makes sure that the date is entered afresh after its text has
    // been set.
    next->setFocus();
    QTRY_VERIFY(next->hasFocus());
    // Set from code before the field is entered: this is the text Escape goes back to.
    date->setFieldText(QStringLiteral("01/01/2000"));
    date->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(date->hasFocus());

    date->selectAll();
    QTest::keyClick(date, Qt::Key_Delete);
    QTest::keyClicks(date, "3112");
    // Four digits fill the day and the month; the year stays blank, so leaving now would be
    // refused.
    QCOMPARE(date->fieldText(), QStringLiteral("31/12/    "));
    QTest::keyClick(date, Qt::Key_Escape);
    QCOMPARE(date->fieldText(), QStringLiteral("01/01/2000"));
    // Escape also takes back the mark of a change by the user, so the field counts as untouched
    // and the Tab that follows passes.
    QVERIFY(!date->isModified());

    QTest::keyClick(date, Qt::Key_Tab);
    QTRY_VERIFY(next->hasFocus());
    QCOMPARE(failures.count(), 0);
}

void TestControls::spinClamps_data() {
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("expected");
    QTest::newRow("height one up") << 30 << 250 << 170 << true << 1 << 171;
    QTest::newRow("height one down") << 30 << 250 << 170 << false << 1 << 169;
    // 248 goes to 249 and 250, and the other three clicks have no effect; the value neither passes
    // the limit nor wraps round to 30.
    QTest::newRow("height stops at 250") << 30 << 250 << 248 << true << 5 << 250;
    QTest::newRow("height stops at 30") << 30 << 250 << 32 << false << 5 << 30;
    QTest::newRow("weight stops at 200") << 1 << 200 << 199 << true << 3 << 200;
    QTest::newRow("weight stops at 1") << 1 << 200 << 2 << false << 3 << 1;
}

// After the clicks the number is read from the value, from text() and from the inner line edit,
// which must all agree.
void TestControls::spinClamps() {
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, start);
    QFETCH(bool, up);
    QFETCH(int, clicks);
    QFETCH(int, expected);
    SpinEditInteger spin;
    // The range comes before the value, because values are held to it: spinText shows 300 turning
    // into 250.
    spin.setRange(minimum, maximum);
    spin.setValue(start);
    QAbstractButton* button = up ? spin.upButton() : spin.downButton();
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(spin.value(), expected);
    QCOMPARE(spin.text(), QString::number(expected));
    QCOMPARE(spin.findChild<QLineEdit*>()->text(), QString::number(expected));
}

// Holding a button steps once at the press and then goes on by itself until the release.
void TestControls::spinRepeatsWhileHeld() {
    SpinEditInteger spin;
    spin.setRange(30, 250);
    spin.setValue(170);
    spin.show();
    QTest::mousePress(spin.upButton(), Qt::LeftButton);
    QCOMPARE(spin.value(), 171);
    QTest::qWait(1000);
    QTest::mouseRelease(spin.upButton(), Qt::LeftButton);
    // Over one second this comes to about 177: 171 at the press, then some six steps. The bounds
    // are wide because timers run late on a busy machine.
    const int held = spin.value();
    // Roughly one step at the press and one every 100 ms after the first 400.
    QVERIFY2(held >= 174 && held <= 180, qPrintable(QString::number(held)));
    QTest::qWait(300);
    // A repeat timer still running after the release would have added steps during the wait.
    QCOMPARE(spin.value(), held);

    // Only two steps are left to the lower limit, while the button is held for many more, so the
    // repeats must stop at 30 as single clicks do.
    spin.setValue(32);
    QTest::mousePress(spin.downButton(), Qt::LeftButton);
    QTest::qWait(1000);
    QTest::mouseRelease(spin.downButton(), Qt::LeftButton);
    QCOMPARE(spin.value(), 30);
}

// The spin field is worked by its buttons alone: clicks do not bring it the focus, keys do not
// change it, and Tab passes it by.
void TestControls::spinNeverFocusedNorTyped() {
    Host host;
    auto* before = new FlatEdit(&host);
    before->setGeometry(10, 10, 105, 19);
    auto* spin = new SpinEditInteger(&host);
    spin->setRange(30, 250);
    spin->setValue(170);
    spin->move(10, 40);
    auto* after = new FlatEdit(&host);
    after->setGeometry(10, 70, 105, 19);
    ShowActive(host);
    before->setFocus();
    QTRY_VERIFY(before->hasFocus());

    QCOMPARE(spin->focusPolicy(), Qt::NoFocus);
    // The inner line edit and the buttons need this as well, since any one of them could otherwise
    // take the focus by itself.
    for (QWidget* child : spin->findChildren<QWidget*>())
        QCOMPARE(child->focusPolicy(), Qt::NoFocus);

    QTest::mouseClick(spin->upButton(), Qt::LeftButton);
    QTest::mouseClick(spin->findChild<QLineEdit*>(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(before->hasFocus());
    QCOMPARE(spin->value(), 171);

    // Sent straight to the widgets, past the focus, so this shows that the keys are ignored and
    // not merely that they never arrive.
    QTest::keyClicks(spin, "9");
    QTest::keyClick(spin, Qt::Key_Up);
    QTest::keyClicks(spin->findChild<QLineEdit*>(), "9");
    QTest::keyClick(spin->findChild<QLineEdit*>(), Qt::Key_Backspace);
    QCOMPARE(spin->text(), QStringLiteral("171"));

    // The spin field was created between the two text fields and so stands between them in the tab
    // order; Tab has to skip it.
    QTest::keyClick(before, Qt::Key_Tab);
    QTRY_VERIFY(after->hasFocus());
}

void TestControls::spinText() {
    SpinEditInteger spin;
    spin.setRange(30, 250);
    // Created after setRange(), so a change of value caused by the range itself is not counted.
    QSignalSpy changes(&spin, &SpinEditInteger::valueChanged);
    spin.setText(QStringLiteral("150"));
    QCOMPARE(spin.value(), 150);
    QCOMPARE(spin.text(), QStringLiteral("150"));
    // A number beyond the range is brought to the nearest limit, while a text that is no number,
    // such as abc below, leaves the value alone.
    spin.setText(QStringLiteral("300"));
    QCOMPARE(spin.text(), QStringLiteral("250"));
    spin.setText(QStringLiteral("abc"));
    QCOMPARE(spin.text(), QStringLiteral("250"));
    // One change to 150 and one to 250; the rejected text sends no signal.
    QCOMPARE(changes.count(), 2);
    QCOMPARE(spin.sizeHint(), QSize(105, 20));
}

// userChanged speaks for the user alone: it stays silent when code sets the index, and also when
// the user picks the item that is already current.
void TestControls::listUserChanged() {
    Host host;
    auto* list = new FlatComboBox(&host);
    list->addItems({QStringLiteral("Réduite"), QStringLiteral("Modérée"), QStringLiteral("Moyenne"),
                    QStringLiteral("Intense")});
    list->setGeometry(10, 10, 105, 19);
    QSignalSpy changes(list, &FlatComboBox::userChanged);
    ShowActive(host);

    list->setCurrentIndex(1);
    list->setCurrentIndex(3);
    list->setCurrentIndex(1);
    QCOMPARE(changes.count(), 0);

    // From index 1, Down goes to 2 and End to 3, two changes in all; the second Down finds no
    // further item.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->text(), QStringLiteral("Moyenne"));
    QCOMPARE(changes.count(), 1);
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_Down); // already the last one
    QCOMPARE(changes.count(), 2);

    // Picked in the popup: the same item changes nothing, another one does.
    const auto pick = [&](int row) {
        list->showPopup();
        QAbstractItemView* view = list->view();
        QTRY_VERIFY(view->isVisible());
        // A combo box ignores a mouse release that comes within the double-click interval of
        // opening its list, so a quicker click would pick nothing.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const QRect item = view->visualRect(view->model()->index(row, 0));
        // Rows are 13 pixels high; this also guards against an empty rectangle, whose centre would
        // not hit the item.
        QVERIFY(item.height() == 13);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        QTRY_VERIFY(!view->isVisible());
    };
    pick(3);
    QCOMPARE(changes.count(), 2);
    // Set from code, so it adds nothing to the count, and it makes item 2 the current one for the
    // pick that follows.
    list->setCurrentIndex(2);
    pick(2);
    QCOMPARE(changes.count(), 2);
    pick(0);
    QCOMPARE(list->text(), QStringLiteral("Réduite"));
    QCOMPARE(changes.count(), 3);
    QCOMPARE(list->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!list->isEditable());
}

// Without a current item, whether the list is empty or the index is -1, text() gives an empty
// string.
void TestControls::listText() {
    FlatComboBox list;
    QCOMPARE(list.text(), QString());
    list.addItems({QStringLiteral("Masculin"), QStringLiteral("Féminin")});
    list.setCurrentIndex(1);
    QCOMPARE(list.text(), QStringLiteral("Féminin"));
    list.setCurrentIndex(-1);
    QCOMPARE(list.text(), QString());
}

void TestControls::headerBandColours_data() {
    QTest::addColumn<int>("effect");
    QTest::addColumn<QColor>("start");
    QTest::addColumn<QColor>("end");
    QTest::addColumn<QColor>("middle");
    // The end colour differs on purpose: the flat effect must ignore it and show the start colour
    // in the middle too.
    QTest::newRow("main window, flat") << int(HeaderBand::Effect::Flat) << Amber << Maroon << Amber;
    QTest::newRow("reference windows, even gradient")
        << int(HeaderBand::Effect::VerticalIn) << Amber << Amber << Amber;
    QTest::newRow("gradient to the centre line")
        << int(HeaderBand::Effect::VerticalIn) << Amber << Maroon << Maroon;
}

void TestControls::headerBandColours() {
    QFETCH(int, effect);
    QFETCH(QColor, start);
    QFETCH(QColor, end);
    QFETCH(QColor, middle);
    HeaderBand band;
    // An odd width gives the band a true middle column, 100, with a hundred columns on either
    // side.
    band.resize(201, 30);
    band.setColors(start, end);
    band.setEffect(HeaderBand::Effect(effect));
    const QImage image = band.grab().toImage();
    // Top, middle and bottom rows: the colour changes across the width and stays the same over the
    // height.
    for (int y : {0, 15, 29}) {
        QVERIFY(Near(image.pixelColor(0, y), start));
        QVERIFY(Near(image.pixelColor(200, y), start));
        QVERIFY(Near(image.pixelColor(100, y), middle));
        // Mirrored about the centre line.
        QVERIFY(Near(image.pixelColor(40, y), image.pixelColor(160, y)));
    }
    // Only where two colours meet. Half-way to the centre the blend is near (191, 104, 43), some
    // 63 away in red from either end, so a sudden jump from one colour to the other would fail
    // here.
    if (middle != start) {
        const QColor quarter = image.pixelColor(50, 15);
        QVERIFY(!Near(quarter, start, 20) && !Near(quarter, end, 20));
    }
}

// The band is a background: presses of both buttons and requests for a menu must reach the window
// underneath it.
void TestControls::headerBandPassesMouseOn() {
    Host host;
    auto* band = new HeaderBand(&host);
    band->setGeometry(0, 0, 400, 105);
    ShowActive(host);
    QTest::mouseClick(band, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseClick(band, Qt::RightButton, {}, QPoint(50, 50));
    SendContextMenu(band, QPoint(50, 50));
    QCOMPARE(host.presses, 2);
    QCOMPARE(host.contextMenus, 1);
    QCOMPARE(band->focusPolicy(), Qt::NoFocus);
}

// Draws the same red rectangle from a vector and from a pixel file, and expects the same placing
// from both, without stretching to fill the box.
void TestControls::pictureDrawnCentred() {
    QTemporaryDir dir;
    const QString svg = WriteSquareSvg(dir);
    const QString png = dir.filePath(QStringLiteral("square.png"));
    QImage raster(48, 32, QImage::Format_ARGB32);
    raster.fill(Qt::red);
    QVERIFY(raster.save(png));

    for (const QString& path : {svg, png}) {
        PictureBox box(path);
        QCOMPARE(box.pictureSize(), QSize(48, 32));
        QCOMPARE(box.sizeHint(), QSize(48, 32));
        box.resize(100, 60);
        const QImage image = box.grab().toImage();
        // Centred: (100 - 48) / 2 = 26 and (60 - 32) / 2 = 14.
        QCOMPARE(image.pixelColor(26, 14), QColor(Qt::red));
        // The last red pixel: 26 + 48 - 1 = 73 across and 14 + 32 - 1 = 45 down. The four checks
        // below step one pixel outside on each side.
        QCOMPARE(image.pixelColor(73, 45), QColor(Qt::red));
        QVERIFY(image.pixelColor(25, 30) != QColor(Qt::red));
        QVERIFY(image.pixelColor(74, 30) != QColor(Qt::red));
        QVERIFY(image.pixelColor(50, 13) != QColor(Qt::red));
        QVERIFY(image.pixelColor(50, 46) != QColor(Qt::red));

        // At twice the pixels the edges stay sharp: no blended column where the picture begins.
        QImage dense(200, 120, QImage::Format_ARGB32);
        dense.setDevicePixelRatio(2);
        dense.fill(Qt::transparent);
        // Empty render flags leave out the window background, so whatever the picture does not
        // cover stays transparent.
        box.render(&dense, {}, {}, QWidget::RenderFlags());
        // The left edge at 26 falls on device column 26 x 2 = 52, which must be fully opaque, with
        // column 51 fully clear.
        QCOMPARE(dense.pixelColor(52, 60).alpha(), 255);
        QCOMPARE(dense.pixelColor(51, 60).alpha(), 0);
    }
}

// A picture that cannot be loaded gives an empty size and draws nothing at all, neither a black
// box nor a frame, even when it acts as a command.
void TestControls::pictureMissingDrawsNothing() {
    Host host;
    host.setStyleSheet(QStringLiteral("background: transparent"));
    PictureBox box(QStringLiteral(":/art/not-there.svg"), &host);
    box.setCommand(true);
    box.resize(48, 48);
    QVERIFY(box.pictureSize().isEmpty());
    box.setPicture(QStringLiteral(":/art/not-there.png"));
    QVERIFY(box.pictureSize().isEmpty());
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    box.render(&image, {}, {}, QWidget::RenderFlags());
    QVERIFY(!HasColor(image, Qt::black) && image.pixelColor(24, 24).alpha() == 0);
}

// Checks which of two files is used at which pixel density. Qt's @2x suffix names the denser one,
// and the blue column tells them apart.
void TestControls::pictureTakesDensePixels() {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("square.png"));
    QImage normal(48, 32, QImage::Format_ARGB32);
    normal.fill(Qt::red);
    QVERIFY(normal.save(png));
    // A blue column one device pixel wide that only the 2x file has.
    QImage dense(96, 64, QImage::Format_ARGB32);
    dense.fill(Qt::red);
    for (int y = 0; y < dense.height(); ++y)
        dense.setPixelColor(1, y, Qt::blue);
    QVERIFY(dense.save(dir.filePath(QStringLiteral("square@2x.png"))));

    PictureBox box(png);
    QCOMPARE(box.pictureSize(), QSize(48, 32));
    box.resize(48, 32);
    QVERIFY(!HasColor(box.grab().toImage(), Qt::blue));
    QImage twice(96, 64, QImage::Format_ARGB32);
    twice.setDevicePixelRatio(2);
    twice.fill(Qt::transparent);
    box.render(&twice, {}, {}, QWidget::RenderFlags());
    // Red, blue, red in neighbouring device pixels shows that the dense file is drawn pixel for
    // pixel; any scaling would smear or lose the single blue column.
    QCOMPARE(twice.pixelColor(0, 30), QColor(Qt::red));
    QCOMPARE(twice.pixelColor(1, 30), QColor(Qt::blue));
    QCOMPARE(twice.pixelColor(2, 30), QColor(Qt::red));
    // Going back to the normal density must bring back the normal file, whatever was kept from the
    // dense drawing.
    QVERIFY(!HasColor(box.grab().toImage(), Qt::blue));

    // The 2x file alone stands in at 1x, at half its size.
    QVERIFY(QFile::remove(png));
    // The same path again, so the control has to look at the disk anew and not rely on what it
    // loaded before.
    box.setPicture(png);
    QCOMPARE(box.pictureSize(), QSize(48, 32));
    const QImage halved = box.grab().toImage();
    QCOMPARE(halved.size(), QSize(48, 32));
    QCOMPARE(halved.pixelColor(24, 16), QColor(Qt::red));
    QCOMPARE(halved.pixelColor(47, 31), QColor(Qt::red));
}

void TestControls::pictureClicks_data() {
    QTest::addColumn<bool>("command");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("releaseInside");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("parentPresses");
    QTest::newRow("command, left click") << true << int(Qt::LeftButton) << true << 1 << 0;
    // Letting go outside cancels the click, but the press has already been taken by the picture,
    // so the window sees none.
    QTest::newRow("command, released outside") << true << int(Qt::LeftButton) << false << 0 << 0;
    QTest::newRow("command, right click") << true << int(Qt::RightButton) << true << 0 << 1;
    // A picture that is no command takes no presses and leaves them to the window.
    QTest::newRow("picture, left click") << false << int(Qt::LeftButton) << true << 0 << 1;
    QTest::newRow("picture, right click") << false << int(Qt::RightButton) << true << 0 << 1;
}

void TestControls::pictureClicks() {
    QFETCH(bool, command);
    QFETCH(int, button);
    QFETCH(bool, releaseInside);
    QFETCH(int, clicks);
    QFETCH(int, parentPresses);
    QTemporaryDir dir;
    Host host;
    auto* picture = new PictureBox(WriteSquareSvg(dir), &host);
    picture->setGeometry(100, 100, 48, 48);
    picture->setCommand(command);
    QSignalSpy clicked(picture, &PictureBox::clicked);
    ShowActive(host);

    const auto mouseButton = Qt::MouseButton(button);
    QTest::mousePress(picture, mouseButton, {}, QPoint(24, 24));
    // The picture is 48 wide, so x = 60 lies outside it; the release is still delivered to the
    // picture, as it is for a held button.
    QTest::mouseRelease(picture, mouseButton, {}, releaseInside ? QPoint(24, 24) : QPoint(60, 24));
    SendContextMenu(picture, QPoint(24, 24));
    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(host.presses, parentPresses);
    // The request for a menu reaches the window in every row, command or not.
    QCOMPARE(host.contextMenus, 1);
    QCOMPARE(picture->cursor().shape(), command ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// A look holds text, font, colour and alignment together. Hovering swaps the whole look, and
// leaving must bring back the first one exactly.
void TestControls::linkHoverLook() {
    LinkLabel link;
    QFont normalFont(QStringLiteral("Arial"));
    normalFont.setPixelSize(16);
    QFont hoverFont = normalFont;
    hoverFont.setUnderline(true);
    const QString address = QStringLiteral("auteur@exemple.fr");
    link.setNormalLook({address, normalFont, Qt::white, Qt::AlignLeft | Qt::AlignVCenter});
    link.setHoverLook({address, hoverFont, Amber, Qt::AlignLeft | Qt::AlignVCenter});
    link.resize(200, 18);
    QCOMPARE(link.cursor().shape(), Qt::PointingHandCursor);

    QImage normal = link.grab().toImage();
    QVERIFY(HasColor(normal, Qt::white));
    QVERIFY(!HasColor(normal, Amber));

    // Enter and leave are sent by hand, so the test does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), link.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&link, &enter);
    QVERIFY(link.isHovered());
    QVERIFY(link.currentLook().font.underline());
    const QImage hovered = link.grab().toImage();
    QVERIFY(HasColor(hovered, Amber));
    QVERIFY(!HasColor(hovered, Qt::white));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link, &leave);
    QVERIFY(!link.isHovered());
    // Compares every pixel, so a remaining underline would be noticed as well as a wrong colour.
    QCOMPARE(link.grab().toImage(), normal);
}

void TestControls::linkClickOpensTrimmedUrl() {
    LinkLabel link;
    link.resize(200, 18);
    QStringList order;
    // Notes how many links had been opened when the signal came. The 0 expected below shows that
    // clicked is emitted before the link is opened, so a receiver can still act first.
    connect(&link, &LinkLabel::clicked, this,
            [&] { order << QStringLiteral("clicked") << QString::number(openedUrls.size()); });
    link.setUrl(QStringLiteral("  solvaren-test:auteur@exemple.fr  "));
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(order, (QStringList{QStringLiteral("clicked"), QStringLiteral("0")}));
    // The blanks around the address are gone; they are trimmed for opening, not left to the caller
    // of setUrl().
    QCOMPARE(openedUrls, QList<QUrl>{QUrl(QStringLiteral("solvaren-test:auteur@exemple.fr"))});

    QTest::mouseClick(&link, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(openedUrls.size(), 1);

    // Nothing is registered for this one: the click goes by without a word.
    link.setUrl(QStringLiteral("solvaren-nothing:here"));
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 5));
    // Two entries for each of the two left clicks. The right click between them added none, so it
    // did not emit clicked either.
    QCOMPARE(order.size(), 4);
    QCOMPARE(openedUrls.size(), 1);
}

// The link keeps just the left button for itself, so a window's own menu also works over it.
void TestControls::linkRightClickReachesWindow() {
    Host host;
    auto* link = new LinkLabel(&host);
    link->setGeometry(10, 10, 200, 18);
    ShowActive(host);
    QTest::mousePress(link, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseRelease(link, Qt::RightButton, {}, QPoint(5, 5));
    SendContextMenu(link, QPoint(5, 5));
    QCOMPARE(host.presses, 1);
    QCOMPARE(host.contextMenus, 1);
}

// Lays all the controls out in one window and saves it as an image for a person to look at. The
// checks say only that the window became active and the files could be written.
void TestControls::renderGallery() {
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette colors = window.palette();
    colors.setColor(QPalette::Window, QColor(77, 77, 57));
    window.setPalette(colors);
    window.resize(420, 300);

    auto* band = new HeaderBand(&window);
    band->setGeometry(0, 0, 420, 60);
    band->setColors(Amber, Maroon);
    auto* logo = new PictureBox(QStringLiteral(":/art/logo-306x45.png"), band);
    logo->setGeometry(57, 8, 306, 45);
    auto* gradient = new HeaderBand(&window);
    gradient->setGeometry(0, 60, 420, 12);
    gradient->setColors(Amber, Maroon);
    gradient->setEffect(HeaderBand::Effect::VerticalIn);

    auto* name = new FlatEdit(&window);
    name->setGeometry(10, 80, 105, 19);
    name->setUpperCase(true);
    name->setText(QStringLiteral("METABOLISME"));
    auto* focusedName = new FlatEdit(&window);
    focusedName->setGeometry(125, 80, 105, 19);
    focusedName->setText(QStringLiteral("Dodezuve"));
    auto* result = new FlatEdit(&window);
    result->setGeometry(240, 80, 105, 19);
    result->setText(QStringLiteral("1534,5"));
    result->setDisplayOnly(true);

    auto* birth = new FlatMaskEdit(&window);
    birth->setEditMask(DateMask);
    birth->setGeometry(10, 105, 105, 19);
    birth->setFieldText(QStringLiteral("22/03/1978"));
    auto* empty = new FlatMaskEdit(&window);
    empty->setEditMask(DateMask);
    empty->setGeometry(125, 105, 105, 19);
    empty->setFieldText(QString());

    auto* height = new SpinEditInteger(&window);
    height->setRange(30, 250);
    height->setValue(170);
    height->setGeometry(10, 130, 105, 20);
    auto* weight = new SpinEditInteger(&window);
    weight->setRange(1, 200);
    weight->setValue(65);
    weight->setGeometry(125, 130, 105, 20);

    auto* sex = new FlatComboBox(&window);
    sex->addItems({QStringLiteral("Masculin"), QStringLiteral("Féminin")});
    sex->setGeometry(10, 156, 105, 19);
    auto* activity = new FlatComboBox(&window);
    activity->addItems({QStringLiteral("Réduite"), QStringLiteral("Modérée")});
    activity->setCurrentIndex(1);
    activity->setGeometry(125, 156, 105, 19);

    const char* commands[] = {"nouveau", "calculer", "imprimer", "formules", "apropos", "quitter"};
    int left = 10;
    for (const char* command : commands) {
        auto* picture =
            new PictureBox(QStringLiteral(":/art/cmd-%1.png").arg(QLatin1String(command)), &window);
        picture->setGeometry(left, 185, 48, 48);
        picture->setCommand(true);
        // 48 pixels of picture and a gap of 8; the sixth starts at 290 and ends at 338, inside the
        // width of 420.
        left += 56;
    }

    QFont linkFont(QStringLiteral("Arial"));
    linkFont.setPixelSize(19);
    QFont hoverFont = linkFont;
    hoverFont.setUnderline(true);
    const QString address = QStringLiteral("auteur@exemple.fr");
    auto* link = new LinkLabel(&window);
    link->setGeometry(10, 245, 227, 22);
    link->setNormalLook({address, linkFont, QColor(255, 255, 232), Qt::AlignCenter});
    link->setHoverLook({address, hoverFont, QColor(255, 255, 128), Qt::AlignCenter});
    auto* hoveredLink = new LinkLabel(&window);
    hoveredLink->setGeometry(190, 270, 227, 22);
    // The first link is not hovered at this point, so its current look is the normal one.
    hoveredLink->setNormalLook(link->currentLook());
    hoveredLink->setHoverLook({address, hoverFont, QColor(255, 255, 128), Qt::AlignCenter});

    ShowActive(window);
    focusedName->setFocus();
    sex->setFocus();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), hoveredLink->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(hoveredLink, &enter);
    QTest::qWait(20);
    QVERIFY(window.grab().save(TestOutputPath(QStringLiteral("controls.png"))));
    // Enlarged, to see the borders and arrows pixel by pixel.
    const QImage image = window.grab().toImage();
    // Takes the strip from y = 75 to 180, which holds the rows of fields, and enlarges it four
    // times. scaled() does not smooth by default, so each pixel becomes a clean 4 x 4 block.
    QVERIFY(
        image.copy(0, 75, 240, 105).scaled(960, 420).save(TestOutputPath(QStringLiteral("controls-x4.png"))));
}

// Supplies main(), which builds the application object and runs the slots declared in the class;
// the member defined below is among them.
QTEST_MAIN(TestControls)
// A compose key or an input method must not write into a read-only field, while an editable one takes it.
void TestControls::displayOnlyTakesNoInputMethodText() {
    FlatEdit result;
    result.setText(QStringLiteral("1601,483"));
    result.setDisplayOnly(true);
    FlatMaskEdit date;
    date.setEditMask(QStringLiteral("!99/99/0000;1;_"));
    date.setFieldText(QStringLiteral("20/01/2018"));
    date.setDisplayOnly(true);
    // An ordinary field as the counter-test: if the event did not write here either, the two
    // refusals would prove nothing.
    FlatEdit name;
    for (QLineEdit* field : std::initializer_list<QLineEdit*>{&result, &date, &name}) {
        const QString before = field->text();
        QInputMethodEvent event(QString(), {});
        // Committed text arrives without any key press, so refusing keys is not enough to protect
        // a field. The 1 is a character that a digit position would accept.
        event.setCommitString(QStringLiteral("1ê"));
        QApplication::sendEvent(field, &event);
        const bool editable = field == &name;
        // This query tells the platform whether to offer an input method at all, so a display-only
        // field has to answer no as well as ignore the text.
        QCOMPARE(field->inputMethodQuery(Qt::ImEnabled).toBool(), editable);
        QCOMPARE(field->text() != before, editable);
    }
}

#include "tst_controls.moc"
