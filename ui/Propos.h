#pragma once

#include "ui/ReferenceWindow.h"

class QLabel;
class QPainter;

namespace solvaren {

class HeaderBand;
class LinkLabel;
class PictureBox;
class TextFader;

} // namespace solvaren

// The About window: the author's credits, the diplomas in a fading line and two links. It is shown
// modally and closed by a right-click anywhere in it; nothing else closes it, not even Escape.
class TProposForm : public solvaren::ReferenceWindow {
    Q_OBJECT
public:
    explicit TProposForm(QWidget* parent = nullptr);

    solvaren::HeaderBand* GradPan1 = nullptr;
    solvaren::PictureBox* Image1 = nullptr;
    solvaren::PictureBox* Image2 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label2 = nullptr;
    solvaren::TextFader* TextFader1 = nullptr;
    QLabel* Label4 = nullptr;
    solvaren::LinkLabel* AsUrlLabel3 = nullptr;
    QLabel* Label1 = nullptr;
    solvaren::LinkLabel* AsUrlLabel2 = nullptr;

private:
    void createHeader();
    void createDisc();
    void createCredits();
    void createFadingLine();
    void createLinks();
    void paintUnderFadingLine(QPainter& painter) const;
};

extern TProposForm* ProposForm;
