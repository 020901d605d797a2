/*
 * Builds the settings window, fills it from the settings file and carries the user's choices back.
 * The constructor only lays out controls and connections; load() must follow to put in the stored
 * values, and until then changes of the file do not touch the list. A speed step and added or
 * imported sources are written at once, while the other choices wait for okClick(), which stores
 * them and restarts the program. OPML files go through one worker, with m_opmlPath and
 * m_exportedSources holding what its answer needs.
 */
#include "options/gui/frmoption.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>

#include "app/HeadlineFilter.h"
#include "options/NewsSources.h"
#include "options/OpmlImport.h"
#include "options/OpmlWorker.h"
#include "options/ShownSources.h"
#include "options/SourceUrl.h"
#include "options/SpeedKnob.h"
#include "options/gui/ColourSwatch.h"
#include "options/gui/SourceList.h"
#include "options/gui/SpeedTrack.h"
#include "options/gui/TaskbarPicture.h"
#include "platform/ColourValue.h"
#include "platform/DesignPlace.h"
#include "platform/FileReplace.h"
#include "platform/ProfileStore.h"
#include "platform/ProgramEnd.h"
#include "platform/ProgramRestart.h"
#include "platform/ReducedMotion.h"
#include "platform/ScreenCentre.h"
#include "platform/WindowLayer.h"
#include "settings/MotionChoice.h"
#include "settings/Settings.h"

namespace {

using designplace::calibri;
using designplace::placed;

// "Set to Defaults": a blue strip, headlines in the window background colour
// of the desktop's palette, light blue links.
constexpr std::int32_t kDefaultBackground = 14963227;
constexpr std::int32_t kDefaultHeadline = colourvalue::kWindowBackground;
constexpr std::int32_t kDefaultLink = 16765864;

const char* const kRejection =
    "This is not a valid URL for a news source! It must end in either .xml or .rss!";

QString fullList() {
    return QStringLiteral("The list is full: Feedlark keeps at most %1 news sources.")
        .arg(newssources::kMaxSources);
}

QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top, int width,
              int height) {
    return placed(new QLabel(text, parent), name, left, top, width, height);
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, int left, int top,
                    int width, int height) {
    auto* pushButton = placed(new QPushButton(text, parent), name, left, top, width, height);
    // No button answers Return: it would restart the program from a text box.
    pushButton->setAutoDefault(false);
    return pushButton;
}

void setBackground(QWidget* widget, std::int32_t value) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colourvalue::toColor(value));
    widget->setPalette(palette);
    // Without this a plain child widget lets its parent show through, and the palette colour would
    // not be seen.
    widget->setAutoFillBackground(true);
}

void setForeground(QLabel* label, std::int32_t value) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colourvalue::toColor(value));
    label->setPalette(palette);
}

}  // namespace

