#pragma once

#include "ui/ReferenceWindow.h"

class FormulaLabel;
class HeaderBand;
class PictureBox;
class QLabel;

// The formula reference sheet: a fixed, read-only page of the formulas and coefficients the main window
// uses, shown modally and closed by a right-click anywhere in it.
class TFormuleForm : public ReferenceWindow {
    Q_OBJECT
public:
    explicit TFormuleForm(QWidget* parent = nullptr);

    HeaderBand* GradPan1 = nullptr;
    PictureBox* Image1 = nullptr;
    PictureBox* Image2 = nullptr;
    FormulaLabel* OHSymbLabel1 = nullptr;
    FormulaLabel* OHSymbLabel2 = nullptr;
};

extern TFormuleForm* FormuleForm;
