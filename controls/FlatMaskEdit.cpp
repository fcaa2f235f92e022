#include "controls/FlatMaskEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

#include <optional>

namespace solvaren {

namespace {

const QString incorrectValue =
    QStringLiteral("Valeur d'entrée incorrecte. Utiliser Echap pour abandonner les modifications");

struct PlaceKind {
    QChar qtMask;
    bool required;
};

// The classic mask letters and Qt's for the same place: Qt swaps the meaning of 0 and 9.
std::optional<PlaceKind> kindOf(QChar c) {
    switch (c.unicode()) {
    case '0':
        return PlaceKind{QLatin1Char('9'), true};
    case '9':
        return PlaceKind{QLatin1Char('0'), false};
    case '#':
        return PlaceKind{QLatin1Char('#'), false};
    case 'L':
        return PlaceKind{QLatin1Char('A'), true};
    case 'l':
        return PlaceKind{QLatin1Char('a'), false};
    case 'A':
        return PlaceKind{QLatin1Char('N'), true};
    case 'a':
        return PlaceKind{QLatin1Char('n'), false};
    case 'C':
        return PlaceKind{QLatin1Char('X'), true};
    case 'c':
        return PlaceKind{QLatin1Char('x'), false};
    default:
        return std::nullopt;
    }
}

// Switching windows (the error box among them) or opening a menu is not leaving the field.
bool switchesWindow(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

FlatMaskEdit::FlatMaskEdit(QWidget* parent) : FlatEdit(parent) {
    setMaxLength(10);
}

void FlatMaskEdit::setEditMask(const QString& mask, const QString& dateSeparator) {
    static const QString qtSpecial = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{};");
    QString qtMask;
    places_.clear();
    const auto addLiteral = [&](const QString& text) {
        for (QChar c : text) {
            if (qtSpecial.contains(c))
                qtMask += QLatin1Char('\\');
            qtMask += c;
            places_.push_back({true, false});
        }
    };

    qsizetype i = 0;
    for (; i < mask.size() && mask[i] != QLatin1Char(';'); ++i) {
        const QChar c = mask[i];
        if (c == QLatin1Char('\\')) {
            if (i + 1 < mask.size())
                addLiteral(QString(mask[++i]));
        } else if (c == QLatin1Char('!')) {
            // Only says how blanks are stored; nothing to show.
        } else if (c == QLatin1Char('<') && i + 1 < mask.size() && mask[i + 1] == QLatin1Char('>')) {
            qtMask += QLatin1Char('!');
            ++i;
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>')) {
            qtMask += c;
        } else if (c == QLatin1Char('/')) {
            addLiteral(dateSeparator);
        } else if (c == QLatin1Char('_')) {
            addLiteral(QStringLiteral(" "));
        } else if (const auto kind = kindOf(c)) {
            qtMask += kind->qtMask;
            places_.push_back({false, kind->required});
        } else {
            addLiteral(QString(c));
        }
    }

    saveLiterals_ = true;
    blank_ = QLatin1Char('_');
    if (i < mask.size()) {
        const QStringList fields = mask.mid(i + 1).split(QLatin1Char(';'));
        saveLiterals_ = fields[0] != QLatin1String("0");
        if (fields.size() > 1 && !fields[1].isEmpty())
            blank_ = fields[1][0];
    }
    setInputMask(qtMask.isEmpty() ? QString() : qtMask + QLatin1Char(';') + blank_);
}

QString FlatMaskEdit::fieldText() const {
    if (places_.empty())
        return text();
    const QString shown = displayText();
    QString result;
    for (qsizetype i = 0; i < shown.size() && i < qsizetype(places_.size()); ++i) {
        if (!places_[i].literal)
            result += shown[i] == blank_ ? QChar(QLatin1Char(' ')) : shown[i];
        else if (saveLiterals_)
            result += shown[i];
    }
    return result;
}

void FlatMaskEdit::setFieldText(const QString& text) {
    // Blanks stand for unfilled places; Qt's mask knows those by the blank character.
    QString fitted = text;
    for (qsizetype i = 0; i < fitted.size(); ++i) {
        const bool literal = saveLiterals_ && i < qsizetype(places_.size()) && places_[i].literal;
        if (fitted[i] == QLatin1Char(' ') && !literal && !places_.empty())
            fitted[i] = blank_;
    }
    setText(fitted);
}

bool FlatMaskEdit::isComplete() const {
    return firstMissingPosition() < 0;
}

int FlatMaskEdit::firstMissingPosition() const {
    const QString shown = displayText();
    for (qsizetype i = 0; i < shown.size() && i < qsizetype(places_.size()); ++i) {
        if (places_[i].required && shown[i] == blank_)
            return int(i);
    }
    return -1;
}

// Only a change by the user is checked: a text set from code is taken as it is.
bool FlatMaskEdit::validate() {
    if (!isModified() || isComplete())
        return true;
    QApplication::beep();
    if (!hasFocus()) {
        retakingFocus_ = true;
        setFocus(Qt::OtherFocusReason);
        retakingFocus_ = false;
    }
    setCursorPosition(firstMissingPosition());
    return false;
}

void FlatMaskEdit::focusInEvent(QFocusEvent* event) {
    // Tabbed into, it shows its whole text selected as the other fields do (FlatEdit selects it).
    FlatEdit::focusInEvent(event);
    // Coming back from another window, or after a refused exit, is not entering the field anew.
    if (retakingFocus_ || (entered_ && switchesWindow(event->reason())))
        return;
    textOnEntry_ = fieldText();
    entered_ = true;
}

void FlatMaskEdit::focusOutEvent(QFocusEvent* event) {
    FlatEdit::focusOutEvent(event);
    if (retakingFocus_ || switchesWindow(event->reason()))
        return;
    if (!isVisible() || validate()) {
        entered_ = false;
        return;
    }
    // The message is reported once the focus change is over: the box that shows it takes the focus.
    QTimer::singleShot(0, this, [this] { emit validationFailed(incorrectValue); });
}

void FlatMaskEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!validate()) {
            emit validationFailed(incorrectValue);
            event->accept();
            return;
        }
    } else if (event->key() == Qt::Key_Escape && isModified()) {
        setFieldText(textOnEntry_);
        event->accept();
        return;
    }
    FlatEdit::keyPressEvent(event);
}

} // namespace solvaren
