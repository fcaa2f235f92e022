// The main window as a desktop scaled to 100 %, 125 %, ... 300 % shows it: each density is rendered by this
// program run again with QT_SCALE_FACTOR, from the window's own buffer (what reaches the screen), once as it
// is and once with its flat fields hidden, to see what lies beneath them.
#include "testing/ModalAnswerer.h"
#include "testing/WindowSet.h"
#include "ui/programme.h"

#include <QApplication>
#include <QBackingStore>
#include <QProcess>
#include <QTest>

#include <chrono>
#include <cmath>

using namespace std::chrono;

namespace {

const QColor border(160, 149, 131);
const QColor white(255, 255, 255);
const QColor paleYellow(255, 248, 179);
const QColor windowColor(77, 77, 57);

enum class Kind { Edit, List, Spin };

// The main window's flat fields, each at left 248, 105 wide, at its own top and height.
struct Field {
    const char* name;
    int top;
    int height;
    Kind kind;
};

constexpr int fieldLeft = 248;
constexpr int fieldWidth = 105;
constexpr Field fields[] = {
    {"EditNOM", 123, 19, Kind::Edit},       {"EditPRENOM", 147, 19, Kind::Edit},
    {"EditNAISSANCE", 171, 19, Kind::Edit}, {"EditEXAMEN", 195, 19, Kind::Edit},
    {"COMBOSEX", 219, 19, Kind::List},      {"EDITTAILLE", 243, 20, Kind::Spin},
    {"EDITPOIDS", 268, 20, Kind::Spin},     {"COMBONAP", 294, 19, Kind::List},
    {"EDITBLACK", 331, 19, Kind::Edit},     {"EDITHARRIS", 355, 19, Kind::Edit},
    {"EDITROZA", 379, 19, Kind::Edit},      {"EDITBESOIN1", 415, 19, Kind::Edit},
    {"EDITBESOIN2", 439, 19, Kind::Edit},   {"EDITBESOIN3", 463, 19, Kind::Edit},
};

QImage windowBuffer() {
    programform->repaint();
    const auto* buffer = dynamic_cast<const QImage*>(programform->backingStore()->paintDevice());
    if (!buffer)
        return {};
    QImage copy = buffer->convertToFormat(QImage::Format_RGB32);
    copy.setDevicePixelRatio(1);
    return copy;
}

// The child's part: the window at the density QT_SCALE_FACTOR gives, then without its fields.
int renderWindow(int argc, char** argv) {
    QApplication application(argc, argv);
    ModalAnswerer answers;
    WindowSet windows(year_month_day{year{2009}, month{6}, day{15}});
    if (!QTest::qWaitForWindowExposed(programform))
        return 3;
    const QImage shown = windowBuffer();
    for (const Field& field : fields)
        programform->findChild<QWidget*>(QLatin1String(field.name))->hide();
    const QImage beneath = windowBuffer();
    if (!answers.unexpected().isEmpty() || shown.isNull())
        return 2;
    return shown.save(QString::fromLocal8Bit(argv[2])) && beneath.save(QString::fromLocal8Bit(argv[3])) ? 0
                                                                                                        : 1;
}

// The layout pixels [from, to) cover device pixel `index` whole.
bool within(int index, double ratio, double from, double to) {
    return index / ratio >= from - 1e-9 && (index + 1) / ratio <= to + 1e-9;
}

bool between(const QColor& c, const QColor& a, const QColor& b) {
    const auto channel = [](int v, int x, int y) {
        return v >= std::min(x, y) - 1 && v <= std::max(x, y) + 1;
    };
    return channel(c.red(), a.red(), b.red()) && channel(c.green(), a.green(), b.green()) &&
           channel(c.blue(), a.blue(), b.blue());
}

QString describe(const QColor& c) {
    return QStringLiteral("(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Crosses one edge of a field at `along` (layout units), from two layout pixels outside to two inside, and
// returns what is wrong, empty when all is well. Measured inwards from the edge, a device pixel that lies
// wholly outside the field shows what the window shows there without it, one wholly within the 1-pixel
// border the border colour, one wholly within the pixel inside the border the inner colour; a pixel that
// the border's outer or inner edge runs through is a blend of its two sides.
QString crossEdge(const QImage& shown, const QImage& beneath, double ratio, bool vertical, double along,
                  double edge, int inward, const QColor& inner) {
    const int first = static_cast<int>(std::floor((edge - 2) * ratio));
    const int last = static_cast<int>(std::ceil((edge + 2) * ratio));
    const int fixed = static_cast<int>(std::floor(along * ratio));
    constexpr double slack = 1e-9;
    for (int i = first; i < last; ++i) {
        // The pixel's extent as distances inwards from the edge.
        const double a = inward * (i / ratio - edge);
        const double b = inward * ((i + 1) / ratio - edge);
        const double near = std::min(a, b);
        const double far = std::max(a, b);
        if (near >= 2 - slack || far <= -2 + slack)
            continue;
        const QPoint at = vertical ? QPoint(fixed, i) : QPoint(i, fixed);
        const QColor seen = shown.pixelColor(at);
        const QColor under = beneath.pixelColor(at);
        QString wrong;
        if (far <= slack) {
            if (seen != under)
                wrong = QStringLiteral("%1 outside the field, where the window shows %2")
                            .arg(describe(seen), describe(under));
        } else if (near >= -slack && far <= 1 + slack) {
            if (seen != border)
                wrong = QStringLiteral("%1 within the border").arg(describe(seen));
        } else if (near >= 1 - slack) {
            if (seen != inner)
                wrong = QStringLiteral("%1 inside the border, not %2").arg(describe(seen), describe(inner));
        } else if (near < 0) {
            if (!between(seen, border, under))
                wrong = QStringLiteral("%1 on the border's outer edge, no blend of %2 and %3")
                            .arg(describe(seen), describe(border), describe(under));
        } else if (!between(seen, border, inner)) {
            wrong = QStringLiteral("%1 on the border's inner edge, no blend of %2 and %3")
                        .arg(describe(seen), describe(border), describe(inner));
        }
        if (!wrong.isEmpty())
            return QStringLiteral("device pixel (%1, %2): %3").arg(at.x()).arg(at.y()).arg(wrong);
    }
    return {};
}

} // namespace

class TestScreenDensities : public QObject {
    Q_OBJECT

private slots:
    void wholeAtEveryDensity_data();
    void wholeAtEveryDensity();
};

void TestScreenDensities::wholeAtEveryDensity_data() {
    QTest::addColumn<double>("ratio");
    for (const double ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0})
        QTest::newRow(qPrintable(QString::number(ratio))) << ratio;
}

void TestScreenDensities::wholeAtEveryDensity() {
    QFETCH(double, ratio);
    const QString shownPath = testOutputPath(QStringLiteral("programme-at-%1.png").arg(ratio));
    const QString beneathPath =
        testOutputPath(QStringLiteral("programme-at-%1-without-fields.png").arg(ratio));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(ratio));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--render"), shownPath, beneathPath});
    QVERIFY2(child.waitForFinished(20000), "the window was not rendered within 20 s");
    QCOMPARE(child.exitCode(), 0);
    const QImage shown(shownPath);
    const QImage beneath(beneathPath);
    QCOMPARE(shown.size(), QSize(std::lround(769 * ratio), std::lround(566 * ratio)));

