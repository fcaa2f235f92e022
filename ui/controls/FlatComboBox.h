#pragma once

#include <QColor>
#include <QComboBox>

// A flat pick-only list. Setting its selection from code raises no change: only the user's choice of
// another item emits userChanged().
class FlatComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit FlatComboBox(QWidget* parent = nullptr);

    // The selected item's text, empty when none is selected.
    QString text() const { return currentText(); }

    void setFaceColor(const QColor& color);
    void setItemHeight(int pixels);

signals:
    void userChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor face_{255, 248, 179};
    int lastIndex_ = -1;
};
