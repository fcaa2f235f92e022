/*
 * Lays out the formula sheet from two constant tables, one of plain labels and one of formula
 * lines, at fixed pixel positions. The constructor walks the label table once, and each row
 * becomes a child widget of the window. The order of creation sets both the stacking and the
 * reading order, so moving a row in the table changes more than the source. Nothing is computed
 * here: the coefficients are only text, and changing one does not alter any calculation.
 */
#include "ui/formules.h"

#include "controls/FormulaLabel.h"
#include "controls/HeaderBand.h"
#include "controls/LabelRow.h"
#include "controls/Palette.h"
#include "controls/PictureBox.h"

#include <QLabel>

#include <string_view>

using namespace solvaren;

// Owns nothing: InstanceSet sets it once the sheet is built and clears it after deleting the
// sheet.
TFormuleForm* FormuleForm = nullptr;

namespace {

// The label faces of the sheet: section headings, formula titles, body text, coefficients and note, the
// units heading.
constexpr LabelFace heading{21, false, palette::paleYellow};
constexpr LabelFace formulaTitle{11, true, QColorConstants::White};
constexpr LabelFace Text{16, true, QColorConstants::White};
constexpr LabelFace coefficient{16, true, palette::amber};
constexpr LabelFace units{19, false, palette::paleYellow};

constexpr Qt::Alignment top = Qt::AlignLeft | Qt::AlignTop;
constexpr Qt::Alignment middle = Qt::AlignLeft | Qt::AlignVCenter;
// For the unit lines, whose boxes share one right edge: 486 + 211 and 460 + 237 both give 697,
// where the box of their heading, 548 + 149, ends too.
constexpr Qt::Alignment rightMiddle = Qt::AlignRight | Qt::AlignVCenter;

// In the order they lie, bottom to top.
// clang-format off
const LabelRow labelRows[] = {
    {"Label5", {23, 100, 298, 22}, u"Calcul du métabolisme de base", heading, top},
    {"Label20", {26, 135, 207, 20}, u"Formule de BLACK et collaborateurs", formulaTitle, middle},
    {"Label1", {26, 191, 191, 20}, u"Formule de HARRIS et BENDICT", formulaTitle, middle},
    {"Label6", {26, 208, 671, 19},
     u"Métabolisme Hommes = ( 13,7516 x Poids ) + ( 500,33 x Taille ) - ( 6,7550 x Age ) + 66,473",
     Text, top},
    {"Label7", {26, 224, 671, 19},
     u"Métabolisme Femmes = ( 9,5634 x Poids ) + ( 184,96 x Taille ) - ( 4,6756 x Age ) + 655,0955",
     Text, top},
    {"Label2", {26, 247, 183, 20}, u"Formule de ROZA et SHIZGAL", formulaTitle, middle},
    {"Label8", {26, 264, 639, 19},
     u"Métabolisme Hommes = ( 13,707 x Poids ) + ( 492,3 x Taille ) - ( 6,673 x Age ) + 77,607", Text, top},
    {"Label15", {26, 280, 639, 19},
     u"Métabolisme Femmes = ( 9,740 x Poids ) + ( 172,9 x Taille ) - ( 4,737 x Age ) + 667,051", Text, top},
    {"Label9", {23, 308, 330, 24}, u"Besoins énergétiques journaliers", heading, top},
    {"Label17", {26, 336, 503, 19},
     u"Besoins = Métabolisme de base x Coefficient d' activité physique", Text, top},
    {"Label16", {26, 364, 95, 22}, u"CAP = 1,375", coefficient, top},
    {"Label4", {130, 364, 127, 19}, u"Activité réduite", Text, top},
    {"Label10", {26, 380, 95, 22}, u"CAP = 1,560", coefficient, top},
    {"Label23", {130, 380, 215, 19}, u"Activité physique modérée", Text, top},
    {"Label18", {26, 396, 95, 22}, u"CAP = 1,640", coefficient, top},
    {"Label24", {130, 396, 231, 19}, u"Activité physique moyenne", Text, top},
    {"Label19", {26, 412, 95, 22}, u"CAP = 1,820", coefficient, top},
    {"Label25", {130, 412, 135, 19}, u"Activité intense", Text, top},
    {"Label22", {26, 440, 615, 22},
     u"Le niveau d' activité physique doit être estimé sur la moyenne d' une semaine", coefficient, top},
    {"Label11", {548, 308, 149, 22}, u"Unités de mesure", units, top, LabelFit::TextKeepRight},
    {"Label13", {486, 328, 211, 22}, u"Poids : kg", Text, rightMiddle},
    {"Label14", {486, 344, 211, 22}, u"Taille : cm", Text, rightMiddle},
    {"Label12", {460, 360, 237, 22}, u"Métabolisme de base : kcal", Text, rightMiddle},
    {"Label3", {460, 376, 237, 22}, u"Besoins énergétiques : kcal/j", Text, rightMiddle},
};
// clang-format on

struct FormulaRow {
    const char* name;
    QRect box;
    QStringView caption;
};

// The constructor takes these rows by index, so their order decides which one becomes
// OHSymbLabel1. The lines are 16 pixels apart but 19 high, so the second box covers the last 3
// pixel rows of the first.
const FormulaRow formulaRows[] = {
    {"OHSymbLabel1",
     {26, 156, 543, 19},
     u"$Métabolisme Hommes = 1,083 x 239 x Poids $>0,48 $x Taille $>0,50 $x Age $>- 0,13"},
    {"OHSymbLabel2",
     {26, 172, 543, 19},
     u"$Métabolisme Femmes = 0,963 x 239 x Poids $>0,48 $x Taille $>0,50 $x Age $>- 0,13"},
};

// The counterpart of makeLabel() for formula lines. The row gives no font or colour, and the
// parent deletes the label.
FormulaLabel* makeFormula(const FormulaRow& row, QWidget* parent) {
    auto* label = new FormulaLabel(parent);
    label->setObjectName(QLatin1String(row.name));
    label->setCaption(row.caption.toString());
    label->setGeometry(row.box);
    return label;
}

} // namespace

