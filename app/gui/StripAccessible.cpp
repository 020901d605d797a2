#include "app/gui/StripAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaObject>
#include <QPointer>
#include <vector>

#include "app/HeadlineChain.h"
#include "app/ScrollPlan.h"
#include "app/gui/HeadlineStrip.h"
#include "app/gui/StripButton.h"
#include "app/gui/frmmain.h"
#include "platform/Twips.h"

namespace {

// One label of the chain, known by its place in it. It asks the chain for
// what it shows each time, so the scrolling needs no word to it; a change of
// the chain's labels replaces it (see TickerAccessible::followChain()).
class LabelAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    LabelAccessible(frmmain* ticker, int index) : m_ticker(ticker), m_index(index) {}

    int index() const { return m_index; }

    bool isValid() const override { return m_ticker != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_ticker ? m_ticker->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return m_ticker ? QAccessible::queryAccessibleInterface(m_ticker) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        const HeadlineChain::Label* shown = label();
        return shown && kind == QAccessible::Name ? shown->caption : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!label())
            return {};
        const HeadlineStrip* strip = m_ticker->strip();
        const scrolltick::LabelExtent extent = m_ticker->chain().extent(m_index);
        return {strip->mapToGlobal(QPoint(twips::toPixelsFloor(extent.left), 0)),
                QSize(twips::toPixelsTruncated(extent.width), strip->height())};
    }

    QAccessible::Role role() const override {
        return isLink() ? QAccessible::Link : QAccessible::StaticText;
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!label())
            return state;
        const scrolltick::LabelExtent extent = m_ticker->chain().extent(m_index);
        state.offscreen = !scrollplan::isVisible(twips::toPixelsFloor(extent.left),
                                                 twips::toPixelsTruncated(extent.width),
                                                 m_ticker->strip()->width());
        state.linked = isLink();
        state.readOnly = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface && isLink())
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    // Opens the headline as a click on it does.
    void doAction(const QString& name) override {
        if (name == pressAction() && isLink())
            m_ticker->headlineClick(m_index);
    }

private:
    const HeadlineChain::Label* label() const {
        if (!m_ticker || m_index >= m_ticker->chain().count())
            return nullptr;
        return &m_ticker->chain().label(m_index);
    }
    bool isLink() const {
        const HeadlineChain::Label* shown = label();
        return shown && !shown->bold && !shown->link.isEmpty();
    }

    QPointer<frmmain> m_ticker;
    int m_index;
};

// The ticker window: its labels in chain order, then the options and the
// exit button. The strip widget that draws the labels is left out; the
// labels stand for it.
class TickerAccessible : public QAccessibleWidget {
public:
    explicit TickerAccessible(frmmain* ticker)
        : QAccessibleWidget(ticker, QAccessible::Window),
          m_following(
              QObject::connect(&ticker->chain(), &HeadlineChain::changed, ticker,
                               [this](HeadlineChain::Change change) { followChain(change); })) {}

    ~TickerAccessible() override {
        QObject::disconnect(m_following);
        forgetLabelsFrom(0);
    }

    // Drawn as a layer of the desktop, the strip is seen though this window is hidden.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (ticker()->drawnOnLayer())
            state.invisible = false;
        return state;
    }

    int childCount() const override { return labelCount() + 2; }

    QAccessibleInterface* child(int index) const override {
        if (index < 0)
            return nullptr;
        if (index < labelCount())
            return labelInterface(index);
        if (index == labelCount())
            return QAccessible::queryAccessibleInterface(ticker()->optionButton());
        if (index == labelCount() + 1)
            return QAccessible::queryAccessibleInterface(ticker()->exitButton());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        if (child->object() == ticker()->optionButton())
            return labelCount();
        if (child->object() == ticker()->exitButton())
            return labelCount() + 1;
        // Only a label of the chain as it is now, not one it told of as gone.
        const auto* label = dynamic_cast<const LabelAccessible*>(child);
        if (!label || std::size_t(label->index()) >= m_labelIds.size() ||
            QAccessible::accessibleInterface(m_labelIds[std::size_t(label->index())]) != child)
            return -1;
        return label->index();
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint point(x, y);
        const HeadlineStrip* strip = ticker()->strip();
        if (QRect(strip->mapToGlobal(QPoint()), strip->size()).contains(point)) {
            const int index = strip->labelAt(strip->mapFromGlobal(point));
            return index >= 0 && index < labelCount() ? labelInterface(index) : nullptr;
        }
        for (QWidget* button : {static_cast<QWidget*>(ticker()->optionButton()),
                                static_cast<QWidget*>(ticker()->exitButton())})
            if (QRect(button->mapToGlobal(QPoint()), button->size()).contains(point))
                return QAccessible::queryAccessibleInterface(button);
        return nullptr;
    }

private:
    frmmain* ticker() const { return static_cast<frmmain*>(widget()); }
    int labelCount() const { return ticker()->chain().count(); }

    // Made when first asked for, and kept while the label stays the same.
    QAccessibleInterface* labelInterface(int index) const {
        if (std::size_t(index) >= m_labelIds.size())
            m_labelIds.resize(std::size_t(index) + 1, 0);
        QAccessible::Id& id = m_labelIds[std::size_t(index)];
        if (id == 0)
            id = QAccessible::registerAccessibleInterface(new LabelAccessible(ticker(), index));
        return QAccessible::accessibleInterface(id);
    }

    // Told only when labels come or go, never of the movement, so that a
    // screen reader hears nothing while the strip scrolls.
    void followChain(HeadlineChain::Change change) {
        if (change == HeadlineChain::Change::None)
            return;
        // Dropped labels went at the end; replaced ones are all others.
        forgetLabelsFrom(change == HeadlineChain::Change::Replaced ? 0 : labelCount());
        if (change != HeadlineChain::Change::Replaced || !QAccessible::isActive())
            return;
        for (int index = 0; index < labelCount(); ++index) {
            QAccessibleEvent made(labelInterface(index), QAccessible::ObjectCreated);
            QAccessible::updateAccessibility(&made);
        }
    }

    void forgetLabelsFrom(int first) {
        for (std::size_t i = m_labelIds.size(); i > std::size_t(first); --i) {
            const QAccessible::Id id = m_labelIds[i - 1];
            if (id == 0)
                continue;
            if (QAccessible::isActive()) {
                QAccessibleEvent gone(QAccessible::accessibleInterface(id),
                                      QAccessible::ObjectDestroyed);
                QAccessible::updateAccessibility(&gone);
            }
            QAccessible::deleteAccessibleInterface(id);
        }
        if (m_labelIds.size() > std::size_t(first))
            m_labelIds.resize(std::size_t(first));
    }

    mutable std::vector<QAccessible::Id> m_labelIds;  // by label index; 0 while not made
    QMetaObject::Connection m_following;
};

// A button of the ticker, named as its tip names it, that acts as a click on it.
class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(StripButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name)
            return widget()->toolTip();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& name) override {
        auto* ticker = qobject_cast<frmmain*>(widget()->parentWidget());
        if (name != pressAction() || !ticker)
            return;
        if (widget() == ticker->exitButton())
            ticker->exitClick();
        else if (widget() == ticker->optionButton())
            ticker->optionClick();
    }
};

QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("frmmain"))
        return new TickerAccessible(static_cast<frmmain*>(object));
    if (className == QLatin1String("StripButton"))
        return new ButtonAccessible(static_cast<StripButton*>(object));
    return nullptr;
}

}  // namespace

void stripaccessible::install() {
    QAccessible::installFactory(makeInterface);
}
