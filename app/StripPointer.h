#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "app/StripInput.h"

// What the pointer does on the ticker, told as the ticker's own events: which
// label it hovers, which label or button it clicks, and whether it is over
// the labels at all. It reads nothing but StripInput, so the strip acts the
// same however its pointer arrives.
class StripPointer : public QObject, public StripInput {
    Q_OBJECT
public:
    // What lies under a point of the ticker.
    struct Target {
        enum class Part { None, Labels, OptionButton, ExitButton };
        Part part = Part::None;
        int label = -1;  // with Part::Labels: the label there, or -1 between labels
        bool operator==(const Target&) const = default;
    };
    using HitTest = std::function<Target(QPointF position)>;

    explicit StripPointer(HitTest hitTest, QObject* parent = nullptr);

    void pointerEntered(QPointF position) override;
    void pointerMoved(QPointF position) override;
    void pointerLeft() override;
    void buttonPressed(QPointF position, Qt::MouseButton button) override;
    void buttonReleased(QPointF position, Qt::MouseButton button) override;
    void wheelTurned(QPointF position, QPoint angleDelta, Qt::KeyboardModifiers modifiers) override;

    bool isOverLabels() const { return m_under == Target::Part::Labels; }
    // The label under the pointer where it stands now, the labels having
    // moved since it last did; -1 for none.
    int labelUnderPointer() const;
    Target::Part partUnderPointer() const { return m_under; }

signals:
    // The pointer moved over label `index`.
    void labelHovered(int index);
    // A left press and release over the same label or button.
    void labelClicked(int index);
    void optionButtonClicked();
    void exitButtonClicked();
    // The pointer came onto the labels' part of the strip, or left it.
    void labelsEntered();
    void labelsLeft();
    // The label under the pointer is now `index`: another label, or none (-1)
    // as the pointer goes between labels or off them.
    void pointedLabelChanged(int index);
    // The wheel turned over label `index` (-1 when over none), with `modifiers` held.
    void wheeled(int index, QPoint angleDelta, Qt::KeyboardModifiers modifiers);

private:
    void follow(const Target& target);
    void pointAt(QPointF position);

    HitTest m_hitTest;
    Target::Part m_under = Target::Part::None;
    Target m_pressed;  // where the left button went down; Part::None when it is up
    int m_pointedLabel = -1;
    std::optional<QPointF> m_position;  // of the pointer while on the ticker
};
