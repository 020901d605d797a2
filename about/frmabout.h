#pragma once

#include <QDialog>

class QLabel;
class Settings;
class WebLink;

// The about window: the product's name, the version and build read from the
// settings file, and a link to the maker's web site. Each showing is a fresh
// window, so the link starts without its hover underline.
//
// The controls carry their design names as object names ("Label4" is the version).
class frmabout : public QDialog {
    Q_OBJECT
public:
    explicit frmabout(const Settings& settings, QWidget* parent = nullptr);

    // Shows the window modally, centred on the screen; returns when it is closed.
    void showModal();

    void linkClick();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void load();

    const Settings& m_settings;
    QLabel* Label4;
    QLabel* Label9;
    WebLink* Label5;
};
