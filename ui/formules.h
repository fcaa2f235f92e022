#pragma once

#include <QDialog>

// The formula reference sheet, shown modally and closed by a right-click.
class TFormuleForm : public QDialog {
    Q_OBJECT
public:
    explicit TFormuleForm(QWidget* parent = nullptr);
};

extern TFormuleForm* FormuleForm;
