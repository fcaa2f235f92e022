// A person's session with the installed program on a virtual X screen: every command is a click on its
// picture or a key, every check a pixel of the screen or a word of the printed page.

#include "core/conversions.h"
#include "core/metabolism.h"
#include "core/patient.h"
#include "report/Impression.h"
#include "testing/PageText.h"
#include "testing/PrivateScheduler.h"
#include "testing/XvfbServer.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <sys/prctl.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>

using namespace pagetext;
using namespace printserver;

namespace {

constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 1024;
const QSize MainSize(769, 566);
const QSize FormulasSize(722, 494);
const QSize AboutSize(401, 236);

const QColor Khaki(140, 132, 104);
const QColor BarColours[] = {{168, 0, 0}, {255, 128, 0}, {255, 128, 128}};

// Widget boxes of the main window, in its own pixels.
const QRect Chart1Box(368, 184, 201, 329);
const QRect Chart2Box(560, 184, 201, 329);
const int ResultTops[] = {331, 355, 379, 415, 439, 463};
constexpr int FieldLeft = 248;

// The centre of a command picture (48 x 48, top 120).
QPoint Command(int left) {
    return {left + 24, 144};
}
const QPoint Nouveau = Command(403);
const QPoint Calculer = Command(459);
const QPoint Imprimer = Command(515);
const QPoint Formules = Command(571);
const QPoint APropos = Command(627);
const QPoint Quitter = Command(683);

// The patient the session enters.
const QString TypedName = QStringLiteral("martin");
const QString Name = QStringLiteral("MARTIN");
const QString FirstName = QStringLiteral("Lucienne");
const QString BirthDate = QStringLiteral("01/02/1960");
constexpr int HeightSteps = 8;  // from the 150 cm a new sheet starts with
constexpr int WeightSteps = 12; // from 50 kg
const QString Level = QStringLiteral("Intense");
constexpr int LevelDownKeys = 2; // from "Modérée"

QString OutputPath(const QString& name) {
    return QStringLiteral(SOLVAREN_E2E_OUTPUT_DIR "/") + name;
}

// A field's interior, inside its border and margin.
QRect FieldInterior(int top) {
    return {FieldLeft + 3, top + 3, 99, 13};
}

int CountNear(const QImage& image, const QRect& box, const QColor& colour, int tolerance) {
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (IsNear(image.pixelColor(x, y), colour, tolerance))
                ++count;
        }
    }
    return count;
}

int CountDark(const QImage& image, const QRect& box) {
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() < 384)
                ++count;
        }
    }
    return count;
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(50);
    }
    return true;
}

// What xwininfo tells of a window.
struct WindowState {
    QRect geometry;
    bool viewable = false;
};

std::optional<WindowState> StateOf(const QString& window) {
    const std::optional<QString> info =
        Run(FindTool(QStringLiteral("xwininfo")), {QStringLiteral("-id"), window}, 10000);
    if (!info)
        return std::nullopt;
    const auto number = [&info](const char* label) {
        const QRegularExpression pattern(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
        return pattern.match(*info).captured(1).toInt();
    };
    WindowState state;
    state.geometry = QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                           number("Height"));
    state.viewable = info->contains(QStringLiteral("Map State: IsViewable"));
    return state;
}

} // namespace

class TestUserSession : public QObject {
    Q_OBJECT
public:
    explicit TestUserSession(PrivateScheduler& scheduler) : scheduler_(scheduler) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void startsOnTheSamplePatient();
    void nouveauClearsTheSheet();
    void entersAPatient();
    void printsThePatient();
    void opensAndClosesTheFormulas();
    void opensAndClosesTheAbout();
    void quitsOnlyWhenTheBoxSaysOui();

private:
    std::optional<QString> xdotool(const QStringList& arguments);
    // An input command; one that fails fails the step.
    void act(const QStringList& arguments);
    void moveTo(QPoint inWindow);
    void click(QPoint inWindow, int button = 1, int repeat = 1);
    void key(const QString& keys);
    void type(const QString& text);
    QStringList visibleWindows(const QString& name = QString());
    // The one visible window of the program other than the main window, of the given size.
    QString waitForWindow(std::optional<QSize> size, const QString& name = QString());
    // Answers a confirmation box with keys once it is drawn over the main window, which showed under
    // before it opened; the box's picture is saved when named. False when the box is never drawn.
    bool answer(const QString& box, const QImage& under, const QString& keys,
                const QString& picture = QString());
    bool waitUntilGone(const QString& window);
    QImage shot() const;
    void save(const QImage& image, const QString& name) const;
    // Pure bar colours in a chart, the fewest over the three.
    static int FewestBarPixels(const QImage& image, const QRect& chart);
    bool resultsBlank(const QImage& image) const;
    bool resultsShown(const QImage& image) const;

