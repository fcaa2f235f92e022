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

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>

using namespace solvaren;

using namespace pagetext;
using namespace printserver;

namespace {

constexpr int screenWidth = 1280;
constexpr int screenHeight = 1024;
const QSize mainSize(769, 566);
const QSize formulasSize(722, 494);
const QSize aboutSize(401, 236);

const QColor khakiColor(140, 132, 104);
const QColor barColors[] = {{168, 0, 0}, {255, 128, 0}, {255, 128, 128}};

// Widget boxes of the main window, in its own pixels.
const QRect chart1Box(368, 184, 201, 329);
const QRect chart2Box(560, 184, 201, 329);
const int resultTops[] = {331, 355, 379, 415, 439, 463};
constexpr int fieldLeft = 248;

// The centre of a command picture (48 x 48, top 120).
QPoint commandAt(int left) {
    return {left + 24, 144};
}
const QPoint nouveau = commandAt(403);
const QPoint calculer = commandAt(459);
const QPoint imprimer = commandAt(515);
const QPoint formules = commandAt(571);
const QPoint aPropos = commandAt(627);
const QPoint quitter = commandAt(683);

// The patient the session enters.
const QString typedName = QStringLiteral("martin");
const QString lastName = QStringLiteral("MARTIN");
const QString firstName = QStringLiteral("Lucienne");
const QString birthDate = QStringLiteral("01/02/1960");
constexpr int heightSteps = 8;  // from the 150 cm a new sheet starts with
constexpr int weightSteps = 12; // from 50 kg
const QString levelText = QStringLiteral("Intense");
constexpr int levelDownKeys = 2; // from "Modérée"

QString outputPath(const QString& name) {
    return QStringLiteral(SOLVAREN_E2E_OUTPUT_DIR "/") + name;
}

// A field's interior, inside its border and margin.
QRect fieldInterior(int top) {
    return {fieldLeft + 3, top + 3, 99, 13};
}

int countNear(const QImage& image, const QRect& box, const QColor& color, int tolerance) {
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (isNear(image.pixelColor(x, y), color, tolerance))
                ++count;
        }
    }
    return count;
}