// The window has no parent widget. The ticker is kept only to repeat its stacking and may be null;
// the settings are held by reference and must outlive the window.
frmoption::frmoption(const Settings& settings, QWidget* ticker)
    : QDialog(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_settings(settings),
      m_ticker(ticker) {
    setObjectName(QStringLiteral("frmoption"));
    setWindowTitle(QStringLiteral(" Settings"));
    setFont(calibri(9));
    // The design, with a frame below it for what the chain leaves out.
    setFixedSize(designplace::rect(0, 0, 11295, 8415).size());
    windowlayer::keepOffTaskbar(this);

    auto* frame1 = placed(new QGroupBox(QStringLiteral("Feedlark Settings"), this), "Frame1", 120,
                          120, 9735, 3255);
    buildSpeedRow(frame1);
    buildColourRows(frame1);
    buildPreview(frame1);
    buildSourceFrame();
    buildMotionChoice();
    buildScreenChoice();
    buildFilterFrame();

    // The news sources in and out as OPML, beside their frame.
    m_importOpml =
        button(this, "ImportOpml", QStringLiteral("Import OPML..."), 9960, 3720, 1215, 255);
    connect(m_importOpml, &QPushButton::clicked, this, &frmoption::importOpmlClick);
    m_exportOpml =
        button(this, "ExportOpml", QStringLiteral("Export OPML..."), 9960, 4080, 1215, 255);
    connect(m_exportOpml, &QPushButton::clicked, this, &frmoption::exportOpmlClick);
    // One worker serves both directions, which is why import and export are disabled together
    // while it runs.
    m_opml = new OpmlWorker(this);
    connect(m_opml, &OpmlWorker::readingDone, this, &frmoption::opmlRead);
    connect(m_opml, &OpmlWorker::documentDone, this, &frmoption::opmlWritten);
    buildReadingMarks();
    connect(button(this, "Command5", QStringLiteral("Set to Defaults"), 9960, 6120, 1215, 255),
            &QPushButton::clicked, this, &frmoption::defaultsClick);
    connect(button(this, "Command3", QStringLiteral("OK"), 9960, 6480, 1215, 255),
            &QPushButton::clicked, this, &frmoption::okClick);

    followSettingsFile();
}

void frmoption::buildSpeedRow(QWidget* frame) {
    label(frame, "Label1", QStringLiteral("Slower"), 120, 240, 1215, 255);
    label(frame, "Label2", QStringLiteral("Faster"), 3720, 240, 975, 255)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(button(frame, "Command1", QStringLiteral("<"), 120, 480, 255, 255),
            &QPushButton::clicked, this, &frmoption::slowerClick);
    Picture1 = placed(new SpeedTrack(frame), "Picture1", 360, 480, 4095, 255);
    connect(button(frame, "Command2", QStringLiteral(">"), 4440, 480, 255, 255),
            &QPushButton::clicked, this, &frmoption::fasterClick);
}

void frmoption::buildColourRows(QWidget* frame) {
    label(frame, "Label3", QStringLiteral("Ticker Background Color"), 120, 960, 2295, 255);
    Picture6 = placed(new ColourSwatch(frame), "Picture6", 3120, 960, 495, 255);
    label(frame, "Label4", QStringLiteral("News Item Color"), 120, 1320, 2295, 255);
    Picture7 = placed(new ColourSwatch(frame), "Picture7", 3120, 1320, 495, 255);
    label(frame, "Label5", QStringLiteral("Link Color"), 120, 1680, 2295, 255);
    Picture8 = placed(new ColourSwatch(frame), "Picture8", 3120, 1680, 495, 255);
    // The three swatches share one handler; the captured pointer tells it which colour was
    // clicked.
    for (ColourSwatch* swatch : {Picture6, Picture7, Picture8})
        connect(swatch, &ColourSwatch::clicked, this, [this, swatch] { swatchClick(swatch); });

    // Radio buttons under the same parent exclude each other, so checking one clears the other.
    // Another pair placed straight into this frame would join the group; the motion choice has a
    // frame of its own.
    Option1[0] =
        placed(new QRadioButton(QStringLiteral("Keep Feedlark above all other windows"), frame),
               "Option1_0", 120, 2040, 3495, 375);
    Option1[1] =
        placed(new QRadioButton(QStringLiteral("Keep Feedlark below all other windows"), frame),
               "Option1_1", 120, 2400, 3495, 375);
    Option1[0]->setChecked(true);

    Check1 = placed(new QCheckBox(QStringLiteral("Keep the strip's rows free of other windows, "
                                                 "as a panel does"),
                                  frame),
                    "Check1", 120, 2880, 5760, 255);
    Check1->setChecked(true);
    Check2 = placed(new QCheckBox(QStringLiteral("Pause the strip under the pointer"), frame),
                    "Check2", 6000, 2880, 3495, 255);
}

void frmoption::buildReadingMarks() {
    CheckMarkNew = placed(new QCheckBox(QStringLiteral("Mark new"), this), "CheckMarkNew", 9960,
                          4560, 1215, 255);
    CheckMarkNew->setToolTip(
        QStringLiteral("A dot before headlines that came in since the "
                       "last download, until they have crossed the strip"));
    CheckMarkRead = placed(new QCheckBox(QStringLiteral("Dim read"), this), "CheckMarkRead", 9960,
                           4860, 1215, 255);
    CheckMarkRead->setToolTip(
        QStringLiteral("Headlines whose link was opened show a paler colour"));
    CheckHideRead = placed(new QCheckBox(QStringLiteral("Hide read"), this), "CheckHideRead", 9960,
                           5160, 1215, 255);
    CheckHideRead->setToolTip(
        QStringLiteral("Headlines whose link was opened are left out of the strip"));
    CheckMarkNew->setChecked(true);
    CheckMarkRead->setChecked(true);
}

void frmoption::buildPreview(QWidget* frame) {
    Picture3 = placed(new QWidget(frame), "Picture3", 4800, 240, 4695, 2415);
    setBackground(Picture3, colourvalue::kDesktop);
    Picture5 = placed(new QWidget(Picture3), "Picture5", 0, 1680, 4695, 255);
    Picture4 = new QLabel(Picture3);
    Picture4->setObjectName(QStringLiteral("Picture4"));
    Picture4->setPixmap(taskbarpicture::draw());
    // Only the corner comes from the design; the size is the pixmap's own, set by adjustSize().
    // The picture begins left of its parent, which cuts that part off.
    Picture4->move(designplace::rect(-120, 1940, 0, 0).topLeft());
    Picture4->adjustSize();

    NT[0] = label(Picture5, "NT_0", QStringLiteral("Updated at 9:53 PM MSNBC"), 120, 0, 2295, 225);
    NT[0]->setFont(calibri(9.75, true));
    NT[1] =
        label(Picture5, "NT_1", QStringLiteral("Most current news article"), 2760, 0, 2115, 225);
    NT[1]->setFont(calibri(9.75));
    // Done after the fonts are set, because the size depends on them. The labels then fit their
    // text, and the link colour appears over the text rather than over the design's wider box.
    for (QLabel* preview : NT)
        preview->adjustSize();

    // The containers are watched as well as the labels: a move over them is how eventFilter()
    // learns that the pointer has left the headline.
    for (QWidget* part : {static_cast<QWidget*>(NT[0]), static_cast<QWidget*>(NT[1]), Picture3,
                          static_cast<QWidget*>(Picture4), Picture5}) {
        // Without tracking, move events arrive only while a mouse button is held down.
        part->setMouseTracking(true);
        part->installEventFilter(this);
    }
}

void frmoption::buildMotionChoice() {
    auto* frame3 =
        placed(new QGroupBox(QStringLiteral("Motion"), this), "Frame3", 9960, 120, 1215, 1095);
    Option2[0] = placed(new QRadioButton(QStringLiteral("Scroll"), frame3), "Option2_0", 120, 300,
                        1035, 255);
    Option2[1] =
        placed(new QRadioButton(QStringLiteral("Pages"), frame3), "Option2_1", 120, 660, 1035, 255);
    Option2[1]->setToolTip(QStringLiteral("The headlines a strip-width at a time, without motion"));
    Option2[0]->setChecked(true);
    // clicked comes from the user's click, not from setChecked(). So load() and defaultsClick()
    // can set the buttons without clearing the flag, while a choice by hand ends the following of
    // the desktop.
    for (QRadioButton* choice : Option2)
        connect(choice, &QRadioButton::clicked, this, [this] { m_motionFollowsDesktop = false; });
}

void frmoption::buildScreenChoice() {
    auto* frame4 =
        placed(new QGroupBox(QStringLiteral("Screen"), this), "Frame4", 9960, 1320, 1215, 735);
    Combo1 = placed(new QComboBox(frame4), "Combo1", 120, 300, 975, 315);
}

void frmoption::listScreens(const QString& stored) {
    Combo1->clear();
    // The caption is for show; the item's data is what okClick() compares and stores. Empty data
    // stands for the primary screen and matches an empty setting.
    Combo1->addItem(QStringLiteral("Primary"), QString());
    for (const QScreen* screen : QGuiApplication::screens())
        Combo1->addItem(screen->name(), screen->name());
    // A screen that is away now stays the choice until another is made.
    if (!stored.isEmpty() && Combo1->findData(stored) < 0)
        Combo1->addItem(stored, stored);
    // findData() gives -1 when nothing matches, and the lower bound of 0 turns that into
    // "Primary".
    Combo1->setCurrentIndex(std::max(0, Combo1->findData(stored)));
}

void frmoption::buildSourceFrame() {
    auto* frame2 = placed(new QGroupBox(QStringLiteral("News Sources"), this), "Frame2", 120, 3480,
                          9735, 3255);
    ListView1 = placed(new SourceList(m_settings, frame2), "ListView1", 240, 240, 9255, 1815);
    label(frame2, "Label6", QStringLiteral("Name of News Source:"), 240, 2160, 1815, 255);
    Text1 = placed(new QLineEdit(frame2), "Text1", 2160, 2160, 6015, 285);
    connect(button(frame2, "Command4", QStringLiteral("Add Source"), 8280, 2160, 1215, 255),
            &QPushButton::clicked, this, &frmoption::addSourceClick);
    label(frame2, "Label7", QStringLiteral("URL of News Source:"), 240, 2520, 1815, 255);
    Text2 = placed(new QLineEdit(frame2), "Text2", 2160, 2520, 6015, 285);
    // The message line for this frame. It starts hidden; addSourceClick() and the OPML answers
    // replace its text and show it.
    Label8 = label(frame2, "Label8", QString::fromLatin1(kRejection), 240, 2880, 9255, 255);
    Label8->setAlignment(Qt::AlignCenter);
    Label8->hide();
}

void frmoption::buildFilterFrame() {
    auto* frame = placed(new QGroupBox(QStringLiteral("Headlines Left Out"), this), "FilterFrame",
                         120, 6840, 9735, 1455);
    label(frame, "HideWordsLabel", QStringLiteral("Hide headlines with:"), 240, 240, 2295, 255);
    m_hideWords = placed(new QLineEdit(frame), "HideWords", 2640, 240, 6855, 285);
    m_hideWords->setPlaceholderText(QStringLiteral("sport, \"royal family\", horoscope"));
    label(frame, "OnlyWordsLabel", QStringLiteral("Show only headlines with:"), 240, 600, 2295,
          255);
    m_onlyWords = placed(new QLineEdit(frame), "OnlyWords", 2640, 600, 6855, 285);
    m_onlyWords->setPlaceholderText(QStringLiteral("climate, \"open source\", Linux"));
    for (QLineEdit* words : {m_hideWords, m_onlyWords})
        words->setToolTip(QStringLiteral(
            "Whole words or phrases in quotes, separated by commas; capitals do not matter."));
    label(frame, "MaxAgeLabel", QStringLiteral("Leave out items older than:"), 240, 960, 2295, 255);
    m_maxAgeDays = placed(new QSpinBox(frame), "MaxAgeDays", 2640, 960, 1695, 285);
    // A spin box holds its value to its range, which is 0 to 99 by default. Set before load()
    // fills the box, this range lets 365 through and cuts 5000 to 3650.
    m_maxAgeDays->setRange(0, 3650);
    m_maxAgeDays->setSuffix(QStringLiteral(" days"));
    // Shown in place of the number at the minimum, so an age of 0 reads "no limit".
    m_maxAgeDays->setSpecialValueText(QStringLiteral("no limit"));
}

// Puts the stored values into the controls and remembers the motion and screen found, so that
// okClick() can tell a changed choice from one left alone.
void frmoption::load() {
    // A stored speed of 40 puts the knob at 40 / 5 * 240 = 1920, the middle of the track.
    Picture1->setKnobLeft(speedknob::leftForSpeed(m_settings.readNumber(keys::OptionsScrollSpeed)));
    Picture6->setValue(m_settings.readColour(keys::OptionsStripColour));
    Picture7->setValue(m_settings.readColour(keys::OptionsHeadlineColour));
    Picture8->setValue(m_settings.readColour(keys::OptionsLinkColour));
    showBackground(Picture6->value());
    repeatTickerStacking();
    showHeadlineColour(Picture7->value());
    // Any text other than exactly "True" selects "below".
    Option1[m_settings.read(keys::OptionsTopmostChoice) == "True" ? 0 : 1]->setChecked(true);
    Check1->setChecked(m_settings.readBoolean(keys::ReserveRows));
    Check2->setChecked(m_settings.readBoolean(keys::PauseUnderPointer));
    CheckMarkNew->setChecked(m_settings.readBoolean(keys::MarkNew));
    CheckMarkRead->setChecked(m_settings.readBoolean(keys::MarkRead));
    CheckHideRead->setChecked(m_settings.readBoolean(keys::HideRead));
    // The desktop's wish is handed over as a function, not as a value asked for beforehand.
    m_motionAtLoad =
        motionchoice::fromSetting(m_settings.read(keys::Motion), reducedmotion::wanted);
    Option2[m_motionAtLoad == Motion::Page ? 1 : 0]->setChecked(true);
    // True only after "Set to Defaults" with no motion clicked since; okClick() then stores an
    // empty value instead of a fixed motion.
    m_motionFollowsDesktop = false;
    m_screenAtLoad = settings::toQString(m_settings.read(keys::Screen)).trimmed();
    listScreens(m_screenAtLoad);
    m_hideWords->setText(settings::toQString(m_settings.readWhole(keys::HideWords)));
    m_onlyWords->setText(settings::toQString(m_settings.readWhole(keys::OnlyWords)));
    m_maxAgeDays->setValue(headlinefilter::rulesOf(m_settings).maxAgeDays);
    ListView1->fitColumns();
    ListView1->loadFromSettings();
    // Has to come after the list is filled, as new rows start unticked.
    ListView1->tick(shownsources::numbers(m_settings));
    // From now on followSources() may refill the list.
    m_loaded = true;
}

void frmoption::followSettingsFile() {
    // Another program (an OPML import from the command line, a second
    // settings window) may add sources at any time: the list shows the file
    // as it is. Looked at from the event loop, once the change
    // has been made: a handler of the change still reads the values from
    // before it.
    const QString settingsFile = QString::fromStdString(m_settings.filePath());
    // Several writes in a row lead to one refresh: the first sets the flag and queues the call,
    // and later ones find it set and return. The file is compared first, so a change to another
    // file does not set the flag.
    connect(&m_settings.store(), &ProfileStore::fileChanging, this,
            [this, settingsFile](const QString& file) {
                if (file != settingsFile || std::exchange(m_followPending, true))
                    return;
                // With this window as the context object, a call still queued when the window is
                // destroyed is dropped.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        // Cleared before the refresh, so a change arriving during it queues
                        // another one.
                        m_followPending = false;
                        followSources();
                    },
                    Qt::QueuedConnection);
            });
}

