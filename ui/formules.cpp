#include "ui/formules.h"

#include "ui/controls/FormulaLabel.h"
#include "ui/controls/HeaderBand.h"
#include "ui/controls/PictureBox.h"
#include "ui/controls/ScreenFont.h"

#include <QFontMetrics>
#include <QLabel>

#include <string_view>

TFormuleForm* FormuleForm = nullptr;

namespace {

constexpr QRgb PaleYellow = qRgb(255, 248, 179);
constexpr QRgb Amber = qRgb(255, 209, 87);
constexpr QRgb White = qRgb(255, 255, 255);

// The label faces of the sheet: section headings, formula titles, body text, coefficients and note, the
// units heading.
enum class Face { Heading, FormulaTitle, Text, Coefficient, Units };
using enum Face;

struct FaceStyle {
    int pixelSize;
    bool bold;
    QRgb colour;
};

const FaceStyle FaceStyles[] = {
    {21, false, PaleYellow}, {11, true, White}, {16, true, White}, {16, true, Amber}, {19, false, PaleYellow},
};

// Top: left and top of the box; Middle: centred vertically; RightMiddle: right-aligned, centred
// vertically; FitKeepRight: sized to the text, its right edge kept where the box ends.
enum class Placement { Top, Middle, RightMiddle, FitKeepRight };
using enum Placement;

struct LabelRow {
    const char* name;
    QRect box;
    Face face;
    Placement placement;
    QStringView caption;
};

// In the order they lie, bottom to top.
// clang-format off
const LabelRow LabelRows[] = {
    {"Label5", {23, 100, 298, 22}, Heading, Top, u"Calcul du métabolisme de base"},
    {"Label20", {26, 135, 207, 20}, FormulaTitle, Middle, u"Formule de BLACK et collaborateurs"},
    {"Label1", {26, 191, 191, 20}, FormulaTitle, Middle, u"Formule de HARRIS et BENDICT"},
    {"Label6", {26, 208, 671, 19}, Text, Top,
     u"Métabolisme Hommes = ( 13,7516 x Poids ) + ( 500,33 x Taille ) - ( 6,7550 x Age ) + 66,473"},
    {"Label7", {26, 224, 671, 19}, Text, Top,
     u"Métabolisme Femmes = ( 9,5634 x Poids ) + ( 184,96 x Taille ) - ( 4,6756 x Age ) + 655,0955"},
    {"Label2", {26, 247, 183, 20}, FormulaTitle, Middle, u"Formule de ROZA et SHIZGAL"},
    {"Label8", {26, 264, 639, 19}, Text, Top,
     u"Métabolisme Hommes = ( 13,707 x Poids ) + ( 492,3 x Taille ) - ( 6,673 x Age ) + 77,607"},
    {"Label15", {26, 280, 639, 19}, Text, Top,
     u"Métabolisme Femmes = ( 9,740 x Poids ) + ( 172,9 x Taille ) - ( 4,737 x Age ) + 667,051"},
    {"Label9", {23, 308, 330, 24}, Heading, Top, u"Besoins énergétiques journaliers"},
    {"Label17", {26, 336, 503, 19}, Text, Top,
     u"Besoins = Métabolisme de base x Coefficient d' activité physique"},
    {"Label16", {26, 364, 95, 22}, Coefficient, Top, u"CAP = 1,375"},
    {"Label4", {130, 364, 127, 19}, Text, Top, u"Activité réduite"},
    {"Label10", {26, 380, 95, 22}, Coefficient, Top, u"CAP = 1,560"},
    {"Label23", {130, 380, 215, 19}, Text, Top, u"Activité physique modérée"},
    {"Label18", {26, 396, 95, 22}, Coefficient, Top, u"CAP = 1,640"},
    {"Label24", {130, 396, 231, 19}, Text, Top, u"Activité physique moyenne"},
    {"Label19", {26, 412, 95, 22}, Coefficient, Top, u"CAP = 1,820"},
    {"Label25", {130, 412, 135, 19}, Text, Top, u"Activité intense"},
    {"Label22", {26, 440, 615, 22}, Coefficient, Top,
     u"Le niveau d' activité physique doit être estimé sur la moyenne d' une semaine"},
    {"Label11", {548, 308, 149, 22}, Units, FitKeepRight, u"Unités de mesure"},
    {"Label13", {486, 328, 211, 22}, Text, RightMiddle, u"Poids : kg"},
    {"Label14", {486, 344, 211, 22}, Text, RightMiddle, u"Taille : cm"},
    {"Label12", {460, 360, 237, 22}, Text, RightMiddle, u"Métabolisme de base : kcal"},
    {"Label3", {460, 376, 237, 22}, Text, RightMiddle, u"Besoins énergétiques : kcal/j"},
};
// clang-format on

struct FormulaRow {
    const char* name;
    QRect box;
    QStringView caption;
};

const FormulaRow FormulaRows[] = {
    {"OHSymbLabel1",
     {26, 156, 543, 19},
     u"$Métabolisme Hommes = 1,083 x 239 x Poids $>0,48 $x Taille $>0,50 $x Age $>- 0,13"},
    {"OHSymbLabel2",
     {26, 172, 543, 19},
     u"$Métabolisme Femmes = 0,963 x 239 x Poids $>0,48 $x Taille $>0,50 $x Age $>- 0,13"},
};

QLabel* MakeLabel(const LabelRow& row, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(row.name));
    label->setTextFormat(Qt::PlainText);
    label->setText(row.caption.toString());

    const FaceStyle& style = FaceStyles[static_cast<std::size_t>(row.face)];
    const QFont font = Arial(style.pixelSize, style.bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(style.colour));
    label->setPalette(palette);

    QRect box = row.box;
    switch (row.placement) {
    case Top:
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        break;
    case Middle:
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    case RightMiddle:
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case FitKeepRight: {
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        const QFontMetrics metrics(font);
        const int width = metrics.horizontalAdvance(label->text());
        box = QRect(row.box.right() + 1 - width, row.box.top(), width, metrics.height());
        break;
    }
    }
    label->setGeometry(box);
    return label;
}

FormulaLabel* MakeFormula(const FormulaRow& row, QWidget* parent) {
    auto* label = new FormulaLabel(parent);
    label->setObjectName(QLatin1String(row.name));
    label->setCaption(row.caption.toString());
    label->setGeometry(row.box);
    return label;
}

} // namespace

TFormuleForm::TFormuleForm(QWidget* parent)
    : ReferenceWindow(QStringLiteral("FormuleForm"), QSize(722, 494), QColor(140, 132, 104), parent) {
    // Created bottom to top: the disc beneath every text, the band above everything.
    Image2 = new PictureBox(QStringLiteral(":/art/disc-formules.png"), this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(201, 130, 320, 320);

    // The two formula lines come right after their title, which none of them overlaps, so that a screen
    // reader reads the sheet in its order.
    for (const LabelRow& row : LabelRows) {
        MakeLabel(row, this);
        if (std::string_view(row.name) == "Label20") {
            OHSymbLabel1 = MakeFormula(FormulaRows[0], this);
            OHSymbLabel2 = MakeFormula(FormulaRows[1], this);
        }
    }

    GradPan1 = new HeaderBand(this);
    GradPan1->setObjectName(QStringLiteral("GradPan1"));
    GradPan1->setEffect(HeaderBand::Effect::Flat);
    GradPan1->setColors(QColor(255, 209, 87), QColor(128, 0, 0));
    GradPan1->setGeometry(0, 0, width(), 85);

    Image1 = new PictureBox(QStringLiteral(":/art/logo-367x65.png"), GradPan1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(177, 10, 367, 65);
}
