#include "ui/programme.h"

#include "core/conversions.h"
#include "report/Impression.h"
#include "ui/Propos.h"
#include "controls/Accessibility.h"
#include "controls/BarChart.h"
#include "controls/FlatComboBox.h"
#include "controls/FlatEdit.h"
#include "controls/FlatMaskEdit.h"
#include "controls/HeaderBand.h"
#include "controls/LabelRow.h"
#include "controls/LinkLabel.h"
#include "controls/Palette.h"
#include "controls/PictureBox.h"
#include "controls/ScreenFont.h"
#include "controls/SpinEditInteger.h"
#include "ui/formules.h"
#include "ui/shell.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>

using namespace solvaren;

Tprogramform* programform = nullptr;

namespace {

const QString authorMail = QStringLiteral("veldrane@example.org");

// The date fields' mask, "/" standing for the system's separator. A system whose short date begins with
// the year gets the year first: today's date written by it would not fit the day/month/year shape, and a
// birth date could not be typed in the order it is read.
QString dateMaskFor(const FormatSettings& format) {
    return format.dateOrder == DateOrder::YearMonthDay ? QStringLiteral("!0000/99/99;1;_")
                                                       : QStringLiteral("!99/99/0000;1;_");
}


constexpr LabelFace regular{11, false, QColorConstants::White};
constexpr LabelFace bold{11, true, QColorConstants::White};
constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;

// A press injected by the charts' press handlers: a chart that receives one does not inject again.
class InjectedMouseEvent : public QMouseEvent {
public:
    using QMouseEvent::QMouseEvent;
};

} // namespace