void frmoption::followSources() {
    // Nothing is lost by skipping: load() reads the file itself.
    if (!m_loaded)
        return;
    ListView1->followSettings();
}

void frmoption::repeatTickerStacking() {
    if (!m_ticker)
        return;
    // The ticker's own choice once more; a ticker kept below stays on the desktop.
    windowlayer::applyStacking(m_ticker, m_settings.stacking());
}

void frmoption::showModal() {
    screencentre::centreOnScreen(this);
    exec();
}

// Takes the answer of speedknob::slower() or faster(), where nullopt means the knob is already at
// the end. From 1920, one step faster gives 2160 and stores 2160 / 240 * 5 = "45".
void frmoption::moveKnob(std::optional<float> left) {
    if (!left)
        return;
    Picture1->setKnobLeft(*left);
    // Written on each step, so the speed is kept even if the window closes without OK, and
    // okClick() has no line for it.
    m_settings.write(keys::OptionsScrollSpeed, speedknob::speedText(*left));
}

void frmoption::slowerClick() {
    moveKnob(speedknob::slower(Picture1->knobLeft()));
}

void frmoption::fasterClick() {
    moveKnob(speedknob::faster(Picture1->knobLeft()));
}

void frmoption::showBackground(std::int32_t value) {
    setBackground(Picture5, value);
}

