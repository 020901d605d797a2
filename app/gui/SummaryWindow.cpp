/*
 * Builds a frameless, tooltip-like window of three stacked labels, then refills, sizes and places
 * it for each headline. The order in showFor matters: texts and visible rows decide the height,
 * and the height is needed to place the window.
 */
#include "app/gui/SummaryWindow.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/HeadlineSummary.h"

namespace {

// Wide enough for a few lines of description, narrow enough to sit above a
// headline.
constexpr int kWidth = 420;

}  // namespace

SummaryWindow::SummaryWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_caption(new QLabel(this)),
      m_source(new QLabel(this)),
      m_description(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Feedlark summary"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(3);
    for (QLabel* label : {m_caption, m_source, m_description}) {
        // Without this, Qt would guess the format and could render markup in a headline's text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    setFixedWidth(kWidth);
}

void SummaryWindow::showFor(const HeadlineChain::Label& label, int labelLeft, int stripTop,
                            const QRect& screen) {
    m_caption->setText(label.caption);
    QString source = label.sourceName;
    const QString age = headlinesummary::age(label.published, QDateTime::currentDateTimeUtc());
    // The separator needs both parts: name A and age B give "A · B", an age alone gives just "B".
    if (!age.isEmpty())
        source += (source.isEmpty() ? QString() : QStringLiteral(" · ")) + age;
    m_source->setText(source);
    // A hidden label takes no room in the layout, so an empty row leaves no gap.
    m_source->setVisible(!source.isEmpty());
    const QString& description = label.summary;
    m_description->setText(description);
    m_description->setVisible(!description.isEmpty());
    layout()->activate();
    // The wrapped text's height depends on the width; heightForWidth is -1 when the layout has no
    // such dependence, hence the size hint.
    resize(kWidth, heightForWidth(kWidth) > 0 ? heightForWidth(kWidth) : sizeHint().height());
    move(headlinesummary::place(labelLeft, stripTop, size(), screen));
    show();
    raise();
}