    for (const Field& field : fields) {
        const double left = fieldLeft;
        const double right = fieldLeft + fieldWidth;
        const double top = field.top;
        const double bottom = field.top + field.height;
        const QColor face = field.kind == Kind::Edit ? white : paleYellow;
        // A list's arrow stands on white inside its right border.
        const QColor rightInner = field.kind == Kind::List ? white : face;
        struct Crossing {
            const char* side;
            bool vertical;
            double along;
            double edge;
            int inward;
            QColor inner;
        };
        // Near a corner, within the 2-pixel margin, and in the middle of each side; the middle is checked
        // for the border only, since the text may come close there.
        const Crossing crossings[] = {
            {"top", true, left + 2.5, top, 1, face},
            {"bottom", true, left + 2.5, bottom, -1, face},
            {"left", false, top + 2.5, left, 1, face},
            {"right", false, top + 2.5, right, -1, rightInner},
        };
        for (const Crossing& c : crossings) {
            const QString wrong =
                crossEdge(shown, beneath, ratio, c.vertical, c.along, c.edge, c.inward, c.inner);
            QVERIFY2(wrong.isEmpty(),
                     qPrintable(QStringLiteral("%1, %2 side: %3").arg(field.name, c.side, wrong)));
        }
        // A spin field's bottom and top borders run on under and over its buttons.
        if (field.kind == Kind::Spin) {
            for (const Crossing& c :
                 {Crossing{"top, over the buttons", true, right - 3.5, top, 1, face},
                  Crossing{"bottom, under the buttons", true, right - 3.5, bottom, -1, face}}) {
                const QString wrong =
                    crossEdge(shown, beneath, ratio, c.vertical, c.along, c.edge, c.inward, c.inner);
                QVERIFY2(wrong.isEmpty(),
                         qPrintable(QStringLiteral("%1, %2: %3").arg(field.name, c.side, wrong)));
            }
        }
        for (const Crossing& c : crossings) {
            const double middle = c.vertical ? (left + right) / 2 : (top + bottom) / 2;
            const double from = c.inward > 0 ? c.edge : c.edge - 1;
            for (const double at : {from + 0.01, from + 0.99}) {
                const int i = static_cast<int>(std::floor(at * ratio));
                if (!within(i, ratio, from, from + 1))
                    continue;
                const QPoint p = c.vertical ? QPoint(std::floor(middle * ratio), i)
                                            : QPoint(i, std::floor(middle * ratio));
                QVERIFY2(shown.pixelColor(p) == border,
                         qPrintable(QStringLiteral("%1, middle of the %2 side: %3 at (%4, %5)")
                                        .arg(field.name, c.side, describe(shown.pixelColor(p)))
                                        .arg(p.x())
                                        .arg(p.y())));
            }
        }
        // The line before a list's arrow; the spin field's lines between its text and its buttons and
        // between the two buttons: the height and the weight field alike.
        // A line with the face on both sides, or on one side and the list arrow's white ground on the other.
        const auto line = [&](bool vertical, double along, double from, const char* what,
                              const QColor& beyond) {
            const int f = static_cast<int>(std::floor(along * ratio));
            for (int i = static_cast<int>(std::floor(from * ratio)); i < std::ceil((from + 1) * ratio); ++i) {
                // How much of the device pixel the line covers.
                const double covered =
                    (std::min((i + 1) / ratio, from + 1) - std::max(i / ratio, from)) * ratio;
                const QColor seen = shown.pixelColor(vertical ? QPoint(f, i) : QPoint(i, f));
                const bool right = covered >= 1 - 1e-9
                                       ? seen == border
                                       : (between(seen, border, face) || between(seen, border, beyond)) &&
                                             (covered < 0.5 || (seen != face && seen != beyond));
                QVERIFY2(right, qPrintable(QStringLiteral("%1, %2: %3 where the line covers %4 of a pixel")
                                               .arg(field.name, what, describe(seen))
                                               .arg(covered)));
            }
        };
        if (field.kind == Kind::List)
            line(false, top + field.height / 2.0, right - 17, "line before the arrow", white);
        if (field.kind == Kind::Spin) {
            line(false, top + 2.5, right - 16, "line between text and buttons", face);
            line(false, bottom - 2.5, right - 16, "line between text and buttons, low", face);
            line(true, right - 13.5, top + 10, "line between the buttons", face);
        }
    }

    // Beside each chart the window's colour: left of the first, right of the second, down to the footer,
    // also on the device pixels the charts' edges half cover.
    for (const double edge : {368.0, 761.0}) {
        const int from = static_cast<int>(std::floor((edge - 1) * ratio));
        const int to = static_cast<int>(std::ceil((edge + 1) * ratio));
        for (int x = from; x < to; ++x) {
            for (int y = static_cast<int>(std::ceil(184 * ratio)); y < std::floor(500 * ratio); ++y) {
                QVERIFY2(shown.pixelColor(x, y) == windowColor,
                         qPrintable(QStringLiteral("beside the chart at layout x %1: %2 at (%3, %4)")
                                        .arg(edge)
                                        .arg(describe(shown.pixelColor(x, y)))
                                        .arg(x)
                                        .arg(y)));
            }
        }
    }
}

int main(int argc, char** argv) {
    if (argc == 4 && qstrcmp(argv[1], "--render") == 0)
        return renderWindow(argc, argv);
    QApplication application(argc, argv);
    TestScreenDensities test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screen_densities.moc"