// Colours both preview labels, so a link colour shown by hovering over the second is replaced too.
void frmoption::showHeadlineColour(std::int32_t value) {
    for (QLabel* preview : NT)
        setForeground(preview, value);
}

// Returns the colour picked, or nullopt on cancel. The dialog is made on first use and then kept,
// so it reopens at the colour last picked, not at the colour of the swatch clicked.
std::optional<std::int32_t> frmoption::askColour() {
    if (!CD) {
        CD = new QColorDialog(this);
        CD->setObjectName(QStringLiteral("CD"));
        CD->setCurrentColor(Qt::black);
    }
    if (CD->exec() != QDialog::Accepted) {
        // A cancelled dialog still holds the colour that was being tried; this puts back the last
        // one accepted.
        CD->setCurrentColor(colourvalue::toColor(m_lastPicked));
        return std::nullopt;
    }
    m_lastPicked = colourvalue::fromColor(CD->selectedColor());
    return m_lastPicked;
}

void frmoption::swatchClick(ColourSwatch* swatch) {
    const std::optional<std::int32_t> picked = askColour();
    if (!picked)
        return;
    swatch->setValue(*picked);
    // The link colour has no branch here because the preview shows it only under the pointer,
    // where eventFilter() reads it from the swatch.
    if (swatch == Picture6)
        showBackground(*picked);
    else if (swatch == Picture7)
        showHeadlineColour(*picked);
}

