#pragma once

#include <QColor>
#include <QLineEdit>

#include <vector>

class RefusedDrag;

// A flat masked field for dates. The mask is written with the classic edit-mask meaning:
// "!99/99/0000;1;_" is two optional day digits, the date separator, two optional month digits, the
// separator, four required year digits; literals are kept in the text, "_" shows unfilled places.
// fieldText() reports unfilled places as blanks, so an empty field reads "  /  /    ".
class FlatMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FlatMaskEdit(QWidget* parent = nullptr);

    // The "/" of the mask stands for the given date separator.
    void setEditMask(const QString& mask, const QString& dateSeparator = QStringLiteral("/"));

    // The text as the field reports it, blanks for unfilled places.
    QString fieldText() const;
    // Fits a text into the mask, as the field's text setter does; an empty text gives the empty mask.
    void setFieldText(const QString& text);

    // True when every required place is filled.
    bool isComplete() const;
    // Position of the first required place left unfilled, or -1.
    int firstMissingPosition() const;

    // Read-only field with an arrow cursor whose left presses start a refused drag.
    void setDisplayOnly(bool displayOnly);

    void setFaceColor(const QColor& color);

signals:
    // Leaving the field, or Enter, after a change that left a required place unfilled: the field beeps,
    // keeps the focus, puts the caret on the first missing place and reports this message.
    void validationFailed(const QString& message);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A read-only field takes no text from input methods either (compose keys, ibus...): Qt 6.4 lets them
    // write into it.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    struct Place {
        bool literal = false;
        bool required = false;
    };

    bool validate();

    std::vector<Place> places_;
    bool saveLiterals_ = true;
    QChar blank_ = QLatin1Char('_');
    QString textOnEntry_;
    bool entered_ = false;
    bool retakingFocus_ = false;
    QColor face_ = Qt::white;
    RefusedDrag* refusedDrag_ = nullptr;
};
