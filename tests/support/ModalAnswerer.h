#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

// Watches for modal boxes while a test runs. Each expected box is answered by clicking the button with the
// given text ("&Oui", "&Non", "OK") or, for "Escape", by pressing Escape. A box nobody expected is recorded
// and closed, so a test fails instead of hanging.
class ModalAnswerer : public QObject {
    Q_OBJECT
public:
    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        QString defaultButton;
        QString escapeButton;
    };

    ModalAnswerer();

    void expect(const QString& answer);
    bool allAnswered() const { return expected_.isEmpty(); }
    const QList<Seen>& seen() const { return seen_; }
    const QList<Seen>& unexpected() const { return unexpected_; }
    void clear();

private:
    void poll();

    QTimer timer_;
    QStringList expected_;
    QList<Seen> seen_;
    QList<Seen> unexpected_;
};
