#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs `answer` on the modal window that the next call opens, from inside its
// event loop, so that a test never blocks on it. Whatever is still modal
// afterwards is closed, so a wrong window cannot hang the test either.
inline void answerNextModal(std::function<void(QWidget*)> answer) {
    QTimer::singleShot(0, [answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        answer(modal);
        if (QWidget* left = QApplication::activeModalWidget(); left && left == modal)
            left->close();
    });
}
