/*
 * Builds the ticker's menu, turns each choice into a signal and lets its owner put the ticks
 * right. The position of a news source entry in mnunewssource doubles as its source number: entry
 * 0 is "Blank" and real sources start at 1. setNewsSources() must therefore run before
 * tickNewsSources(), as it replaces the entries and the new ones start without ticks.
 */
#include "options/gui/PopupMenu.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace {

// A name is shown as written: "&" would otherwise mark a shortcut letter.
QString asMenuText(QString text) {
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace

PopupMenu::PopupMenu(QWidget* parent) : QMenu(QStringLiteral("mnupop"), parent) {
    mnuset = addAction(QStringLiteral("Settings"));
    addSeparator();
    mnunews = addMenu(QStringLiteral("News Source"));
    addSeparator();
    mnuquorvane = addAction(QStringLiteral("Quorvane's Website"));
    mnuabout = addAction(QStringLiteral("About"));
    // Last, nearest the button the menu opens from: stopping the motion is
    // one short move away.
    addSeparator();
    m_pause = addAction(QStringLiteral("Pause"));
    m_pause->setCheckable(true);
    addNewsSourceEntry(QStringLiteral("Blank"));

    connect(mnuset, &QAction::triggered, this, &PopupMenu::settingsChosen);
    connect(mnuquorvane, &QAction::triggered, this, &PopupMenu::websiteChosen);
    connect(mnuabout, &QAction::triggered, this, &PopupMenu::aboutChosen);
    connect(m_pause, &QAction::triggered, this, &PopupMenu::pauseChosen);
}

QAction* PopupMenu::addNewsSourceEntry(const QString& caption) {
    // Taken before the entry is stored, so it equals the entry's position; the lambda keeps its
    // own copy to report.
    const int index = int(mnunewssource.size());
    QAction* entry = mnunews->addAction(asMenuText(caption));
    entry->setCheckable(index > 0);
    connect(entry, &QAction::triggered, this, [this, index] { emit newsSourceChosen(index); });
    mnunewssource.push_back(entry);
    return entry;
}

void PopupMenu::setNewsSources(const QStringList& names) {
    m_names = names;
    while (mnunewssource.size() > 1) {
        // Deleting an action also takes it out of the sub-menu. Entry 0 survives, so the next
        // source added gets number 1 again.
        delete mnunewssource.back();
        mnunewssource.pop_back();
    }
    for (const QString& name : names)
        addNewsSourceEntry(name);
    mnunewssource.front()->setVisible(names.isEmpty());
}

void PopupMenu::tickNewsSources(const std::vector<int>& numbers) {
    for (std::size_t number = 1; number < mnunewssource.size(); ++number)
        mnunewssource[number]->setChecked(std::find(numbers.begin(), numbers.end(), int(number)) !=
                                          numbers.end());
}

void PopupMenu::popUp(QPoint anchor) {
    // Above a strip at the bottom of the screen, the menu opens upwards.
    QPoint place = anchor;
    const int height = sizeHint().height();
    if (const QScreen* screen = QGuiApplication::screenAt(anchor)) {
        // bottom() is the last usable row, hence the + 1. With bottom 1079, a menu 200 high still
        // opens downwards at 880 (880 + 200 = 1080) but at 881 goes up to 681.
        if (anchor.y() + height > screen->availableGeometry().bottom() + 1)
            place.setY(anchor.y() - height);
    }
    exec(place);
}

void PopupMenu::showPaused(bool paused) {
    // setChecked() does not emit triggered, so showing the state is not reported back as a choice
    // of the user.
    m_pause->setChecked(paused);
}
