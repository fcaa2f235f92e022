#include "ui/Propos.h"

TProposForm* ProposForm = nullptr;

TProposForm::TProposForm(QWidget* parent) : QDialog(parent) {}
