#pragma once

#include <QLocale>
#include <QString>

#include "app/NewsFeed.h"
#include "feed/HeadlineCaptions.h"

// The caption of label 0: when the headlines on the strip were downloaded,
// and, while the last attempt failed, why it failed:
// "Updated at 10:15:02 (offline)  World News".
QString updatedAtCaption(const NewsFeed::Text& text, const QLocale& locale = QLocale());