Tprogramform::Tprogramform(QWidget* parent) : QWidget(parent) {
    accessibility::install(*this);
    setObjectName(QStringLiteral("programform"));
    setWindowTitle(QStringLiteral(" SOLVAREN (Version 1.0 - 2009)"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(769, 566);
    setFont(fieldFont());
    QPalette colors = palette();
    colors.setColor(QPalette::Window, palette::windowColor);
    setPalette(colors);
    setAutoFillBackground(true);

    {
        // Every control here has its own face; the desktop's font, which nothing here draws, is not loaded
        // for the fields' first layout.
        const ApplicationFontWhile windowFont(*this);
        // Drawn on the window's surface first, beneath every field: the disc, the labels, the command row.
        Image3 = new PictureBox(QStringLiteral(":/art/disc-main.png"), this);
        Image3->setGeometry(32, 144, 321, 321);
        createEntryRows();
        createResultRows();
        createCommandRow();
        // Then the windowed controls, each above the ones before it.
        createHeader();
        createEntryFields();
        createResultFields();
        createCharts();
        createFooter();
    }
    setTabOrder();
    wireCommands();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(std::max(area.left(), area.left() + (area.width() - width()) / 2),
             std::max(area.top(), area.top() + (area.height() - height()) / 2));
    }
    FormCreate();
}

Tprogramform::~Tprogramform() = default;

void Tprogramform::createHeader() {
    GradPan1 = new HeaderBand(this);
    GradPan1->setObjectName(QStringLiteral("GradPan1"));
    GradPan1->setGeometry(0, 0, 769, 105);
    GradPan1->setEffect(HeaderBand::Effect::Flat);
    GradPan1->setColors(palette::amber, palette::maroon);
    Image1 = new PictureBox(QStringLiteral(":/art/logo-465x89.png"), GradPan1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(152, 10, 465, 89);
}

void Tprogramform::createEntryRows() {
    constexpr LabelFace activityFace{11, true, palette::lightYellow};
    static constexpr LabelRow labels[] = {
        {"Label3", {34, 123, 63, 20}, u"Nom", regular, Left},
        {"Label39", {34, 147, 99, 20}, u"Prénom", regular, Left},
        {"Label40", {34, 171, 99, 20}, u"Date de naissance", regular, Left},
        {"Label2", {34, 195, 99, 20}, u"Date de l' examen", regular, Left},
        {"Label33", {34, 219, 99, 20}, u"Sexe du sujet", regular, Left},
        {"Label18", {34, 244, 71, 20}, u"Taille", regular, Left},
        {"Label19", {34, 269, 99, 20}, u"Poids corporel", regular, Left},
        {"Label14", {34, 294, 151, 20}, u"Niveau d' activité physique", activityFace, Left},
    };
    for (const LabelRow& row : labels)
        makeLabel(row, this);
    // The spin fields say their unit with their value ("65 kg"): a screen reader skips the unit beside them.
    static constexpr LabelRow units[] = {
        {"Label6", {196, 244, 33, 20}, u"cm", regular, Right},
        {"Label7", {196, 269, 33, 20}, u"kg", regular, Right},
    };
    for (const LabelRow& row : units)
        accessibility::setIgnored(makeLabel(row, this));
}

void Tprogramform::createResultRows() {
    constexpr LabelFace heading{11, true, palette::amber};
    makeLabel({"Label11", {34, 315, 183, 20}, u"Calcul du métabolisme de base", heading, Left}, this);
    makeLabel({"Label4", {34, 399, 191, 20}, u"Besoins énergétiques journaliers", heading, Left}, this);
    // Each line is a regular label with blanks where the names go and bold labels laid over the blanks; a
    // bold label narrower than its caption shows only its first name. Liberation Sans's bold capitals are a
    // little wider than the lines were first drawn for: the first names' boxes fit them whole, every first
    // name stands one pixel further right (the same gap after "de" in every line) and the second names one
    // pixel after "et", so each line still reads as one sentence ending before its unit. Read one by one the
    // pieces make no sense ("Formule de    et"): a screen reader reads each line as its first name's label,
    // named by the whole "Formule de ...", then the result field and the unit, and skips the other pieces.
    // Each result field carries its line's whole name and unit too, for when it has the focus.
    // clang-format off
    static constexpr LabelRow lines[] = {
        {"Label17", {34, 331, 103, 20}, u"Formule de ", regular, Left},
        {"Label21", {91, 331, 49, 20}, u"BLACK", bold, Left},
        {"Label15", {196, 331, 33, 20}, u"kcal", regular, Right},

        {"Label13", {34, 355, 167, 20}, u"Formule de               et  ", regular, Left},
        {"Label22", {91, 355, 43, 20}, u"HARRIS et BENEDICT", bold, Left},
        {"Label1", {145, 355, 57, 20}, u"BENEDICT", bold, Left},
        {"Label16", {196, 355, 33, 20}, u"kcal", regular, Right},

        {"Label20", {34, 379, 159, 20}, u"Formule de            et", regular, Left},
        {"Label23", {91, 379, 33, 20}, u"ROZA et SHIZGAL", bold, Left},
        {"Label24", {136, 379, 55, 20}, u"SHIZGAL", bold, Left},
        {"Label8", {196, 379, 33, 20}, u"kcal", regular, Right},

        {"Label32", {34, 415, 103, 20}, u"Formule de ", regular, Left},
        {"Label31", {91, 415, 49, 20}, u"BLACK", bold, Left},
        {"Label34", {196, 415, 33, 20}, u"kcal/j", regular, Right},

        {"Label37", {34, 439, 167, 20}, u"Formule de               et  ", regular, Left},
        {"Label35", {91, 439, 43, 20}, u"HARRIS et BENEDICT", bold, Left},
        {"Label36", {145, 439, 57, 20}, u"BENEDICT", bold, Left},
        {"Label9", {200, 439, 29, 20}, u"kcal/j", regular, Right},

        {"Label41", {34, 463, 103, 20}, u"Formule de            et", regular, Left},
        {"Label10", {91, 463, 33, 20}, u"ROZA et SHIZGAL", bold, Left},
        {"Label28", {136, 463, 55, 20}, u"SHIZGAL", bold, Left},
        {"Label5", {196, 463, 33, 20}, u"kcal/j", regular, Right},
    };
    // clang-format on
    static constexpr std::pair<std::string_view, QStringView> spoken[] = {
        {"Label21", u"Formule de BLACK"},
        {"Label22", u"Formule de HARRIS et BENEDICT"},
        {"Label23", u"Formule de ROZA et SHIZGAL"},
        {"Label31", u"Formule de BLACK"},
        {"Label35", u"Formule de HARRIS et BENEDICT"},
        {"Label10", u"Formule de ROZA et SHIZGAL"},
    };
    for (const LabelRow& row : lines) {
        QLabel* label = makeLabel(row, this);
        const auto named = std::find_if(std::begin(spoken), std::end(spoken),
                                        [&row](const auto& name) { return name.first == row.name; });
        if (named != std::end(spoken))
            label->setAccessibleName(named->second.toString());
        else if (!label->text().startsWith(QStringLiteral("kcal")))
            accessibility::setIgnored(label);
    }
}

void Tprogramform::createCommandRow() {
    struct Command {
        PictureBox** picture;
        const char* name;
        const char* icon;
        int left;
        const char* label;
        int labelWidth;
        QStringView caption;
    };
    const Command commands[] = {
        {&Image5, "Image5", "cmd-nouveau", 403, "Label30", 57, u"Nouveau"},
        {&Image10, "Image10", "cmd-calculer", 459, "Label29", 57, u"Calculer"},
        {&Image11, "Image11", "cmd-imprimer", 515, "Label12", 55, u"Imprimer"},
        {&Image2, "Image2", "cmd-formules", 571, "Label27", 55, u"Formules"},
        {&Image7, "Image7", "cmd-apropos", 627, "Label25", 55, u"A propos"},
        {&Image8, "Image8", "cmd-quitter", 683, "Label26", 55, u"Quitter"},
    };
    for (const Command& c : commands) {
        auto* picture = new PictureBox(QStringLiteral(":/art/%1.png").arg(QLatin1String(c.icon)), this);
        picture->setObjectName(QString::fromLatin1(c.name));
        picture->setGeometry(c.left, 120, 48, 48);
        picture->setCommand(true);
        // A screen reader finds the picture as a push button named by its caption, and skips the caption.
        picture->setAccessibleName(c.caption.toString());
        *c.picture = picture;
        // The captions do nothing when clicked.
        accessibility::setIgnored(makeLabel(
            {c.label, {c.left - 2, 168, c.labelWidth, 18}, c.caption, regular, Qt::AlignCenter}, this));
    }
}

void Tprogramform::createEntryFields() {
    const QFont face = fieldFont();
    const auto edit = [&](FlatEdit*& field, const char* name, int top, const QString& text,
                          const QString& caption) {
        field = new FlatEdit(this);
        field->setObjectName(QString::fromLatin1(name));
        field->setGeometry(248, top, 105, 19);
        field->setFont(face);
        field->setText(text);
        field->setAccessibleName(caption);
    };
    edit(EditNOM, "EditNOM", 123, QStringLiteral("METABOLISME"), QStringLiteral("Nom"));
    EditNOM->setUpperCase(true);
    edit(EditPRENOM, "EditPRENOM", 147, QStringLiteral("Dodezuve"), QStringLiteral("Prénom"));

    const solvaren::FormatSettings& format = solvaren::userFormatSettings();
    const QString separator = QString::fromStdString(format.dateSeparator);
    const QString dateMask = dateMaskFor(format);
    const auto date = [&](FlatMaskEdit*& field, const char* name, int top, const QString& caption) {
        field = new FlatMaskEdit(this);
        field->setObjectName(QString::fromLatin1(name));
        field->setGeometry(248, top, 105, 19);
        field->setFont(face);
        field->setEditMask(dateMask, separator);
        field->setMaxLength(10);
        field->setAccessibleName(caption);
    };
    date(EditNAISSANCE, "EditNAISSANCE", 171, QStringLiteral("Date de naissance"));
    date(EditEXAMEN, "EditEXAMEN", 195, QStringLiteral("Date de l' examen"));
    EditEXAMEN->setDisplayOnly(true);

    const auto list = [&](FlatComboBox*& field, const char* name, int top,
                          std::initializer_list<const char*> items, const QString& caption) {
        field = new FlatComboBox(this);
        field->setObjectName(QString::fromLatin1(name));
        field->setGeometry(248, top, 105, 19);
        field->setFaceColor(palette::paleYellow);
        field->setItemHeight(13);
        for (const char* item : items)
            field->addItem(QString::fromUtf8(item));
        field->setCurrentIndex(-1);
        field->setAccessibleName(caption);
    };
    list(COMBOSEX, "COMBOSEX", 219, {"Masculin", "Féminin"}, QStringLiteral("Sexe du sujet"));

    const auto spin = [&](SpinEditInteger*& field, const char* name, int top, int minimum, int maximum,
                          int value, const QString& caption, const QString& unit) {
        field = new SpinEditInteger(this);
        field->setObjectName(QString::fromLatin1(name));
        field->setGeometry(248, top, 105, 20);
        field->setFaceColor(palette::paleYellow);
        field->setRange(minimum, maximum);
        field->setValue(value);
        field->setFieldName(caption);
        field->setAccessibleDescription(unit);
    };
    spin(EDITTAILLE, "EDITTAILLE", 243, 30, 250, 170, QStringLiteral("Taille"), QStringLiteral("cm"));
    spin(EDITPOIDS, "EDITPOIDS", 268, 1, 200, 65, QStringLiteral("Poids corporel"), QStringLiteral("kg"));

    list(COMBONAP, "COMBONAP", 294, {"Réduite", "Modérée", "Moyenne", "Intense"},
         QStringLiteral("Niveau d' activité physique"));
}

void Tprogramform::createResultFields() {
    struct Field {
        FlatEdit** field;
        const char* name;
        int top;
        const char* caption;
    };
    const Field fields[] = {
        {&EDITBLACK, "EDITBLACK", 331, "Métabolisme de base, formule de BLACK (kcal)"},
        {&EDITHARRIS, "EDITHARRIS", 355, "Métabolisme de base, formule de HARRIS et BENEDICT (kcal)"},
        {&EDITROZA, "EDITROZA", 379, "Métabolisme de base, formule de ROZA et SHIZGAL (kcal)"},
        {&EDITBESOIN1, "EDITBESOIN1", 415, "Besoins énergétiques journaliers, formule de BLACK (kcal/j)"},
        {&EDITBESOIN2, "EDITBESOIN2", 439,
         "Besoins énergétiques journaliers, formule de HARRIS et BENEDICT (kcal/j)"},
        {&EDITBESOIN3, "EDITBESOIN3", 463,
         "Besoins énergétiques journaliers, formule de ROZA et SHIZGAL (kcal/j)"},
    };
    for (const Field& f : fields) {
        auto* field = new FlatEdit(this);
        field->setObjectName(QString::fromLatin1(f.name));
        field->setGeometry(248, f.top, 105, 19);
        field->setFont(fieldFont());
        field->setDisplayOnly(true);
        field->setAccessibleName(QString::fromUtf8(f.caption));
        *f.field = field;
    }
}

void Tprogramform::createCharts() {
    const auto chart = [&](BarChart*& chart, const char* name, int left, const QString& title,
                           const QString& series) {
        chart = new BarChart(this);
        chart->setObjectName(QString::fromLatin1(name));
        chart->setGeometry(left, 184, 201, 329);
        ChartSettings settings;
        settings.title = title;
        settings.titleFont = arial(16, true);
        settings.titleColor = Qt::white;
        settings.backgroundColor = palette::windowColor;
        settings.labelsFont = arial(11);
        settings.labelsColor = Qt::white;
        settings.depthPercent = 12;
        chart->setSettings(settings);
        chart->setFormatSettings(solvaren::userFormatSettings());
        chart->addSeries(series);
        chart->setAccessibleName(title);
    };
    chart(Chart1, "Chart1", 368, QStringLiteral("Métabolisme de base"), QStringLiteral("Series1"));
    chart(Chart2, "Chart2", 560, QStringLiteral("Besoins énergétiques"), QStringLiteral("BarSeries1"));
}

void Tprogramform::createFooter() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 500, 769, 57);
    Panel1->setAutoFillBackground(true);

    Label38 = makeLabel({"Label38",
                         {128, 8, 513, 25},
                         u"Logiciel développé par le Docteur VELDRANE",
                         {19, false, palette::ivory},
                         Qt::AlignHCenter | Qt::AlignTop},
                        Panel1);

    AsUrlLabel3 = new LinkLabel(Panel1);
    AsUrlLabel3->setObjectName(QStringLiteral("AsUrlLabel3"));
    AsUrlLabel3->setGeometry(271, 30, 227, 22);
    AsUrlLabel3->setNormalLook({authorMail, arial(19), palette::ivory, Qt::AlignCenter});
    AsUrlLabel3->setHoverLook({authorMail, arial(19, false, true), palette::lightYellow, Qt::AlignCenter});
    AsUrlLabel3->setUrl(QStringLiteral("mailto:") + authorMail);
    AsUrlLabel3->setAccessibleName(authorMail);
}