// Imitates a link in the preview: the second label takes the link colour while the pointer is over
// it and the headline colour again once the pointer moves over another watched part.
bool frmoption::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseMove)
        return QDialog::eventFilter(watched, event);
    if (watched == NT[1]) {
        setForeground(NT[1], Picture8->value());
        // Ends the event here. Passed on, it could travel up to the label's watched parents, and
        // their branch below would reset the colour straight away.
        return true;
    }
    // Stopped for the same reason, but without changing a colour.
    if (watched == NT[0])
        return true;
    setForeground(NT[1], Picture7->value());
    return false;
}

void frmoption::showShownSources(const std::vector<int>& numbers) {
    ListView1->tick(numbers);
}

// Changes the controls and the preview only; nothing reaches the file before OK. The speed, the
// sources with their ticks and the filters stay as they are.
void frmoption::defaultsClick() {
    Option1[0]->setChecked(true);
    Check1->setChecked(true);
    Check2->setChecked(false);
    CheckMarkNew->setChecked(true);
    CheckMarkRead->setChecked(true);
    CheckHideRead->setChecked(false);
    // The default motion is the desktop's wish, and follows it from then on.
    Option2[reducedmotion::wanted() ? 1 : 0]->setChecked(true);
    m_motionFollowsDesktop = true;
    // Entry 0 is "Primary", since listScreens() adds it first.
    Combo1->setCurrentIndex(0);
    Picture6->setValue(kDefaultBackground);
    showBackground(kDefaultBackground);
    Picture7->setValue(kDefaultHeadline);
    showHeadlineColour(kDefaultHeadline);
    Picture8->setValue(kDefaultLink);
}

