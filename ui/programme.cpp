#include "ui/programme.h"

Tprogramform* programform = nullptr;

Tprogramform::Tprogramform(QWidget* parent) : QWidget(parent) {}
Tprogramform::~Tprogramform() = default;
void Tprogramform::FormCreate() {}
void Tprogramform::Image5Click() {}
void Tprogramform::Image10Click() {}
void Tprogramform::Image11Click() {}
void Tprogramform::Image2Click() {}
void Tprogramform::Image7Click() {}
void Tprogramform::PopupMenu1Popup() {}
void Tprogramform::ShowMetabolicResults(const solvaren::MetabolicResults&) {}
void Tprogramform::RefillResultCharts(const solvaren::MetabolicResults&) {}
void Tprogramform::Chart1MouseDown(QMouseEvent&) {}
void Tprogramform::Chart2MouseDown(QMouseEvent&) {}
void Tprogramform::Chart1MouseWheel(QWheelEvent&) {}
void Tprogramform::Chart2MouseWheel(QWheelEvent&) {}
void Tprogramform::showEvent(QShowEvent*) {}
void Tprogramform::closeEvent(QCloseEvent*) {}
void Tprogramform::contextMenuEvent(QContextMenuEvent*) {}
void Tprogramform::createHeader() {}
void Tprogramform::createEntryRows() {}
void Tprogramform::createResultRows() {}
void Tprogramform::createCommandRow() {}
void Tprogramform::createCharts() {}
void Tprogramform::createFooter() {}
void Tprogramform::setTabOrder() {}
void Tprogramform::wireCommands() {}
void Tprogramform::InjectLeftClick() {}
