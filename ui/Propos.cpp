#include "ui/Propos.h"

#include "controls/Accessibility.h"
#include "controls/HeaderBand.h"
#include "controls/LabelRow.h"
#include "controls/LinkLabel.h"
#include "controls/Palette.h"
#include "controls/PictureBox.h"
#include "controls/ScreenFont.h"
#include "controls/TextFader.h"

#include <QLabel>
#include <QPainter>

using namespace solvaren;

TProposForm* ProposForm = nullptr;

namespace {

const QString profession = QStringLiteral("Médecin nutritionniste");
// Each fits the fading line's 349 pixels on one line.
const QStringList diplomas = {
    QStringLiteral("Docteur en médecine, Faculté de médecine"),
    QStringLiteral("Diplôme universitaire de nutrition clinique"),
    QStringLiteral("Diplôme universitaire de diététique et nutrition humaine"),
    QStringLiteral("Capacité de médecine du sport"),
    QStringLiteral("Attestation d'études universitaires de nutrition du sportif"),
    QStringLiteral("Diplôme interuniversitaire de prise en charge de l'obésité"),
    QStringLiteral("Certificat d'études spéciales d'endocrinologie"),
    QStringLiteral("Diplôme universitaire d'éducation thérapeutique du patient"),
    QStringLiteral("Ancien attaché des hôpitaux, service d'endocrinologie"),
};
const QString webAddress = QStringLiteral("https://www.veldrane.example.org");
// Shown without its scheme, which would not fit the link's 206 pixels.
const QString webCaption = QStringLiteral("www.veldrane.example.org");
// The same address as in the main window's footer.
const QString mailAddress = QStringLiteral("veldrane@example.org");

} // namespace

TProposForm::TProposForm(QWidget* parent)
    : ReferenceWindow(QStringLiteral(" A propos"), QStringLiteral("A propos"), QSize(401, 236),
                      palette::referenceWindowColor, parent) {
    // Creation order is stacking order: the disc lies beneath the texts and the fading line.
    createHeader();
    createDisc();
    createCredits();
    createFadingLine();
    createLinks();
}

void TProposForm::createHeader() {
    // Wider than the window on both sides, so the band reaches its edges; the window clips the overhang.
    GradPan1 = new HeaderBand(this);
    GradPan1->setObjectName(QStringLiteral("GradPan1"));
    GradPan1->setGeometry(-6, 0, 414, 64);
    GradPan1->setEffect(HeaderBand::Effect::VerticalIn);
    GradPan1->setColors(palette::amber, palette::amber);

    Image1 = new PictureBox(QStringLiteral(":/art/logo-306x45.png"), GradPan1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(54, 10, 306, 45);
}

void TProposForm::createDisc() {
    Image2 = new PictureBox(QStringLiteral(":/art/disc-propos.png"), this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(148, 72, 105, 105);
}

void TProposForm::createCredits() {
    constexpr LabelFace bold{16, true, QColorConstants::White};
    constexpr Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignTop;
    Label6 = makeLabel({"Label6", {55, 72, 289, 22}, u"Logiciel développé par le", bold, centred}, this);
    Label5 = makeLabel(
        {"Label5", {56, 100, 289, 22}, u"Docteur VELDRANE", {21, false, palette::paleYellow}, centred}, this);
    Label2 = makeLabel(
        {"Label2", {56, 124, 289, 22}, profession, {16, false, QColorConstants::White}, centred}, this);
    // The three lines are one sentence, read as one: a screen reader presenting the window passes over
    // a label of one or two words, and would say "Logiciel développé par le" alone.
    Label6->setAccessibleName(QStringLiteral("Logiciel développé par le Docteur VELDRANE, ") + profession);
    accessibility::setIgnored(Label5);
    accessibility::setIgnored(Label2);
    Label4 = makeLabel({"Label4", {60, 184, 77, 19}, u"Site Web :", bold, Left, LabelFit::Text}, this);
    Label1 = makeLabel({"Label1", {74, 204, 56, 19}, u"E mail :", bold, Left, LabelFit::Text}, this);
}

void TProposForm::createFadingLine() {
    TextFader1 = new TextFader(this);
    TextFader1->setObjectName(QStringLiteral("TextFader1"));
    TextFader1->setGeometry(26, 152, 349, 25);
    TextFader1->setFont(arial(13));
    QPalette colors = TextFader1->palette();
    colors.setColor(QPalette::WindowText, Qt::white);
    TextFader1->setPalette(colors);
    TextFader1->setLines(diplomas);
    TextFader1->setLineDelay(1250);
    TextFader1->setFadeDelay(30);
    TextFader1->setFadeStep(4);
    TextFader1->setRepeatCount(0);
    TextFader1->setBackdrop([this](QPainter& painter) { paintUnderFadingLine(painter); });
}

// The lower part of the disc is all that lies under the line; the disc draws that part itself.
void TProposForm::paintUnderFadingLine(QPainter& painter) const {
    if (Image2->isHidden())
        return;
    const QRect line = TextFader1->geometry();
    const QRect under = Image2->geometry().intersected(line);
    if (under.isEmpty())
        return;
    Image2->render(&painter, under.topLeft() - line.topLeft(), QRegion(under.translated(-Image2->pos())),
                   QWidget::RenderFlags());
}

void TProposForm::createLinks() {
    const auto link = [this](const char* name, const QRect& box, const QString& caption, const QString& url,
                             Qt::Alignment alignment) {
        auto* label = new LinkLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setGeometry(box);
        label->setNormalLook({caption, arial(16), Qt::white, alignment});
        label->setHoverLook({caption, arial(16, false, true), palette::amber, alignment});
        label->setUrl(url);
        return label;
    };
    AsUrlLabel3 =
        link("AsUrlLabel3", {143, 184, 206, 18}, webCaption, webAddress, Qt::AlignLeft | Qt::AlignTop);
    AsUrlLabel2 = link("AsUrlLabel2", {135, 204, 200, 18}, mailAddress,
                       QStringLiteral("mailto:") + mailAddress, Qt::AlignLeft | Qt::AlignVCenter);
    // Reached with Tab, after the window itself, so that a screen reader can reach and open them; each is
    // labelled by the text before it.
    for (LinkLabel* label : {AsUrlLabel3, AsUrlLabel2})
        label->setFocusPolicy(Qt::TabFocus);
    Label4->setBuddy(AsUrlLabel3);
    Label1->setBuddy(AsUrlLabel2);
}