// Stores the choices, then restarts. The order matters: everything has to be written before the
// new instance starts, because it takes its values from the settings file.
void frmoption::okClick() {
    // The swatch gives the value as stored, not the colour painted, so a system colour is written
    // back as a system colour.
    m_settings.write(keys::OptionsStripColour, std::to_string(Picture6->value()));
    m_settings.write(keys::OptionsHeadlineColour, std::to_string(Picture7->value()));
    m_settings.write(keys::OptionsLinkColour, std::to_string(Picture8->value()));
    m_settings.write(keys::OptionsTopmostChoice, Option1[0]->isChecked() ? "True" : "False");
    m_settings.write(keys::ReserveRows, Check1->isChecked() ? "True" : "False");
    m_settings.write(keys::PauseUnderPointer, Check2->isChecked() ? "True" : "False");
    m_settings.write(keys::MarkNew, CheckMarkNew->isChecked() ? "True" : "False");
    m_settings.write(keys::MarkRead, CheckMarkRead->isChecked() ? "True" : "False");
    m_settings.write(keys::HideRead, CheckHideRead->isChecked() ? "True" : "False");
    // A motion left as it was keeps following the desktop where it did.
    const Motion motion = Option2[1]->isChecked() ? Motion::Page : Motion::Scroll;
    const QString screen = Combo1->currentData().toString();
    // Written only on a change, so a file without this key does not gain one from pressing OK.
    if (screen != m_screenAtLoad)
        m_settings.write(keys::Screen, screen.toStdString());
    // The flag is tested before the comparison: after "Set to Defaults" the motion may equal the
    // one loaded, yet a fixed "scroll" or "page" in the file must still give way to the empty
    // value.
    if (m_motionFollowsDesktop)
        m_settings.write(keys::Motion, "");
    else if (motion != m_motionAtLoad)
        m_settings.write(keys::Motion, motion == Motion::Page ? "page" : "scroll");
    shownsources::store(m_settings, ListView1->tickedNumbers());
    storeFilters();
    emit coloursSaved();
    // Lets the ticker repaint in its new colours for the moment before it ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    programrestart::startNewInstance();
    programend::now();
}

