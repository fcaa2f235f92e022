#include "ui/formules.h"

TFormuleForm* FormuleForm = nullptr;

TFormuleForm::TFormuleForm(QWidget* parent) : QDialog(parent) {}
