#pragma once

// The floor of the printed page: a bare page with the report's texts in their fonts, as many filled
// rectangles and gradient bars as it draws, and none of its layout work, text breaking, picture or chart
// drawing. The fonts are the report's own: embedding a font face in the document is the price of printing
// in it, not of the way the report prints.

#include "report/Impression.h"

#include <QFont>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QString>

struct FloorText {
    QString text;
    QFont font;
};

struct FloorPage {
    QList<FloorText> texts;
    int rectangles = 0;
    int bars = 0;
};

// What the report's page holds as it stands now: its texts (the charts' titles, labels and marks among
// them, the marks in the labels' font), its rectangles (the band, the strips, the charts' backgrounds,
// title bands and mark boxes) and its bars.
inline FloorPage countPage(const TQuickReportImage& report, const solvaren::FormatSettings& format) {
    FloorPage page;
    page.rectangles = 1;
    for (const auto& element : report.elements()) {
        switch (element->kind()) {
        case solvaren::ReportElement::Kind::Text:
            if (!element->caption().isEmpty())
                page.texts.append({element->caption(), element->font()});
            break;
        case solvaren::ReportElement::Kind::FilledRectangle:
            ++page.rectangles;
            break;
        case solvaren::ReportElement::Kind::Picture:
            break;
        case solvaren::ReportElement::Kind::ChartArea: {
            const solvaren::ReportChart& chart =
                static_cast<const solvaren::ReportChartArea&>(*element).chart();
            page.texts.append({chart.settings.title, chart.settings.titleFont});
            page.rectangles += 2;
            if (chart.series.empty())
                break;
            for (const solvaren::BarPoint& point : chart.series.front().points) {
                page.texts.append({point.label, chart.settings.labelsFont});
                page.texts.append({solvaren::BarChart::markText(chart.series.front(), point, format),
                                   chart.settings.labelsFont});
                ++page.rectangles;
                ++page.bars;
            }
            break;
        }
        }
    }
    return page;
}

inline void drawFloorPage(QPainter& painter, const FloorPage& page) {
    const double perMm = painter.device()->logicalDpiX() / 25.4;
    const auto mm = [perMm](double x, double y, double w, double h) {
        return QRectF(x * perMm, y * perMm, w * perMm, h * perMm);
    };
    painter.fillRect(mm(10, 10, 190, 277), Qt::white);
    for (int i = 1; i < page.rectangles; ++i)
        painter.fillRect(mm(12, 12 + 6.0 * i, 12, 5), QColor(77, 77, 57));
    for (int i = 0; i < page.bars; ++i) {
        const QRectF bar = mm(40 + 20.0 * i, 120, 12, 60);
        QLinearGradient gradient(bar.topLeft(), bar.bottomLeft());
        gradient.setColorAt(0.0, QColor(255, 200, 160));
        gradient.setColorAt(1.0, QColor(255, 128, 0));
        painter.fillRect(bar, gradient);
    }
    painter.setPen(Qt::black);
    for (qsizetype i = 0; i < page.texts.size(); ++i) {
        // The fonts come in pixels of the 96-dpi screen; the page is drawn in the device's own units.
        QFont font = page.texts[i].font;
        font.setPointSizeF(font.pixelSize() * 0.75);
        painter.setFont(font);
        painter.drawText(QPointF((40 + 80.0 * static_cast<double>(i % 2)) * perMm,
                                 (40 + 5.0 * static_cast<double>(i / 2)) * perMm),
                         page.texts[i].text);
    }
}
