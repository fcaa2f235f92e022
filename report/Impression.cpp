#include "report/Impression.h"

TQuickReportImage* QuickReportImage = nullptr;

TQuickReportImage::TQuickReportImage(QObject* parent) : QObject(parent) {}
