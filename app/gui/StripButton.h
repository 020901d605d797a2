#pragma once

#include <QIcon>
#include <QWidget>

// One of the ticker's two buttons as it is seen: its icon and its tip. It
// takes no press of its own; the ticker tells its StripPointer of the pointer
// over it, as the layer does, so that a button acts the same on both.
class StripButton : public QWidget {
    Q_OBJECT
public:
    StripButton(const QIcon& icon, const QString& tip, int size, QWidget* parent = nullptr);

    const QIcon& icon() const { return m_icon; }
    static constexpr QSize iconSize() { return {16, 16}; }
    // Where the icon sits inside a button placed at `place`.
    static QRect iconPlace(const QRect& place);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
};