void Tprogramform::setTabOrder() {
    // The spin fields, the band, the charts and the footer take no Tab stop; the charts close the chain so
    // that Tab from the first chart, which holds the focus at start, goes to the name.
    QWidget* const order[] = {EditNOM,    EditPRENOM,  EditNAISSANCE, EditEXAMEN,  EDITBLACK,
                              EDITHARRIS, EDITROZA,    EDITBESOIN1,   EDITBESOIN2, COMBOSEX,
                              COMBONAP,   EDITBESOIN3, Chart1,        Chart2};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void Tprogramform::wireCommands() {
    const auto guarded = [this](void (Tprogramform::*handler)()) {
        return [this, handler]() { solvaren::runGuarded([this, handler]() { (this->*handler)(); }); };
    };
    connect(Image5, &PictureBox::clicked, this, guarded(&Tprogramform::Image5Click));
    connect(Image10, &PictureBox::clicked, this, guarded(&Tprogramform::Image10Click));
    connect(Image11, &PictureBox::clicked, this, guarded(&Tprogramform::Image11Click));
    connect(Image2, &PictureBox::clicked, this, guarded(&Tprogramform::Image2Click));
    connect(Image7, &PictureBox::clicked, this, guarded(&Tprogramform::Image7Click));
    connect(Image8, &PictureBox::clicked, this, guarded(&Tprogramform::PopupMenu1Popup));
    connect(COMBONAP, &FlatComboBox::userChanged, this, guarded(&Tprogramform::Image10Click));
    // The date field reports an incomplete year in the error box, once the focus has settled.
    connect(EditNAISSANCE, &FlatMaskEdit::validationFailed, this, &solvaren::showFailureBox,
            Qt::QueuedConnection);

    Chart1->setMouseDownHandler([this](QMouseEvent& event) { Chart1MouseDown(event); });
    Chart2->setMouseDownHandler([this](QMouseEvent& event) { Chart2MouseDown(event); });
    Chart1->setMouseWheelHandler([this](QWheelEvent& event) { Chart1MouseWheel(event); });
    Chart2->setMouseWheelHandler([this](QWheelEvent& event) { Chart2MouseWheel(event); });
}

void Tprogramform::FormCreate() {
    const solvaren::FormatSettings& format = solvaren::userFormatSettings();
    // The sample patient is born on 22 March 1978, written year first in a field that takes the year first.
    const QString sampleBirthDate =
        format.dateOrder == DateOrder::YearMonthDay
            ? QString::fromStdString(DateToStr(std::chrono::year{1978} / 3 / 22, format))
            : QStringLiteral("22/03/1978");
    EditNAISSANCE->setFieldText(sampleBirthDate);
    EditEXAMEN->setFieldText(QString::fromStdString(solvaren::DateToStr(solvaren::today(), format)));
    COMBOSEX->setCurrentIndex(0);
    COMBONAP->setCurrentIndex(1);
}

void Tprogramform::Image5Click() {
    // The focus first, so that a screen reader hears the name field emptied where the user now is.
    EditNOM->setFocus(Qt::OtherFocusReason);
    EditNOM->setText(QString());
    EditPRENOM->setText(QString());
    EditNAISSANCE->setFieldText(QString());
    EDITTAILLE->setText(QStringLiteral("150"));
    EDITPOIDS->setText(QStringLiteral("50"));
    COMBONAP->setCurrentIndex(1);
    emptyResults();
    // Said after the name field, which the focus brings first.
    accessibility::announce(*this, QStringLiteral("Nouveau patient : résultats effacés"));
}

void Tprogramform::emptyResults() {
    for (FlatEdit* field : {EDITBLACK, EDITHARRIS, EDITROZA, EDITBESOIN1, EDITBESOIN2, EDITBESOIN3})
        field->setText(QString());
    results_ = solvaren::MetabolicResults{};
    RefillResultCharts(results_);
}

void Tprogramform::Image10Click() {
    // The focus stays where it is: the screen reader is told what the charts now show.
    if (calculate())
        accessibility::announce(*this, Chart1->accessibleName() + QStringLiteral(" : ") +
                                           Chart1->accessibleDescription() + QStringLiteral(". ") +
                                           Chart2->accessibleName() + QStringLiteral(" : ") +
                                           Chart2->accessibleDescription());
}

bool Tprogramform::calculate() {
    const solvaren::PatientEntries entries{EditNAISSANCE->fieldText().toStdString(),
                                           EDITTAILLE->text().toStdString(), EDITPOIDS->text().toStdString(),
                                           COMBOSEX->text().toStdString(), COMBONAP->text().toStdString()};
    if (!solvaren::ReadMetabolicInputs(entries, solvaren::today(), inputs_, solvaren::userFormatSettings()))
        return false;
    solvaren::ComputeMetabolicResults(inputs_, results_);
    ShowMetabolicResults(results_);
    return true;
}

void Tprogramform::Image11Click() {
    // The print run lets the window handle input meanwhile: a second command waits for no second run.
    if (printing_)
        return;
    if (!solvaren::confirm(QStringLiteral("Imprimer le contenu de la fiche en cours ?         ")))
        return;
    printing_ = true;
    const auto reset = qScopeGuard([this] { printing_ = false; });

    // A page never shows results beside entries they were not computed from: the calculation runs first,
    // as "Calculer" runs it, and a failure ends the command in its box before anything is printed. Without
    // a birth date nothing is computed, and the page shows no results at all rather than older ones.
    if (!calculate())
        emptyResults();
    // A quit while the page goes out, by the window or a signal, ends the run without a box.
    const int quitsBefore = solvaren::terminationRequestCount();
    QuickReportImage->print(takePrintSnapshot(),
                            [quitsBefore] { return solvaren::terminationRequestCount() != quitsBefore; });
}

ReportSnapshot Tprogramform::takePrintSnapshot() const {
    const auto contents = [](const BarChart& chart) {
        return ChartContents{chart.settings(), chart.series(), chart.formatSettings()};
    };
    // One step, in the order the page's value fields are filled.
    return ReportSnapshot{.name = EditNOM->text(),
                          .firstName = EditPRENOM->text(),
                          .birthDate = EditNAISSANCE->fieldText(),
                          .examinationDate = EditEXAMEN->fieldText(),
                          .sex = COMBOSEX->text(),
                          .height = EDITTAILLE->text(),
                          .weight = EDITPOIDS->text(),
                          .activity = COMBONAP->text(),
                          .black = EDITBLACK->text(),
                          .harris = EDITHARRIS->text(),
                          .roza = EDITROZA->text(),
                          .needBlack = EDITBESOIN1->text(),
                          .needHarris = EDITBESOIN2->text(),
                          .needRoza = EDITBESOIN3->text(),
                          .basalChart = contents(*Chart1),
                          .needsChart = contents(*Chart2)};
}

void Tprogramform::Image2Click() {
    FormuleForm->exec();
}

void Tprogramform::Image7Click() {
    ProposForm->exec();
}

void Tprogramform::PopupMenu1Popup() {
    if (solvaren::confirm(QStringLiteral("Voulez-vous vraiment quitter le programme ?           ")))
        solvaren::Terminate();
}

void Tprogramform::ShowMetabolicResults(const solvaren::MetabolicResults& results) {
    const solvaren::FormatSettings& format = solvaren::userFormatSettings();
    const auto text = [&format](double value) {
        return QString::fromStdString(solvaren::FloatToStr(value, format));
    };
    EDITBLACK->setText(text(results.black));
    EDITHARRIS->setText(text(results.harris));
    EDITROZA->setText(text(results.roza));
    EDITBESOIN1->setText(text(results.needBlack));
    EDITBESOIN2->setText(text(results.needHarris));
    EDITBESOIN3->setText(text(results.needRoza));
    RefillResultCharts(results);
}

void Tprogramform::RefillResultCharts(const solvaren::MetabolicResults& results) {
    Chart1->Clear();
    Chart1->Add(results.black, QStringLiteral("BLACK"), palette::darkRed);
    Chart1->Add(results.harris, QStringLiteral("HARRIS"), palette::orange);
    Chart1->Add(results.roza, QStringLiteral("ROZA"), palette::salmon);
    Chart2->Clear();
    Chart2->Add(results.needBlack, QStringLiteral("BLACK"), palette::darkRed);
    Chart2->Add(results.needHarris, QStringLiteral("HARRIS"), palette::orange);
    Chart2->Add(results.needRoza, QStringLiteral("ROZA"), palette::salmon);
    describeChart(*Chart1, QStringLiteral("kcal"));
    describeChart(*Chart2, QStringLiteral("kcal/j"));
}

// What a screen reader says of a chart besides its title: each bar's label and its mark as shown.
void Tprogramform::describeChart(BarChart& chart, const QString& unit) {
    QStringList bars;
    const BarSeries& series = chart.series().front();
    for (const BarPoint& point : series.points)
        bars.append(point.label + QLatin1Char(' ') +
                    BarChart::markText(series, point, solvaren::userFormatSettings()) + QLatin1Char(' ') +
                    unit);
    chart.setAccessibleDescription(bars.join(QStringLiteral(", ")));
}

void Tprogramform::injectLeftClick(QMouseEvent& pressed) {
    // A press the handler injected itself starts no other.
    if (dynamic_cast<InjectedMouseEvent*>(&pressed))
        return;
    const QPoint global = QCursor::pos();
    QWidget* target = QApplication::widgetAt(global);
    if (!target)
        return;
    const QPointF local = target->mapFromGlobal(QPointF(global));
    QCoreApplication::postEvent(target,
                                new InjectedMouseEvent(QEvent::MouseButtonPress, local, QPointF(global),
                                                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(target,
                                new InjectedMouseEvent(QEvent::MouseButtonRelease, local, QPointF(global),
                                                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

void Tprogramform::Chart1MouseDown(QMouseEvent& event) {
    injectLeftClick(event);
}

void Tprogramform::Chart2MouseDown(QMouseEvent& event) {
    injectLeftClick(event);
}

void Tprogramform::Chart1MouseWheel(QWheelEvent& event) {
    event.accept();
}

void Tprogramform::Chart2MouseWheel(QWheelEvent& event) {
    event.accept();
}

void Tprogramform::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The desktop (taskbar, window list) names the running program by the application title; the window's
    // own caption is never drawn. The native window exists by now and is not mapped yet.
    if (QWindow* native = windowHandle())
        native->setTitle(solvaren::applicationTitle);
    if (!event->spontaneous()) {
        solvaren::runGuarded([this]() { Image10Click(); });
        Chart1->setFocus(Qt::OtherFocusReason);
    }
}

void Tprogramform::closeEvent(QCloseEvent* event) {
    // Closing the main window, for instance from the taskbar, ends the program without a question.
    QWidget::closeEvent(event);
    solvaren::Terminate();
}

void Tprogramform::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // The screen reader's second try at the right-click that has just closed a reference window.
    if (accessibility::followsClosingRightClick())
        return;
    solvaren::runGuarded([this]() { PopupMenu1Popup(); });
}
