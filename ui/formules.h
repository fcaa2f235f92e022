#pragma once

#include <QDialog>

class FormulaLabel;
class HeaderBand;
class PictureBox;
class QLabel;

// The formula reference sheet: a fixed, read-only page of the formulas and coefficients the main window
// uses, shown modally and closed by a right-click anywhere in it.
class TFormuleForm : public QDialog {
    Q_OBJECT
public:
    explicit TFormuleForm(QWidget* parent = nullptr);

    void PopupMenu1Popup();

    void setVisible(bool visible) override;

    HeaderBand* GradPan1 = nullptr;
    PictureBox* Image1 = nullptr;
    PictureBox* Image2 = nullptr;
    FormulaLabel* OHSymbLabel1 = nullptr;
    FormulaLabel* OHSymbLabel2 = nullptr;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

extern TFormuleForm* FormuleForm;