TFormuleForm::TFormuleForm(QWidget* parent)
    : ReferenceWindow(QStringLiteral("FormuleForm"), QStringLiteral("Formules"), QSize(722, 494),
                      palette::referenceWindowColor, parent) {
    // Created bottom to top: the disc beneath every text, the band above everything.
    Image2 = new PictureBox(QStringLiteral(":/art/disc-formules.png"), this);
    Image2->setObjectName(QStringLiteral("Image2"));
    // Centred across the window: (722 - 320) / 2 = 201.
    Image2->setGeometry(201, 130, 320, 320);

    // The two formula lines come right after their title, which none of them overlaps, so that a screen
    // reader reads the sheet in its order.
    for (const LabelRow& row : labelRows) {
        // The returned pointer is not kept: the window owns the label, which can still be found by
        // its object name.
        makeLabel(row, this);
        // The string_view makes this a comparison of characters, not of addresses. If the row were
        // renamed in the table alone, the formula lines would not be created and both pointers
        // would stay null.
        if (std::string_view(row.name) == "Label20") {
            OHSymbLabel1 = makeFormula(formulaRows[0], this);
            OHSymbLabel2 = makeFormula(formulaRows[1], this);
        }
    }

    GradPan1 = new HeaderBand(this);
    GradPan1->setObjectName(QStringLiteral("GradPan1"));
    GradPan1->setEffect(HeaderBand::Effect::Flat);
    GradPan1->setColors(palette::amber, palette::maroon);
    // The base constructor has already fixed the size, so width() is 722 here. The band ends at
    // 85, above the first heading at 100.
    GradPan1->setGeometry(0, 0, width(), 85);

    // A child of the band, so its position counts from the band's corner and it is painted over
    // the band. It sits centred there: (85 - 65) / 2 = 10 down, and 177 pixels free on the left
    // against 178 on the right.
    Image1 = new PictureBox(QStringLiteral(":/art/logo-367x65.png"), GradPan1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(177, 10, 367, 65);
}
