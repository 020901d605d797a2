/*
 * Turns raw pointer reports into hover, click and wheel signals, asking the hit test what lies
 * under a position. Entering, moving and leaving go through follow(), which compares the new
 * target with the remembered part and label and emits the differences. Presses and releases keep a
 * target of their own and leave the hover state alone.
 */
#include "app/StripPointer.h"

#include <utility>

StripPointer::StripPointer(HitTest hitTest, QObject* parent)
    : QObject(parent), m_hitTest(std::move(hitTest)) {}

void StripPointer::follow(const Target& target) {
    // Stored before any signal goes out, so a slot that asks isOverLabels() gets the new answer.
    const Target::Part before = std::exchange(m_under, target.part);
    if (before == Target::Part::Labels && m_under != Target::Part::Labels)
        emit labelsLeft();
    if (before != Target::Part::Labels && m_under == Target::Part::Labels)
        emit labelsEntered();
    // Sent at each report over a label, even the same one, while pointedLabelChanged() below comes
    // only on a change.
    if (target.part == Target::Part::Labels && target.label >= 0)
        emit labelHovered(target.label);
    const int pointed = target.part == Target::Part::Labels ? target.label : -1;
    if (std::exchange(m_pointedLabel, pointed) != pointed)
        emit pointedLabelChanged(pointed);
}

void StripPointer::pointAt(QPointF position) {
    m_position = position;
    follow(m_hitTest(position));
}

int StripPointer::labelUnderPointer() const {
    if (!m_position)
        return -1;
    const Target target = m_hitTest(*m_position);
    return target.part == Target::Part::Labels ? target.label : -1;
}

void StripPointer::pointerEntered(QPointF position) {
    m_position = position;
    const Target target = m_hitTest(position);
    // Told of an entry, the labels hear of it even when the pointer was
    // thought over them already, as a window can be shown under it.
    if (target.part == Target::Part::Labels && m_under == Target::Part::Labels)
        emit labelsEntered();
    follow(target);
}

void StripPointer::pointerMoved(QPointF position) {
    pointAt(position);
}

void StripPointer::pointerLeft() {
    m_position.reset();
    // An empty target has part None and label -1, so follow() sends labelsLeft() and
    // pointedLabelChanged(-1) where they apply.
    follow({});
}

void StripPointer::buttonPressed(QPointF position, Qt::MouseButton button) {
    // Pressing another button clears a left press, so the left release after it is no click.
    m_pressed = button == Qt::LeftButton ? m_hitTest(position) : Target();
}

void StripPointer::buttonReleased(QPointF position, Qt::MouseButton button) {
    const Target pressed = std::exchange(m_pressed, Target());
    if (button != Qt::LeftButton || pressed.part == Target::Part::None)
        return;
    // The labels move while the button is down; a click is a release over
    // the same label or button.
    const Target released = m_hitTest(position);
    if (released != pressed)
        return;
    switch (pressed.part) {
        case Target::Part::Labels:
            // A press and a release between labels match as well, both with label -1, but click
            // nothing.
            if (pressed.label >= 0)
                emit labelClicked(pressed.label);
            break;
        case Target::Part::OptionButton:
            emit optionButtonClicked();
            break;
        case Target::Part::ExitButton:
            emit exitButtonClicked();
            break;
        case Target::Part::None:
            break;
    }
}

void StripPointer::wheelTurned(QPointF position, QPoint angleDelta,
                               Qt::KeyboardModifiers modifiers) {
    const Target target = m_hitTest(position);
    emit wheeled(target.part == Target::Part::Labels ? target.label : -1, angleDelta, modifiers);
}
