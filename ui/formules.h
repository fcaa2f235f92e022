#pragma once

#include "ui/ReferenceWindow.h"

class QLabel;

namespace solvaren {

class FormulaLabel;
class HeaderBand;
class PictureBox;

} // namespace solvaren

// The formula reference sheet: a fixed, read-only page of the formulas and coefficients the main window
// uses, shown modally and closed by a right-click anywhere in it.
class TFormuleForm : public solvaren::ReferenceWindow {
    Q_OBJECT
public:
    explicit TFormuleForm(QWidget* parent = nullptr);

    solvaren::HeaderBand* GradPan1 = nullptr;
    solvaren::PictureBox* Image1 = nullptr;
    solvaren::PictureBox* Image2 = nullptr;
    solvaren::FormulaLabel* OHSymbLabel1 = nullptr;
    solvaren::FormulaLabel* OHSymbLabel2 = nullptr;
};

extern TFormuleForm* FormuleForm;
