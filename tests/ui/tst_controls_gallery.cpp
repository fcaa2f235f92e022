/*
 * Builds one window filled with the custom controls in contrasting states, shows it, and saves it
 * as a picture for a person to look at. No pixel is compared: the test's own checks are that both
 * images can be written. Setup runs first, then the controls are placed at fixed coordinates,
 * focus and hover are applied once the window is showing, and the grabs come last. Moving a
 * control can therefore push it out of the window or out of the enlarged crop.
 */
#include "testing/ControlHost.h"
#include "testing/WindowSet.h"
#include "controls/FlatComboBox.h"
#include "controls/FlatEdit.h"
#include "controls/FlatMaskEdit.h"
#include "controls/HeaderBand.h"
#include "controls/LinkLabel.h"
#include "controls/PictureBox.h"
#include "controls/SpinEditInteger.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

using namespace solvaren;

namespace {

const QString dateMask = QStringLiteral("!99/99/0000;1;_");
const QColor amber(255, 209, 87);
const QColor maroon(128, 0, 0);

} // namespace

class TestControlsGallery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void renderGallery();
};

void TestControlsGallery::initTestCase() {
    initializeTestApplication();
}

void TestControlsGallery::renderGallery() {
    // The window lives on the stack and is the parent of the controls created with new, so they
    // are destroyed with it when the function returns.
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette colors = window.palette();
    colors.setColor(QPalette::Window, QColor(77, 77, 57));
    window.setPalette(colors);
    window.resize(420, 300);

    auto* band = new HeaderBand(&window);
    band->setGeometry(0, 0, 420, 60);
    band->setColors(amber, maroon);
    auto* logo = new PictureBox(QStringLiteral(":/art/logo-306x45.png"), band);
    // Coordinates are relative to the band, the logo's parent: 57 + 306 + 57 = 420 centres it
    // across the full width.
    logo->setGeometry(57, 8, 306, 45);
    auto* gradient = new HeaderBand(&window);
    gradient->setGeometry(0, 60, 420, 12);
    gradient->setColors(amber, maroon);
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
    birth->setEditMask(dateMask);
    birth->setGeometry(10, 105, 105, 19);
    birth->setFieldText(QStringLiteral("22/03/1978"));
    auto* empty = new FlatMaskEdit(&window);
    empty->setEditMask(dateMask);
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
    // Index 1 exists only once both items have been added, so this must follow addItems.
    activity->setCurrentIndex(1);
    activity->setGeometry(125, 156, 105, 19);

    const char* commands[] = {"nouveau", "calculer", "imprimer", "formules", "apropos", "quitter"};
    int left = 10;
    for (const char* command : commands) {
        auto* picture =
            new PictureBox(QStringLiteral(":/art/cmd-%1.png").arg(QLatin1String(command)), &window);
        picture->setGeometry(left, 185, 48, 48);
        picture->setCommand(true);
        // A step of 56 leaves 8 pixels between the 48-pixel pictures; the sixth starts at 290 and
        // ends at 338, within the 420-pixel window.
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
    // Copies the look that the first link has at this moment, so that link must be configured
    // beforehand.
    hoveredLink->setNormalLook(link->currentLook());
    hoveredLink->setHoverLook({address, hoverFont, QColor(255, 255, 128), Qt::AlignCenter});

    showActive(window);
    focusedName->setFocus();
    // A window has one focus widget at a time, so this later call decides where focus ends up.
    sex->setFocus();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), hoveredLink->mapToGlobal(QPointF(5, 5)));
    // Delivered synchronously, without moving the real pointer, so a stack event is enough; only
    // this link receives it.
    QApplication::sendEvent(hoveredLink, &enter);
    // Runs the event loop briefly so that pending repaints are handled before the grab.
    QTest::qWait(20);
    QVERIFY(window.grab().save(testOutputPath(QStringLiteral("controls.png"))));
    // Enlarged, to see the borders and arrows pixel by pixel.
    const QImage image = window.grab().toImage();
    // The crop spans y 75 to 180, taking in the rows from the edits to the combo boxes, but stops
    // at x 240, where the third edit begins. Both sides grow fourfold (240x105 to 960x420), and
    // the default fast scaling does no smoothing, so pixels stay sharp.
    QVERIFY(
        image.copy(0, 75, 240, 105).scaled(960, 420).save(testOutputPath(QStringLiteral("controls-x4.png"))));
}

QTEST_MAIN(TestControlsGallery)
#include "tst_controls_gallery.moc"