// A key is written only where the window's value differs from the file's
// text: a file without these keys and a window left alone keep none of them.
void frmoption::storeFilters() {
    const auto store = [this](const SettingKey& key, const QString& text, bool whole) {
        // Spaces at the ends do not count as a change: " sport " is compared as "sport". The
        // comparison uses this bare text; only the written form goes through quotedForReading().
        const std::string value = text.trimmed().toStdString();
        if ((whole ? m_settings.readWhole(key) : m_settings.read(key)) != value)
            m_settings.write(key, settings::quotedForReading(value));
    };
    store(keys::HideWords, m_hideWords->text(), true);
    store(keys::OnlyWords, m_onlyWords->text(), true);
    // Compared as text like the others, so the number becomes its decimal digits first; "no limit"
    // is "0".
    store(keys::MaxAgeDays, QString::number(m_maxAgeDays->value()), false);
}

// Checks the address, then the room in the list, and only then writes. An empty refusal stands for
// success throughout and hides the message line at the end.
void frmoption::addSourceClick() {
    QString refusal;
    if (!sourceurl::isNewsSourceUrl(Text2->text())) {
        refusal = QString::fromLatin1(kRejection);
    } else if (ListView1->sourceCount() >= newssources::kMaxSources) {
        refusal = fullList();
    } else {
        // The count above comes from the rows shown, so add() can still find the list full; its
        // own answer decides.
        switch (newssources::add(m_settings, {Text1->text(), Text2->text()})) {
            case newssources::Addition::Added:
                break;
            case newssources::Addition::ListFull:
                refusal = fullList();
                break;
            case newssources::Addition::NotWritten:
                refusal = QStringLiteral(
                    "The settings file could not be written; the source was "
                    "not added.");
                break;
        }
        // Runs after a refusal by add() too, so the list shows what the file holds at that moment.
        followSources();
    }
    // The boxes are emptied whatever the outcome, so a refused address has to be typed again.
    Text1->clear();
    Text2->clear();
    Label8->setText(refusal);
    // The line is shared with showSourceMessage(), whose tool tip would otherwise stay behind
    // under a different text.
    Label8->setToolTip(QString());
    Label8->setVisible(!refusal.isEmpty());
}

