/*
 * Checks that a field which only displays its value turns away the left mouse button yet keeps its
 * right-button menu. The pointer is the witness: a refused press puts up an application-wide
 * override cursor, and the release takes it down again. One data-driven test runs the same press,
 * drag and double click on three kinds of field, while another field holds the focus. A second
 * test opens the context menu on two of them.
 */
#include "testing/ControlHost.h"
#include "testing/WindowSet.h"
#include "controls/FlatEdit.h"
#include "controls/FlatMaskEdit.h"
#include "controls/SpinEditInteger.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

using namespace solvaren;

namespace {

const QString dateMask = QStringLiteral("!99/99/0000;1;_");

// Null while no override cursor is set, so the tests use it both as a flag and to read the shape.
QCursor* overrideCursor() {
    return QGuiApplication::overrideCursor();
}

} // namespace

enum class Refuser { Edit, MaskEdit, SpinText };
Q_DECLARE_METATYPE(Refuser)

class TestRefusedDrag : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void displayOnlyRefusesPresses_data();
    void displayOnlyRefusesPresses();
    void displayOnlyKeepsEditMenu();
};

void TestRefusedDrag::initTestCase() {
    initializeTestApplication();
}

void TestRefusedDrag::cleanup() {
    // Override cursors stack, and a check that fails between press and release leaves one behind;
    // popping until none is left keeps it out of the next test.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void TestRefusedDrag::displayOnlyRefusesPresses_data() {
    QTest::addColumn<Refuser>("kind");
    QTest::newRow("result field") << Refuser::Edit;
    QTest::newRow("examination date") << Refuser::MaskEdit;
    QTest::newRow("spin field text") << Refuser::SpinText;
}

void TestRefusedDrag::displayOnlyRefusesPresses() {
    QFETCH(Refuser, kind);
    Host host;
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
        edit->setEditMask(dateMask);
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
        // The spin field is not set display-only here: its inner line edit must refuse presses by
        // default.
        text = spin->findChild<QLineEdit*>();
        target = text;
        break;
    }
    }
    // The spin field's editor lies in its parent's coordinates, so only the other two are placed
    // directly.
    if (kind != Refuser::SpinText)
        target->setGeometry(10, 40, 105, 19);
    showActive(host);
    focused->setFocus();
    QTRY_VERIFY(focused->hasFocus());
    // A known caret position, so that a press moving it shows up below.
    text->setCursorPosition(0);

    // Taken once the window is shown. In a field of 105 by 19 this is (85, 9); dragging from there
    // to x = 2 would select text in an ordinary line edit.
    const QPoint inside(text->width() - 20, text->height() / 2);
    QTest::mousePress(target, Qt::LeftButton, {}, inside);
    QVERIFY(overrideCursor());
    QCOMPARE(overrideCursor()->shape(), Qt::ForbiddenCursor);
    QTest::mouseMove(target, QPoint(2, inside.y()));
    QVERIFY(overrideCursor());
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(2, inside.y()));
    QVERIFY(!overrideCursor());
    // The cursor is down again by now, so the double click must raise it itself.
    QTest::mouseDClick(target, Qt::LeftButton, {}, inside);
    QVERIFY(overrideCursor());
    QTest::mouseRelease(target, Qt::LeftButton, {}, inside);
    QVERIFY(!overrideCursor());

    QVERIFY(focused->hasFocus());
    QVERIFY(!text->hasFocus());
    QVERIFY(!text->hasSelectedText());
    QCOMPARE(text->cursorPosition(), 0);
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->cursor().shape(), Qt::ArrowCursor);
}

void TestRefusedDrag::displayOnlyKeepsEditMenu() {
    Host host;
    auto* edit = new FlatEdit(&host);
    edit->setText(QStringLiteral("1534.5"));
    edit->setDisplayOnly(true);
    auto* spin = new SpinEditInteger(&host);
    spin->move(0, 40);
    showActive(host);

    for (QWidget* field :
         {static_cast<QWidget*>(edit), static_cast<QWidget*>(spin->findChild<QLineEdit*>())}) {
        // Only the left button is refused: a right press must leave the pointer alone.
        QTest::mousePress(field, Qt::RightButton, {}, QPoint(5, 5));
        QVERIFY(!overrideCursor());
        QTest::mouseRelease(field, Qt::RightButton, {}, QPoint(5, 5));
        sendContextMenu(field, QPoint(5, 5));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << action->text();
        // Qt's own French edit menu.
        QVERIFY2(texts.filter(QRegularExpression(QStringLiteral("^Cop&ier"))).size() == 1,
                 qPrintable(texts.join(QLatin1Char('|'))));
        // Closed before the next round, which again looks for the active popup.
        menu->close();
    }
    QCOMPARE(host.contextMenus, 0);
}

QTEST_MAIN(TestRefusedDrag)
#include "tst_refuseddrag.moc"
