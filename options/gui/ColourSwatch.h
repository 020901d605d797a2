#pragma once

#include <QFrame>
#include <cstdint>

// A small box that shows one stored colour. It holds the colour as stored (a
// system colour stays a system colour) and reports a click.
class ColourSwatch : public QFrame {
    Q_OBJECT
public:
    explicit ColourSwatch(QWidget* parent = nullptr);

    std::int32_t value() const { return m_value; }
    void setValue(std::int32_t value);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::int32_t m_value = 0;
};
