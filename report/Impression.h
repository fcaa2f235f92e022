#pragma once

#include <QObject>

// The one-page A4 report, never shown on screen, printed on the default printer.
class TQuickReportImage : public QObject {
    Q_OBJECT
public:
    explicit TQuickReportImage(QObject* parent = nullptr);
};

extern TQuickReportImage* QuickReportImage;
