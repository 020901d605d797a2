#pragma once

#include <QWidget>

class QLabel;

// The splash shown while an update is downloaded and checked: one picture in
// a black frame, centred on the screen, without border or task-bar button.
class installershow : public QWidget {
    Q_OBJECT
public:
    enum class Picture { NewInstallation, ProgramUpdate };

    explicit installershow(QWidget* parent = nullptr);

    void setPicture(Picture picture);
    Picture picture() const { return m_picture; }
    const QLabel* image() const { return Image1; }

    // Shows the splash in the middle of the primary screen and lets it paint.
    void showCentred();

private:
    QLabel* Image1;
    Picture m_picture = Picture::ProgramUpdate;
};