    PrivateScheduler& scheduler_;
    QTemporaryDir prefix_;
    QProcess app_;
    QString mainWindow_;
    QPoint origin_;
    std::optional<QPoint> pointer_;
    QImage patient_;
    QStringList inputFailures_;
    bool broken_ = false;
};

void TestUserSession::initTestCase() {
    QStringList missing = PrivateScheduler::MissingTools();
    for (const char* tool : {"xdotool", "xwininfo"}) {
        if (FindTool(QString::fromLatin1(tool)).isEmpty())
            missing.append(QString::fromLatin1(tool));
    }
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("tools missing: ") + missing.join(QStringLiteral(", "))));
    QVERIFY(prefix_.isValid());
    QDir().mkpath(OutputPath(QString()));

    // The program as it is installed, not as it lies in the build tree.
    QStringList install{QStringLiteral("--install"), QStringLiteral(SOLVAREN_BUILD_DIR),
                        QStringLiteral("--prefix"), prefix_.path()};
    if (!QStringLiteral(SOLVAREN_BUILD_CONFIG).isEmpty())
        install << QStringLiteral("--config") << QStringLiteral(SOLVAREN_BUILD_CONFIG);
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral(SOLVAREN_CMAKE_COMMAND), install);
    QVERIFY(cmake.waitForFinished(60000));
    QVERIFY2(cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0,
             cmake.readAll().constData());
    const QString program = prefix_.filePath(QStringLiteral("bin/solvaren"));
    QVERIFY(QFileInfo(program).isExecutable());

    const QString error = scheduler_.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(scheduler_.addQueue(), qPrintable(scheduler_.log().right(3000)));

    // The scheduler's address, queue and home are already in this process's environment.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("fr_FR.UTF-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("fr_FR.UTF-8"));
    app_.setProcessEnvironment(environment);
    app_.setProcessChannelMode(QProcess::ForwardedChannels);
    app_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    app_.start(program, {});
    QVERIFY2(app_.waitForStarted(10000), qPrintable(app_.errorString()));

    QVERIFY2(WaitUntil([this] { return !visibleWindows().isEmpty(); }, 15000), "no window appeared");
    const QStringList windows = visibleWindows();
    QCOMPARE(windows.size(), 1);
    mainWindow_ = windows.first();
    const std::optional<WindowState> state = StateOf(mainWindow_);
    QVERIFY(state);
    origin_ = state->geometry.topLeft();
    QCOMPARE(state->geometry.size(), MainSize);
    QCOMPARE(origin_, QPoint((ScreenWidth - MainSize.width()) / 2, (ScreenHeight - MainSize.height()) / 2));
}

void TestUserSession::init() {
    if (broken_)
        QSKIP("an earlier step of the session failed");
}

void TestUserSession::cleanup() {
    if (!inputFailures_.isEmpty()) {
        const QString failures = inputFailures_.join(QStringLiteral("; "));
        inputFailures_.clear();
        QFAIL(qPrintable(QStringLiteral("xdotool failed: ") + failures));
    }
    if (QTest::currentTestFailed()) {
        broken_ = true;
        save(shot(),
             QStringLiteral("e2e-failure-%1.png").arg(QString::fromLatin1(QTest::currentTestFunction())));
    }
}

