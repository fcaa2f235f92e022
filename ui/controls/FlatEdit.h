#pragma once

#include <QColor>
#include <QLineEdit>

class RefusedDrag;

// A flat one-line text field: a 1-pixel border in rgb(160,149,131) around a 2-pixel margin in the face
// colour, the same look focused or not.
class FlatEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FlatEdit(QWidget* parent = nullptr);

    // Letters typed or pasted are turned into capitals.
    void setUpperCase(bool upper);
    bool isUpperCase() const { return upperCase_; }

    // Read-only field with an arrow cursor whose left presses start a refused drag.
    void setDisplayOnly(bool displayOnly);
    bool isDisplayOnly() const { return refusedDrag_ != nullptr; }

    void setFaceColor(const QColor& color);
    QColor faceColor() const { return face_; }

private:
    void applyLook();

    bool upperCase_ = false;
    QColor face_ = Qt::white;
    RefusedDrag* refusedDrag_ = nullptr;
};
