#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <utility>
#include <vector>

namespace solvaren {

// A one-line label whose caption is cut at "$" into pieces, each drawn in its own face: a piece starting
// with ">" in the small face (an exponent), "<" in the small face set low, "!" in the strong face, "~" in
// the symbol face, any other piece in the text face. The run is left-aligned and centred vertically; every
// piece hangs from the run's top, so small pieces stand raised. The faces start as the formula sheet's:
// Arial 16 px bold white, Arial 13 px bold light yellow, Arial 19 px bold black, Symbol 19 px bold blue.
class FormulaLabel : public QWidget {
    Q_OBJECT
public:
    enum class Face { Text, Small, SmallLow, Strong, Symbol };

    struct Style {
        QFont font;
        QColor color;
    };

    struct Piece {
        QString text; // without its markup character
        Face face = Face::Text;
        QRect rect; // the piece's own cell: left, top, its width, its font's line height
        QRect clip; // from the piece's start to the run's right, the run's full height
    };

    struct Run {
        QRect box;
        std::vector<Piece> pieces;
    };

    using Fonts = std::array<QFont, 4>; // text, small, strong, symbol

    explicit FormulaLabel(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const { return caption_; }

    void setStyle(Face face, const QFont& font, const QColor& color);
    const Style& style(Face face) const;

    QSize sizeHint() const override;

    // Where every piece of the caption goes in a label of the given height.
    static Run Layout(const QString& caption, const Fonts& fonts, int labelHeight);
    // Top and bottom of a run of the given height centred in a label, as the drawing truncates them.
    static std::pair<int, int> verticalSpan(int labelHeight, int runHeight);
    // A piece's width, tabs expanded to multiples of eight average character widths.
    static int textWidth(const QFont& font, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Fonts fonts() const;

    QString caption_;
    std::array<Style, 4> styles_;
};

} // namespace solvaren
