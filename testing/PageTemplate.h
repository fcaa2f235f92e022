#pragma once

// The printed page as it must come out, written down once by hand: every text of the page template with
// its box, alignment, face and size, and the two chart areas. The tests read the printed PDF against this
// table, never against the report's own elements, so a wrong caption, box or face in the report shows.

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstddef>

namespace pagetext {

enum class Align { Left, Right, Centre };

struct TemplateText {
    const char* name;
    QRectF box;   // left, top, width, height in millimetres from the band's top-left corner
    QString text; // the caption; for a value field, empty: the print command fills it
    int pointSize;
    bool bold;
    Align align;
    bool value = false; // one of the fourteen value fields
};

// The band lies at the top and left margins of the sheet.
inline constexpr double bandLeft = 10.0;
inline constexpr double bandTop = 10.0;

inline QRectF onSheet(const QRectF& bandBox) {
    return bandBox.translated(bandLeft, bandTop);
}

// Every text element of the page, in the page's order from top to bottom. Static texts are 12 pt regular
// and left-aligned, value fields and units 12 pt bold and right-aligned, the result headings bold and
// left-aligned, the two title lines 18 pt regular and centred, the credit line 12 pt regular and centred;
// all in Arial.
inline const QList<TemplateText>& pageTemplate() {
    static const QList<TemplateText> rows = [] {
        const auto caption = [](const char* name, QRectF box, const char* text) {
            return TemplateText{name, box, QString::fromUtf8(text), 12, false, Align::Left};
        };
        const auto value = [](const char* name, QRectF box) {
            return TemplateText{name, box, QString(), 12, true, Align::Right, true};
        };
        const auto unit = [](const char* name, QRectF box, const char* text) {
            return TemplateText{name, box, QString::fromUtf8(text), 12, true, Align::Right};
        };
        const auto heading = [](const char* name, QRectF box, const char* text) {
            return TemplateText{name, box, QString::fromUtf8(text), 12, true, Align::Left};
        };
        const auto title = [](const char* name, QRectF box, const char* text) {
            return TemplateText{name, box, QString::fromUtf8(text), 18, false, Align::Centre};
        };
        return QList<TemplateText>{
            title("QRLabel26", {14.82, 27.25, 173.83, 7.41}, "Calcul du métabolisme de base"),
            title("QRLabel46", {14.82, 33.60, 173.83, 7.41}, "et des besoins énergétiques journaliers"),

            caption("QRLabel14", {35.98, 44.19, 53.18, 5.03}, "Nom"),
            value("QRLabel2", {114.30, 44.19, 53.18, 5.29}),
            caption("QRLabel15", {35.98, 50.54, 53.18, 5.03}, "Prénom"),
            value("QRLabel3", {114.30, 50.54, 53.18, 5.29}),
            caption("QRLabel16", {35.98, 56.89, 53.18, 5.03}, "Date de naissance"),
            value("QRLabel4", {114.30, 56.89, 53.18, 5.29}),
            caption("QRLabel17", {35.98, 63.24, 53.18, 5.03}, "Date de l' examen"),
            value("QRLabel5", {114.30, 63.24, 53.18, 5.29}),
            caption("QRLabel36", {35.98, 69.59, 53.18, 5.03}, "Sexe du sujet"),
            value("QRLabel40", {114.30, 69.59, 53.18, 5.29}),
            caption("QRLabel38", {35.98, 75.94, 53.18, 5.03}, "Taille"),
            value("QRLabel42", {120.65, 75.94, 38.36, 5.29}),
            unit("QRLabel19", {160.87, 75.94, 6.61, 5.29}, "cm"),
            caption("QRLabel39", {35.98, 82.29, 53.18, 5.03}, "Poids corporel"),
            value("QRLabel43", {120.65, 82.29, 38.36, 5.29}),
            unit("QRLabel33", {160.87, 82.29, 6.61, 5.29}, "kg"),
            caption("QRLabel44", {35.98, 88.64, 53.18, 5.03}, "Niveau d' activité physique"),
            value("QRLabel45", {127.00, 88.64, 40.48, 5.29}),

            heading("QRLabel25", {35.98, 195.26, 53.18, 5.29}, "Métabolisme de base"),
            caption("QRLabel27", {35.98, 200.82, 53.18, 5.03}, "Formule de Black"),
            value("QRLabel8", {131.23, 200.82, 23.55, 5.29}),
            unit("QRLabel35", {158.75, 200.82, 8.73, 5.29}, "kcal"),
            caption("QRLabel22", {35.98, 207.17, 72.23, 5.03}, "Formule de HARRIS et BENEDICT"),
            value("QRLabel10", {131.23, 207.17, 23.55, 5.29}),
            unit("QRLabel29", {158.75, 207.17, 8.73, 5.29}, "kcal"),
            caption("QRLabel23", {35.98, 213.52, 65.35, 5.03}, "Formule de ROZA et SHIZGAL"),
            value("QRLabel12", {131.23, 213.52, 23.55, 5.29}),
            unit("QRLabel30", {158.75, 213.52, 8.73, 5.29}, "kcal"),

            heading("QRLabel7", {35.98, 220.66, 72.23, 5.29}, "Besoins énergétiques journaliers"),
            caption("QRLabel9", {35.98, 226.22, 53.18, 5.03}, "Formule de BLACK"),
            value("QRLabel18", {131.23, 226.22, 23.55, 5.29}),
            unit("QRLabel31", {156.63, 226.22, 10.85, 5.29}, "kcal/j"),
            caption("QRLabel32", {35.98, 232.57, 72.23, 5.03}, "Formule de HARRIS et BENEDICT"),
            value("QRLabel6", {131.23, 232.57, 23.55, 5.29}),
            unit("QRLabel28", {156.63, 232.57, 10.85, 5.29}, "kcal/j"),
            caption("QRLabel34", {35.98, 238.92, 59.53, 5.03}, "Formule de ROZA et SHIZGAL"),
            value("QRLabel37", {131.23, 238.92, 23.55, 5.29}),
            unit("QRLabel41", {156.63, 238.92, 10.85, 5.29}, "kcal/j"),

            TemplateText{"QRLabel11",
                         {14.82, 264.32, 173.83, 5.03},
                         QStringLiteral("Logiciel développé par le Docteur VELDRANE"),
                         12,
                         false,
                         Align::Centre},
        };
    }();
    return rows;
}

// The fourteen value fields in the order the print command fills them: the patient's eight entries, then
// the basal metabolism by BLACK, HARRIS and ROZA, then the daily needs in the same order.
inline const QStringList& valueFieldOrder() {
    static const QStringList names{
        QStringLiteral("QRLabel2"),  QStringLiteral("QRLabel3"),  QStringLiteral("QRLabel4"),
        QStringLiteral("QRLabel5"),  QStringLiteral("QRLabel40"), QStringLiteral("QRLabel42"),
        QStringLiteral("QRLabel43"), QStringLiteral("QRLabel45"), QStringLiteral("QRLabel8"),
        QStringLiteral("QRLabel10"), QStringLiteral("QRLabel12"), QStringLiteral("QRLabel18"),
        QStringLiteral("QRLabel6"),  QStringLiteral("QRLabel37")};
    return names;
}

// The two chart areas side by side below the patient block; what they print is the charts', not the
// template's.
struct TemplateArea {
    const char* name;
    QRectF box;
};

inline const QList<TemplateArea>& chartAreas() {
    static const QList<TemplateArea> areas{{"QRChart1", {35.72, 93.93, 63.76, 99.75}},
                                           {"QRChart2", {103.72, 93.93, 63.76, 99.75}}};
    return areas;
}

} // namespace pagetext
