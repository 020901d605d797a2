#pragma once

#include <QLabel>

// A web address shown as a link: underlined from the first time the pointer
// moves over it, and reporting a click.
class WebLink : public QLabel {
    Q_OBJECT
public:
    explicit WebLink(const QString& address, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