int countDark(const QImage& image, const QRect& box) {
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

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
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

std::optional<WindowState> stateOf(const QString& window) {
    const std::optional<QString> info =
        runTool(findTool(QStringLiteral("xwininfo")), {QStringLiteral("-id"), window}, 10000);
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
    void answersWhileTheServerIsStopped();
    void opensAndClosesTheFormulas();
    void opensAndClosesTheAbout();
    void everythingRanOnTheGuiThread();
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
    static int fewestBarPixels(const QImage& image, const QRect& chart);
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
    QStringList missing = PrivateScheduler::missingTools();
    for (const char* tool : {"xdotool", "xwininfo"}) {
        if (findTool(QString::fromLatin1(tool)).isEmpty())
            missing.append(QString::fromLatin1(tool));
    }
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("tools missing: ") + missing.join(QStringLiteral(", "))));
    QVERIFY(prefix_.isValid());
    QDir().mkpath(outputPath(QString()));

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

    QVERIFY2(waitUntil([this] { return !visibleWindows().isEmpty(); }, 15000), "no window appeared");
    const QStringList windows = visibleWindows();
    QCOMPARE(windows.size(), 1);
    mainWindow_ = windows.first();
    const std::optional<WindowState> state = stateOf(mainWindow_);
    QVERIFY(state);
    origin_ = state->geometry.topLeft();
    QCOMPARE(state->geometry.size(), mainSize);
    QCOMPARE(origin_, QPoint((screenWidth - mainSize.width()) / 2, (screenHeight - mainSize.height()) / 2));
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
    return runTool(findTool(QStringLiteral("xdotool")), arguments, 10000);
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
    waitUntil(
        [&] {
            for (const QString& window : visibleWindows(name)) {
                if (window == mainWindow_)
                    continue;
                const std::optional<WindowState> state = stateOf(window);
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
    const std::optional<WindowState> state = stateOf(box);
    if (!state)
        return false;
    const QPoint middle = state->geometry.center() - origin_;
    QImage image;
    if (!waitUntil(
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
    return waitUntil([&] { return !visibleWindows().contains(window); }, 10000);
}

QImage TestUserSession::shot() const {
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0, origin_.x(), origin_.y(),
                                                                        mainSize.width(), mainSize.height());
    return screen.toImage().convertToFormat(QImage::Format_RGB32);
}

void TestUserSession::save(const QImage& image, const QString& name) const {
    image.save(outputPath(name));
}

int TestUserSession::fewestBarPixels(const QImage& image, const QRect& chart) {
    int fewest = chart.width() * chart.height();
    for (const QColor& color : barColors)
        fewest = std::min(fewest, countNear(image, chart, color, 4));
    return fewest;
}

bool TestUserSession::resultsBlank(const QImage& image) const {
    for (const int top : resultTops) {
        const QRect interior = fieldInterior(top);
        if (countNear(image, interior, Qt::white, 4) != interior.width() * interior.height())
            return false;
    }
    return true;
}

bool TestUserSession::resultsShown(const QImage& image) const {
    for (const int top : resultTops) {
        if (countDark(image, fieldInterior(top)) < 20)
            return false;
    }
    return true;
}

void TestUserSession::startsOnTheSamplePatient() {
    // Mapped is not yet painted: the first calculation's bars tell the window is drawn.
    QImage image;
    waitUntil(
        [&] {
            image = shot();
            return fewestBarPixels(image, chart1Box) > 100 && fewestBarPixels(image, chart2Box) > 100;
        },
        10000);
    save(image, QStringLiteral("e2e-start.png"));
    QVERIFY2(fewestBarPixels(image, chart1Box) > 100, "first chart lacks a bar");
    QVERIFY2(fewestBarPixels(image, chart2Box) > 100, "second chart lacks a bar");
    QVERIFY(isNear(image.pixelColor(20, 50), amber, 2));
    QVERIFY(isNear(image.pixelColor(740, 30), amber, 2));
    QVERIFY(isNear(image.pixelColor(10, 300), windowColor, 2));
    QVERIFY(isNear(image.pixelColor(765, 300), windowColor, 2));
    for (const int top : resultTops)
        QVERIFY(isNear(image.pixelColor(fieldLeft + 2, top + 2), Qt::white, 2));
    QVERIFY2(resultsShown(image), "the sample patient's results are not shown");
}

void TestUserSession::nouveauClearsTheSheet() {
    click(nouveau);
    // Bars of nothing lie flat: only their lighter top faces remain.
    const auto barPixels = [](const QImage& image) {
        int count = 0;
        for (const QRect& chart : {chart1Box, chart2Box}) {
            for (const QColor& color : barColors)
                count += countNear(image, chart, color, 4);
        }
        return count;
    };
    QImage image;
    waitUntil(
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
    type(typedName);
    click({300, 147 + 9});
    type(firstName);
    // The mask keeps the slashes: only the digits are typed.
    click({300, 171 + 9});
    key(QStringLiteral("Home"));
    type(QStringLiteral("01021960"));

    // Another level recalculates at once, with the birth date just typed.
    click({300, 294 + 9});
    QVERIFY2(waitUntil([this] { return visibleWindows().size() > 1; }, 5000), "the level list did not open");
    for (int i = 0; i < levelDownKeys; ++i)
        key(QStringLiteral("Down"));
    key(QStringLiteral("Return"));
    QImage level;
    QVERIFY2(waitUntil(
                 [&] {
                     level = shot();
                     return visibleWindows().size() == 1 && resultsShown(level) &&
                            fewestBarPixels(level, chart1Box) > 100 &&
                            fewestBarPixels(level, chart2Box) > 100;
                 },
                 5000),
             "choosing the level did not recalculate");

    // The spin buttons lie stacked on the fields' right edge, 15 pixels wide, inside the border. Stepping
    // does not recalculate: Calculer does.
    click({fieldLeft + 96, 243 + 5}, 1, heightSteps);
    click({fieldLeft + 96, 268 + 5}, 1, weightSteps);
    click(calculer);
    const QRect black = fieldInterior(resultTops[0]);
    QImage image;
    QVERIFY2(waitUntil(
                 [&] {
                     image = shot();
                     return image.copy(black) != level.copy(black);
                 },
                 5000),
             "Calculer did not recalculate");
    QVERIFY(resultsShown(image));
    QVERIFY(fewestBarPixels(image, chart1Box) > 100);
    QVERIFY(fewestBarPixels(image, chart2Box) > 100);
    save(image, QStringLiteral("e2e-patient.png"));
    patient_ = image;
}

void TestUserSession::printsThePatient() {
    click(imprimer);
    const QString box = waitForWindow(std::nullopt, QStringLiteral("^Confirmation"));
    QVERIFY2(!box.isEmpty(), "no confirmation box");
    // Return is the default button, Oui.
    QVERIFY2(answer(box, patient_, QStringLiteral("Return"), QStringLiteral("e2e-print-box.png")),
             "box not drawn");
    QVERIFY2(waitUntilGone(box), "the box stays open");

    // Until the job comes, a window that shows instead fails the test at once.
    QString other;
    QVERIFY2(waitUntil(
                 [&] {
                     const QStringList shown = visibleWindows();
                     const auto found = std::find_if(shown.begin(), shown.end(),
                                                     [this](const QString& w) { return w != mainWindow_; });
                     other = found != shown.end() ? *found : QString();
                     return !other.isEmpty() || !scheduler_.jobs().isEmpty();
                 },
                 30000),
             "no print job came");
    if (!other.isEmpty()) {
        // Closed, so the tests after this one still run.
        act({QStringLiteral("windowfocus"), QStringLiteral("--sync"), other});
        key(QStringLiteral("Return"));
        QFAIL(qPrintable(QStringLiteral("a window nobody expected after Oui: ") + other));
    }
    const QString done = scheduler_.jobsDone(1, 30000);
    QVERIFY2(done.isEmpty(), qPrintable(done));
    const QList<Job> jobs = scheduler_.jobs();
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().state, QStringLiteral("completed"));
    const auto [documentName, sheets] = scheduler_.jobRecord(jobs.first().id);
    QCOMPARE(documentName, TQuickReportImage::reportTitle);
    QCOMPARE(sheets, 1);

    const QString pdf = outputPath(QStringLiteral("e2e-page.pdf"));
    QFile::remove(pdf);
    QVERIFY(QFile::copy(scheduler_.output(), pdf));
    QVERIFY(runTool(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                     QStringLiteral("-singlefile"), pdf, outputPath(QStringLiteral("e2e-page"))}));

    // The results as the core computes them for the typed entries, today, in French writing.
    const solvaren::FormatSettings french;
    const QDate date = QDate::currentDate();
    const std::chrono::year_month_day today{std::chrono::year{date.year()},
                                            std::chrono::month{static_cast<unsigned>(date.month())},
                                            std::chrono::day{static_cast<unsigned>(date.day())}};
    const QString height = QString::number(150 + heightSteps);
    const QString weight = QString::number(50 + weightSteps);
    const solvaren::PatientEntries entries{birthDate.toStdString(), height.toStdString(),
                                           weight.toStdString(), "Masculin", levelText.toStdString()};
    solvaren::MetabolicInputs inputs;
    QVERIFY(solvaren::ReadMetabolicInputs(entries, today, inputs, french));
    solvaren::MetabolicResults results;
    solvaren::ComputeMetabolicResults(inputs, results);
    const auto text = [&french](double value) {
        return QString::fromStdString(solvaren::FloatToStr(value, french));
    };
    const QStringList values{lastName,
                             firstName,
                             birthDate,
                             QString::fromStdString(solvaren::DateToStr(today, french)),
                             QStringLiteral("Masculin"),
                             height,
                             weight,
                             levelText,
                             text(results.black),
                             text(results.harris),
                             text(results.roza),
                             text(results.needBlack),
                             text(results.needHarris),
                             text(results.needRoza)};

    // Every text of the template in its own box and face, the values cut as the page cuts what is wider
    // than the box.
    const QStringList problems = checkPage(readPage(pdf), values);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestUserSession::answersWhileTheServerIsStopped() {
    const qint64 stopped = scheduler_.pause();
    QVERIFY(stopped != 0);
    struct Resume {
        qint64 stopped;
        ~Resume() { PrivateScheduler::resume(stopped); }
    } resume{stopped};
    const qsizetype jobsBefore = 1;

    click(imprimer);
    QString box = waitForWindow(std::nullopt, QStringLiteral("^Confirmation"));
    QVERIFY2(!box.isEmpty(), "no confirmation box");
    QVERIFY2(answer(box, patient_, QStringLiteral("Return")), "box not drawn");
    QVERIFY2(waitUntilGone(box), "the box stays open");

    // While the run waits for the stopped server, a right-click on the header band asks to quit: the box
    // is drawn, and Escape closes it, the window drawn again where it was.
    click(QPoint(60, 30), 3);
    box = waitForWindow(std::nullopt, QStringLiteral("^Confirmation"));
    QVERIFY2(!box.isEmpty(), "the window took no click while the server was stopped");
    const std::optional<WindowState> quitBox = stateOf(box);
    QVERIFY(quitBox);
    const QRect boxArea = quitBox->geometry.translated(-origin_).intersected(QRect(QPoint(0, 0), mainSize));
    QVERIFY(!boxArea.isEmpty());
    QVERIFY2(answer(box, patient_, QStringLiteral("Escape"), QStringLiteral("e2e-stalled-quit-box.png")),
             "the quit box was not drawn while the server was stopped");
    QVERIFY2(waitUntilGone(box), "Escape does not close the box");
    // A blinking caret may differ; the box's face would differ everywhere. The column of the entry fields
    // is left out: with no window manager to give the window back its focus after the boxes, the focused
    // list is drawn without its highlight.
    const auto drawnAgain = [&] {
        const QImage now = shot();
        const QRect fieldColumn(247, 0, 108, mainSize.height());
        int differing = 0;
        for (int y = boxArea.top(); y <= boxArea.bottom(); ++y) {
            for (int x = boxArea.left(); x <= boxArea.right(); ++x) {
                if (!fieldColumn.contains(x, y))
                    differing += now.pixel(x, y) != patient_.pixel(x, y) ? 1 : 0;
            }
        }
        return differing < 50;
    };
    QVERIFY2(waitUntil(drawnAgain, 5000), "the window was not drawn again while the server was stopped");

    // Then the run gives up waiting, in its own box, and nothing was printed.
    QString failure;
    QVERIFY2(waitUntil(
                 [&] {
                     for (const QString& window : visibleWindows(QStringLiteral("^SOLVAREN"))) {
                         if (window != mainWindow_)
                             failure = window;
                     }
                     return !failure.isEmpty();
                 },
                 30000),
             "no box after the bounded wait");
    QVERIFY2(answer(failure, patient_, QStringLiteral("Return"), QStringLiteral("e2e-stalled-failure.png")),
             "the failure box was not drawn");
    QVERIFY2(waitUntilGone(failure), "the failure box stays open");

    QVERIFY(PrivateScheduler::resume(stopped));
    QCOMPARE(scheduler_.jobs().size(), jobsBefore);

    // With the server back, the next print prints the patient on screen.
    click(imprimer);
    box = waitForWindow(std::nullopt, QStringLiteral("^Confirmation"));
    QVERIFY2(!box.isEmpty(), "no confirmation box");
    QVERIFY2(answer(box, patient_, QStringLiteral("Return")), "box not drawn");
    QVERIFY2(waitUntilGone(box), "the box stays open");
    const QString done = scheduler_.jobsDone(jobsBefore + 1, 30000);
    QVERIFY2(done.isEmpty(), qPrintable(done));
    QCOMPARE(scheduler_.jobs().last().state, QStringLiteral("completed"));
    const QString pdf = outputPath(QStringLiteral("e2e-page-after-stop.pdf"));
    QFile::remove(pdf);
    QVERIFY(QFile::copy(scheduler_.output(), pdf));
    const QString text = joined(wordsOf(pdf));
    for (const QString& expected : {lastName, firstName, birthDate, levelText})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + text));
}

void TestUserSession::opensAndClosesTheFormulas() {
    click(formules);
    const QString sheet = waitForWindow(formulasSize);
    QVERIFY2(!sheet.isEmpty(), "the formulas did not open");
    const std::optional<WindowState> state = stateOf(sheet);
    QVERIFY(state);
    QCOMPARE(state->geometry.topLeft(),
             QPoint((screenWidth - formulasSize.width()) / 2, (screenHeight - formulasSize.height()) / 2));
    // In the main window's pixels.
    const QPoint corner = state->geometry.topLeft() - origin_;
    const QPoint khaki = corner + QPoint(10, 480);
    QImage image;
    QVERIFY2(waitUntil(
                 [&] {
                     image = shot();
                     return isNear(image.pixelColor(khaki), khakiColor, 2);
                 },
                 5000),
             "the formulas are not drawn");
    save(image, QStringLiteral("e2e-formules.png"));
    QVERIFY(isNear(image.pixelColor(corner + QPoint(10, 40)), amber, 2));
    QVERIFY(isNear(image.pixelColor(corner + QPoint(700, 480)), khakiColor, 2));

    click(khaki, 3);
    QVERIFY2(waitUntilGone(sheet), "a right-click does not close the formulas");
    // The main window's footer shows again where the sheet was.
    QVERIFY(waitUntil([&] { return isNear(shot().pixelColor(khaki), windowColor, 2); }, 5000));
}

void TestUserSession::opensAndClosesTheAbout() {
    click(aPropos);
    const QString about = waitForWindow(aboutSize);
    QVERIFY2(!about.isEmpty(), "the About window did not open");
    const std::optional<WindowState> state = stateOf(about);
    QVERIFY(state);
    QCOMPARE(state->geometry.topLeft(),
             QPoint((screenWidth - aboutSize.width()) / 2, (screenHeight - aboutSize.height()) / 2));
    const QPoint corner = state->geometry.topLeft() - origin_;
    const QPoint band = corner + QPoint(10, 30);
    const QPoint below = corner + QPoint(200, 230);
    QImage image;
    QVERIFY2(waitUntil(
                 [&] {
                     image = shot();
                     return isNear(image.pixelColor(band), amber, 2);
                 },
                 5000),
             "the About window is not drawn");
    save(image, QStringLiteral("e2e-apropos.png"));
    QVERIFY(isNear(image.pixelColor(below), khakiColor, 2));

    click(band, 3);
    QVERIFY2(waitUntilGone(about), "a right-click does not close the About window");
    // The first chart's bar shows again where the window was.
    QVERIFY(waitUntil([&] { return shot().pixelColor(below) == patient_.pixelColor(below); }, 5000));
}

void TestUserSession::everythingRanOnTheGuiThread() {
    // After every window has been drawn and a page printed: the threads the program has are its own and the
    // X connection's reader, and none of the pool Qt starts to convert or blend large pictures in parallel.
    QDir tasks(QStringLiteral("/proc/%1/task").arg(app_.processId()));
    QStringList names;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            names.append(QString::fromUtf8(comm.readAll()).trimmed());
    }
    QVERIFY2(!names.isEmpty(), "no threads read");
    QVERIFY2(!names.contains(QStringLiteral("Thread (pooled)")),
             qPrintable(QStringLiteral("threads: ") + names.join(QStringLiteral(", "))));
}

void TestUserSession::quitsOnlyWhenTheBoxSaysOui() {
    QImage under = shot();
    click(quitter);
    QString box = waitForWindow(std::nullopt, QStringLiteral("^Confirmation"));
    QVERIFY2(!box.isEmpty(), "no confirmation box");
    // Escape is Non.
    QVERIFY2(answer(box, under, QStringLiteral("Escape"), QStringLiteral("e2e-quit-box.png")),
             "box not drawn");
    QVERIFY2(waitUntilGone(box), "Escape does not close the box");
    QVERIFY2(!app_.waitForFinished(1000), "Non ended the program");
    QVERIFY(visibleWindows().contains(mainWindow_));

    under = shot();
    click(quitter);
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
        screen.start(screenWidth, screenHeight, outputPath(QStringLiteral("e2e-xvfb.log")).toStdString());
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
