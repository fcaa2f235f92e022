#pragma once

#include <QDialog>

// The About window, shown modally and closed by a right-click.
class TProposForm : public QDialog {
    Q_OBJECT
public:
    explicit TProposForm(QWidget* parent = nullptr);
};

extern TProposForm* ProposForm;