// Returns the path chosen, or nullopt if the dialog was cancelled or gave no file. Opening accepts
// one existing file; saving proposes a name.
std::optional<QString> frmoption::askOpmlFile(QFileDialog::AcceptMode mode) {
    const bool opening = mode == QFileDialog::AcceptOpen;
    QFileDialog dialog(this, opening ? QStringLiteral("Import news sources from OPML")
                                     : QStringLiteral("Export news sources as OPML"));
    dialog.setObjectName(QStringLiteral("OpmlFileDialog"));
    dialog.setAcceptMode(mode);
    dialog.setNameFilters(
        {QStringLiteral("OPML files (*.opml *.xml)"), QStringLiteral("All files (*)")});
    if (opening) {
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        // Added when the name typed has no suffix: "news" becomes "news.opml".
        dialog.setDefaultSuffix(QStringLiteral("opml"));
        dialog.selectFile(QStringLiteral("feedlark.opml"));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

// The source frame's message line; a long message is cut there, so it is in
// the tool tip whole.
void frmoption::showSourceMessage(const QString& text) {
    Label8->setText(text);
    Label8->setToolTip(text);
    Label8->show();
}

void frmoption::setOpmlButtonsEnabled(bool enabled) {
    m_importOpml->setEnabled(enabled);
    m_exportOpml->setEnabled(enabled);
}

// The file is read by a worker; the sources are added here, when it answers.
void frmoption::importOpmlClick() {
    const std::optional<QString> path = askOpmlFile(QFileDialog::AcceptOpen);
    // Tested after the dialog, which runs an event loop of its own while it is open.
    if (!path || m_opml->isRunning())
        return;
    // The worker's answer carries the contents but not the path, which opmlRead() needs for its
    // messages.
    m_opmlPath = *path;
    setOpmlButtonsEnabled(false);
    m_opml->read(*path);
}

// Takes the worker's answer: nullopt means the reader itself failed, a non-empty error means it
// rejected the file, and otherwise the outlines are imported. The buttons are enabled first, so
// that every early return leaves them usable.
void frmoption::opmlRead(const std::optional<opmlfile::Reading>& reading) {
    setOpmlButtonsEnabled(true);
    const QString name = QFileInfo(m_opmlPath).fileName();
    if (!reading) {
        showSourceMessage(
            QStringLiteral("%1 could not be read: the OPML reader failed; no source was added.")
                .arg(name));
        return;
    }
    if (!reading->error.isEmpty()) {
        // Both texts go in with one arg() call. In chained calls, a "%2" inside the file name
        // would be taken for a place marker.
        showSourceMessage(QStringLiteral("%1 %2; no source was added.").arg(name, reading->error));
        return;
    }
    // Filled in by importInto(); it is tested before the outcome, which is reported only if the
    // file was written.
    bool written = false;
    const opmlimport::Outcome outcome =
        opmlimport::importInto(m_settings, reading->outlines, written);
    if (!written) {
        showSourceMessage(
            QStringLiteral("The settings file could not be written; no source was added."));
        return;
    }
    followSources();
    showSourceMessage(opmlimport::summary(outcome));
}

// The document is written by a worker; the file is replaced here, when it answers.
void frmoption::exportOpmlClick() {
    const std::optional<QString> path = askOpmlFile(QFileDialog::AcceptSave);
    if (!path || m_opml->isRunning())
        return;
    // A copy of the rows shown, ticked or not; names and addresses go out, the ticks do not.
    const QList<newssources::Source> sources = ListView1->sources();
    m_opmlPath = *path;
    // Kept for the closing message, since the answer brings only the finished document.
    m_exportedSources = sources.size();
    setOpmlButtonsEnabled(false);
    m_opml->write(sources);
}

void frmoption::opmlWritten(const std::optional<QByteArray>& document) {
    setOpmlButtonsEnabled(true);
    const QString name = QFileInfo(m_opmlPath).fileName();
    // Without a document the second half is not evaluated, so the chosen file is left untouched
    // and its bytes are not asked for. On success the plural follows the count: "1 news source",
    // "3 news sources".
    if (!document || !filereplace::replaceWith(
                         QFile::encodeName(m_opmlPath).toStdString(),
                         {std::string_view(document->constData(), std::size_t(document->size()))}))
        showSourceMessage(QStringLiteral("%1 could not be written.").arg(name));
    else
        showSourceMessage(QStringLiteral("Exported %1 news source%2 to %3.")
                              .arg(m_exportedSources)
                              .arg(m_exportedSources == 1 ? QString() : QStringLiteral("s"), name));
}
