#pragma once

#include <QDialog>
#include <QFileDialog>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "options/OpmlFile.h"
#include "settings/MotionChoice.h"

class ColourSwatch;
class OpmlWorker;
class QCheckBox;
class QComboBox;
class QColorDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class Settings;
class SourceList;
class SpeedTrack;

// The settings window: the strip's colours, the scroll speed, the stacking,
// whether the strip keeps its rows, how it moves and on which screen, with a preview of the strip,
// the list of news sources and what the chain leaves out (words to hide or to keep, an age
// limit). It reads the settings file at load; the speed buttons write at
// once, sources are added to the file at once, everything else is written by "OK", which restarts
// the program. The source list follows the file when another program changes it.
//
// The controls carry their design names as object names ("Command3" is OK).
class frmoption : public QDialog {
    Q_OBJECT
public:
    // `ticker` is the ticker window, whose stacking the load repeats; it is
    // not the owner of this window.
    explicit frmoption(const Settings& settings, QWidget* ticker = nullptr);

    // The window's load: reads its settings and fills the source list.
    void load();

    // Shows this window modally, centred on the screen.
    void showModal();
    // Ticks the sources whose headlines the strip shows in the list.
    void showShownSources(const std::vector<int>& numbers);

    // The handlers of the controls.
    void slowerClick();
    void fasterClick();
    void swatchClick(ColourSwatch* swatch);
    void defaultsClick();
    void okClick();
    void addSourceClick();
    void importOpmlClick();
    void exportOpmlClick();

signals:
    // "OK" has written the colours: the ticker shows them before the restart.
    void coloursSaved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSpeedRow(QWidget* frame);
    void buildColourRows(QWidget* frame);
    void buildPreview(QWidget* frame);
    void buildReadingMarks();
    void buildSourceFrame();
    void buildMotionChoice();
    void buildScreenChoice();
    // The screens there are, the primary one first, and `stored` chosen.
    void listScreens(const QString& stored);
    void buildFilterFrame();
    void storeFilters();
    void moveKnob(std::optional<float> left);
    void showBackground(std::int32_t value);
    void showHeadlineColour(std::int32_t value);
    void repeatTickerStacking();
    std::optional<std::int32_t> askColour();
    std::optional<QString> askOpmlFile(QFileDialog::AcceptMode mode);
    // The ends of the OPML worker's runs for the two buttons.
    void opmlRead(const std::optional<opmlfile::Reading>& reading);
    void opmlWritten(const std::optional<QByteArray>& document);
    void setOpmlButtonsEnabled(bool enabled);
    void showSourceMessage(const QString& text);
    void followSettingsFile();
    // Shows the sources of the settings file as it is now in the list.
    void followSources();

    const Settings& m_settings;
    QWidget* m_ticker;
    SpeedTrack* Picture1;
    ColourSwatch* Picture6;
    ColourSwatch* Picture7;
    ColourSwatch* Picture8;
    std::array<QRadioButton*, 2> Option1{};
    QCheckBox* Check1 = nullptr;             // the strip keeps its rows
    QCheckBox* Check2 = nullptr;             // the strip stands still under the pointer
    std::array<QRadioButton*, 2> Option2{};  // the motion: scroll, pages
    Motion m_motionAtLoad = Motion::Scroll;
    bool m_motionFollowsDesktop = false;  // "Set to Defaults" gave the motion back to the desktop
    QComboBox* Combo1 = nullptr;          // the screen of the strip
    QString m_screenAtLoad;
    // The reading marks: new headlines marked, read ones paler, or left out.
    QCheckBox* CheckMarkNew = nullptr;
    QCheckBox* CheckMarkRead = nullptr;
    QCheckBox* CheckHideRead = nullptr;
    QWidget* Picture3;
    QWidget* Picture5;
    QLabel* Picture4;
    std::array<QLabel*, 2> NT{};
    SourceList* ListView1;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLabel* Label8;
    QLineEdit* m_hideWords = nullptr;
    QLineEdit* m_onlyWords = nullptr;
    QSpinBox* m_maxAgeDays = nullptr;
    QColorDialog* CD = nullptr;
    std::int32_t m_lastPicked = 0;
    // The OPML buttons and the worker that reads or writes the file of the
    // one of them that runs, with that file and the sources exported.
    QPushButton* m_importOpml = nullptr;
    QPushButton* m_exportOpml = nullptr;
    OpmlWorker* m_opml = nullptr;
    QString m_opmlPath;
    qsizetype m_exportedSources = 0;
    bool m_loaded = false;
    bool m_followPending = false;
};
