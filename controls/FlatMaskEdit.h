#pragma once

#include "controls/FlatEdit.h"

#include <vector>

namespace solvaren {

// A flat masked field for dates. The mask is written with the classic edit-mask meaning:
// "!99/99/0000;1;_" is two optional day digits, the date separator, two optional month digits, the
// separator, four required year digits; literals are kept in the text, "_" shows unfilled places.
// fieldText() reports unfilled places as blanks, so an empty field reads "  /  /    ".
class FlatMaskEdit : public FlatEdit {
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

signals:
    // Leaving the field, or Enter, after a change that left a required place unfilled: the field beeps,
    // keeps the focus, puts the caret on the first missing place and reports this message.
    void validationFailed(const QString& message);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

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
};

} // namespace solvaren