void TestUserSession::cleanupTestCase() {
    if (app_.state() != QProcess::NotRunning) {
        app_.terminate();
        if (!app_.waitForFinished(5000)) {
            app_.kill();
            app_.waitForFinished(5000);
        }
    }
    scheduler_.stop();
}

std::optional<QString> TestUserSession::xdotool(const QStringList& arguments) {
    return Run(FindTool(QStringLiteral("xdotool")), arguments, 10000);
}

void TestUserSession::act(const QStringList& arguments) {
    if (!xdotool(arguments))
        inputFailures_.append(arguments.join(QLatin1Char(' ')));
}

void TestUserSession::moveTo(QPoint inWindow) {
    const QPoint target = origin_ + inWindow;
    // Waiting for a move to where the pointer already is would never end.
    if (pointer_ == target)
        return;
    act({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(target.x()),
         QString::number(target.y())});
    pointer_ = target;
}

void TestUserSession::click(QPoint inWindow, int button, int repeat) {
    moveTo(inWindow);
    act({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(repeat),
         QStringLiteral("--delay"), QStringLiteral("60"), QString::number(button)});
}

void TestUserSession::key(const QString& keys) {
    act({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"), keys});
}

void TestUserSession::type(const QString& text) {
    act({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

QStringList TestUserSession::visibleWindows(const QString& name) {
    QStringList arguments{QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--pid"), QString::number(app_.processId())};
    if (!name.isEmpty())
        arguments << QStringLiteral("--name") << name;
    // xdotool fails when it finds nothing.
    return xdotool(arguments).value_or(QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString TestUserSession::waitForWindow(std::optional<QSize> size, const QString& name) {
    QString found;
    WaitUntil(
        [&] {
            for (const QString& window : visibleWindows(name)) {
                if (window == mainWindow_)
                    continue;
                const std::optional<WindowState> state = StateOf(window);
                if (state && state->viewable && (!size || state->geometry.size() == *size)) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        10000);
    return found;
}

bool TestUserSession::answer(const QString& box, const QImage& under, const QString& keys,
                             const QString& picture) {
    const std::optional<WindowState> state = StateOf(box);
    if (!state)
        return false;
    const QPoint middle = state->geometry.center() - origin_;
    QImage image;
    if (!WaitUntil(
            [&] {
                image = shot();
                return image.pixelColor(middle) != under.pixelColor(middle);
            },
            5000))
        return false;
    if (!picture.isEmpty())
        save(image, picture);
    // The keyboard goes to the box as a window manager would give it to a new window.
    act({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    key(keys);
    return true;
}

bool TestUserSession::waitUntilGone(const QString& window) {
    return WaitUntil([&] { return !visibleWindows().contains(window); }, 10000);
}

QImage TestUserSession::shot() const {
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0, origin_.x(), origin_.y(),
                                                                        MainSize.width(), MainSize.height());
    return screen.toImage().convertToFormat(QImage::Format_RGB32);
}

void TestUserSession::save(const QImage& image, const QString& name) const {
    image.save(OutputPath(name));
}

int TestUserSession::FewestBarPixels(const QImage& image, const QRect& chart) {
    int fewest = chart.width() * chart.height();
    for (const QColor& colour : BarColours)
        fewest = std::min(fewest, CountNear(image, chart, colour, 4));
    return fewest;
}

bool TestUserSession::resultsBlank(const QImage& image) const {
    for (const int top : ResultTops) {
        const QRect interior = FieldInterior(top);
        if (CountNear(image, interior, Qt::white, 4) != interior.width() * interior.height())
            return false;
    }
    return true;
}

bool TestUserSession::resultsShown(const QImage& image) const {
    for (const int top : ResultTops) {
        if (CountDark(image, FieldInterior(top)) < 20)
            return false;
    }
    return true;
}

void TestUserSession::startsOnTheSamplePatient() {
    // Mapped is not yet painted: the first calculation's bars tell the window is drawn.
    QImage image;
    WaitUntil(
        [&] {
            image = shot();
            return FewestBarPixels(image, Chart1Box) > 100 && FewestBarPixels(image, Chart2Box) > 100;
        },
        10000);
    save(image, QStringLiteral("e2e-start.png"));
    QVERIFY2(FewestBarPixels(image, Chart1Box) > 100, "first chart lacks a bar");
    QVERIFY2(FewestBarPixels(image, Chart2Box) > 100, "second chart lacks a bar");
    QVERIFY(IsNear(image.pixelColor(20, 50), Amber, 2));
    QVERIFY(IsNear(image.pixelColor(740, 30), Amber, 2));
    QVERIFY(IsNear(image.pixelColor(10, 300), WindowColour, 2));
    QVERIFY(IsNear(image.pixelColor(765, 300), WindowColour, 2));
    for (const int top : ResultTops)
        QVERIFY(IsNear(image.pixelColor(FieldLeft + 2, top + 2), Qt::white, 2));
    QVERIFY2(resultsShown(image), "the sample patient's results are not shown");
}

void TestUserSession::nouveauClearsTheSheet() {
    click(Nouveau);
    // Bars of nothing lie flat: only their lighter top faces remain.
    const auto barPixels = [](const QImage& image) {
        int count = 0;
        for (const QRect& chart : {Chart1Box, Chart2Box}) {
            for (const QColor& colour : BarColours)
                count += CountNear(image, chart, colour, 4);
        }
        return count;
    };
    QImage image;
    WaitUntil(
        [&] {
            image = shot();
            return resultsBlank(image) && barPixels(image) == 0;
        },
        5000);
    save(image, QStringLiteral("e2e-nouveau.png"));
    QVERIFY2(resultsBlank(image), "result fields keep a text");
    QCOMPARE(barPixels(image), 0);
}

void TestUserSession::entersAPatient() {
    click({300, 123 + 9});
    type(TypedName);
    click({300, 147 + 9});
    type(FirstName);
    // The mask keeps the slashes: only the digits are typed.
    click({300, 171 + 9});
    key(QStringLiteral("Home"));
    type(QStringLiteral("01021960"));

    // Another level recalculates at once, with the birth date just typed.
    click({300, 294 + 9});
    QVERIFY2(WaitUntil([this] { return visibleWindows().size() > 1; }, 5000), "the level list did not open");
    for (int i = 0; i < LevelDownKeys; ++i)
        key(QStringLiteral("Down"));
    key(QStringLiteral("Return"));
    QImage level;
    QVERIFY2(WaitUntil(
                 [&] {
                     level = shot();
                     return visibleWindows().size() == 1 && resultsShown(level) &&
                            FewestBarPixels(level, Chart1Box) > 100 &&
                            FewestBarPixels(level, Chart2Box) > 100;
                 },
                 5000),
             "choosing the level did not recalculate");

    // The spin buttons lie stacked on the fields' right edge, 15 pixels wide, inside the border. Stepping
    // does not recalculate: Calculer does.
    click({FieldLeft + 96, 243 + 5}, 1, HeightSteps);
    click({FieldLeft + 96, 268 + 5}, 1, WeightSteps);
    click(Calculer);
    const QRect black = FieldInterior(ResultTops[0]);
    QImage image;
    QVERIFY2(WaitUntil(
                 [&] {
                     image = shot();
                     return image.copy(black) != level.copy(black);
                 },
                 5000),
             "Calculer did not recalculate");
    QVERIFY(resultsShown(image));
    QVERIFY(FewestBarPixels(image, Chart1Box) > 100);
    QVERIFY(FewestBarPixels(image, Chart2Box) > 100);
    save(image, QStringLiteral("e2e-patient.png"));
    patient_ = image;
}

void TestUserSession::printsThePatient() {
    click(Imprimer);
    const QString box = waitForWindow(std::nullopt, QStringLiteral("^Confirmation"));
    QVERIFY2(!box.isEmpty(), "no confirmation box");
    // Return is the default button, Oui.
    QVERIFY2(answer(box, patient_, QStringLiteral("Return"), QStringLiteral("e2e-print-box.png")),
             "box not drawn");
    QVERIFY2(waitUntilGone(box), "the box stays open");

    QVERIFY2(scheduler_.waitForJobs(1, 30000), qPrintable(scheduler_.log().right(3000)));
    const QList<Job> jobs = scheduler_.jobs();
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().state, QStringLiteral("completed"));
    const auto [documentName, sheets] = scheduler_.jobRecord(jobs.first().id);
    QCOMPARE(documentName, TQuickReportImage::ReportTitle);
    QCOMPARE(sheets, 1);

    const QString pdf = OutputPath(QStringLiteral("e2e-page.pdf"));
    QFile::remove(pdf);
    QVERIFY(QFile::copy(scheduler_.output(), pdf));
    QVERIFY(Run(QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                 QStringLiteral("-singlefile"), pdf, OutputPath(QStringLiteral("e2e-page"))}));

    // The results as the core computes them for the typed entries, today, in French writing.
    const solvaren::FormatSettings french;
    const QDate date = QDate::currentDate();
    const std::chrono::year_month_day today{std::chrono::year{date.year()},
                                            std::chrono::month{static_cast<unsigned>(date.month())},
                                            std::chrono::day{static_cast<unsigned>(date.day())}};
    const QString height = QString::number(150 + HeightSteps);
    const QString weight = QString::number(50 + WeightSteps);
    const solvaren::PatientEntries entries{BirthDate.toStdString(), height.toStdString(),
                                           weight.toStdString(), "Masculin", Level.toStdString()};
    solvaren::MetabolicInputs inputs;
    QVERIFY(solvaren::ReadMetabolicInputs(entries, today, inputs, french));
    solvaren::MetabolicResults results;
    solvaren::ComputeMetabolicResults(inputs, results);
    const auto text = [&french](double value) {
        return QString::fromStdString(solvaren::FloatToStr(value, french));
    };
    const QList<QPair<const char*, QString>> fields{
        {"QRLabel2", Name},
        {"QRLabel3", FirstName},
        {"QRLabel4", BirthDate},
        {"QRLabel5", QString::fromStdString(solvaren::DateToStr(today, french))},
        {"QRLabel40", QStringLiteral("Masculin")},
        {"QRLabel42", height},
        {"QRLabel43", weight},
        {"QRLabel45", Level},
        {"QRLabel8", text(results.black)},
        {"QRLabel10", text(results.harris)},
        {"QRLabel12", text(results.roza)},
        {"QRLabel18", text(results.needBlack)},
        {"QRLabel6", text(results.needHarris)},
        {"QRLabel37", text(results.needRoza)},
    };

    // Each text in its own box, cut as the page cuts what is wider than the box.
    const TQuickReportImage page;
    const QList<PageWord> words = WordsOf(pdf);
    QStringList problems;
    for (const auto& [name, full] : fields) {
        const ReportElement* element = page.element(QString::fromLatin1(name));
        QVERIFY(element);
        const QString printed = report::BreakTextLines(full, QFontMetrics(element->font()),
                                                       report::ToLayoutPixels(element->box().width()))
                                    .value(0);
        const QString found = Joined(WordsIn(words, SheetBox(*element)));
        if (printed.isEmpty() || found != printed.simplified())
            problems.append(QStringLiteral("%1: \"%2\", expected \"%3\" of \"%4\"")
                                .arg(QString::fromLatin1(name), found, printed, full));
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestUserSession::opensAndClosesTheFormulas() {
    click(Formules);
    const QString sheet = waitForWindow(FormulasSize);
    QVERIFY2(!sheet.isEmpty(), "the formulas did not open");
    const std::optional<WindowState> state = StateOf(sheet);
    QVERIFY(state);
    QCOMPARE(state->geometry.topLeft(),
             QPoint((ScreenWidth - FormulasSize.width()) / 2, (ScreenHeight - FormulasSize.height()) / 2));
    // In the main window's pixels.
    const QPoint corner = state->geometry.topLeft() - origin_;
    const QPoint khaki = corner + QPoint(10, 480);
    QImage image;
    QVERIFY2(WaitUntil(
                 [&] {
                     image = shot();
                     return IsNear(image.pixelColor(khaki), Khaki, 2);
                 },
                 5000),
             "the formulas are not drawn");
    save(image, QStringLiteral("e2e-formules.png"));
    QVERIFY(IsNear(image.pixelColor(corner + QPoint(10, 40)), Amber, 2));
    QVERIFY(IsNear(image.pixelColor(corner + QPoint(700, 480)), Khaki, 2));

    click(khaki, 3);
    QVERIFY2(waitUntilGone(sheet), "a right-click does not close the formulas");
    // The main window's footer shows again where the sheet was.
    QVERIFY(WaitUntil([&] { return IsNear(shot().pixelColor(khaki), WindowColour, 2); }, 5000));
}

void TestUserSession::opensAndClosesTheAbout() {
    click(APropos);
    const QString about = waitForWindow(AboutSize);
    QVERIFY2(!about.isEmpty(), "the About window did not open");
    const std::optional<WindowState> state = StateOf(about);
    QVERIFY(state);
    QCOMPARE(state->geometry.topLeft(),
             QPoint((ScreenWidth - AboutSize.width()) / 2, (ScreenHeight - AboutSize.height()) / 2));
    const QPoint corner = state->geometry.topLeft() - origin_;
    const QPoint band = corner + QPoint(10, 30);
    const QPoint below = corner + QPoint(200, 230);
    QImage image;
    QVERIFY2(WaitUntil(
                 [&] {
                     image = shot();
                     return IsNear(image.pixelColor(band), Amber, 2);
                 },
                 5000),
             "the About window is not drawn");
    save(image, QStringLiteral("e2e-apropos.png"));
    QVERIFY(IsNear(image.pixelColor(below), Khaki, 2));

    click(band, 3);
    QVERIFY2(waitUntilGone(about), "a right-click does not close the About window");
    // The first chart's bar shows again where the window was.
    QVERIFY(WaitUntil([&] { return shot().pixelColor(below) == patient_.pixelColor(below); }, 5000));
}

void TestUserSession::quitsOnlyWhenTheBoxSaysOui() {
    QImage under = shot();
    click(Quitter);
    QString box = waitForWindow(std::nullopt, QStringLiteral("^Confirmation"));
    QVERIFY2(!box.isEmpty(), "no confirmation box");
    // Escape is Non.
    QVERIFY2(answer(box, under, QStringLiteral("Escape"), QStringLiteral("e2e-quit-box.png")),
             "box not drawn");
    QVERIFY2(waitUntilGone(box), "Escape does not close the box");
    QVERIFY2(!app_.waitForFinished(1000), "Non ended the program");
    QVERIFY(visibleWindows().contains(mainWindow_));

    under = shot();
    click(Quitter);
    box = waitForWindow(std::nullopt, QStringLiteral("^Confirmation"));
    QVERIFY2(!box.isEmpty(), "no confirmation box the second time");
    QVERIFY2(answer(box, under, QStringLiteral("Return")), "box not drawn");
    QVERIFY2(app_.waitForFinished(5000), "Oui does not end the program");
    QCOMPARE(app_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app_.exitCode(), 0);
}

int main(int argc, char* argv[]) {
    // The scheduler's environment first: the application reads it once.
    PrivateScheduler scheduler;
    XvfbServer screen;
    const std::string error =
        screen.start(ScreenWidth, ScreenHeight, OutputPath(QStringLiteral("e2e-xvfb.log")).toStdString());
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The test's own connection to the screen takes the screenshots.
    qputenv("DISPLAY", QByteArray::fromStdString(screen.display()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    // A runtime folder of the session's own, for the program too.
    QTemporaryDir runtime;
    if (runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    int status = 0;
    {
        QGuiApplication application(argc, argv);
        // The page's texts are measured in the font the program puts in Arial's place.
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        TestUserSession test(scheduler);
        status = QTest::qExec(&test, argc, argv);
        scheduler.stop();
    }
    screen.stop();
    return status;
}

#include "tst_user_session.moc"
