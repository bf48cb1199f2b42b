/*
 * Shows a modal box with the caller's own buttons and gives the index of the one pressed. The
 * buttons are kept in made in the caller's order, so a place there is the answer; -1 means no
 * application or no button matched.
 */
#include "platform/ui/ChoiceBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/qt/Internals.h"
#include "platform/qt/Text.h"
#include "platform/ui/MessageBox.h"

int AskChoice(CWindowBase* owner, const char* text, const std::vector<const char*>& buttons) {
    if (QCoreApplication::instance() == nullptr) return -1;
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(MessageBoxCaption), Widen(text),
                    QMessageBox::NoButton, WidgetOf(owner));
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    std::vector<QAbstractButton*> made;
    // Of three buttons the third gets the reject role, as made holds two by then. A single button
    // stays an accepting one.
    for (const char* label : buttons) {
        // The last button is the one that says no; Escape presses it.
        QMessageBox::ButtonRole role = made.size() + 1 == buttons.size() && buttons.size() > 1
                                           ? QMessageBox::RejectRole
                                           : QMessageBox::AcceptRole;
        made.push_back(box.addButton(Widen(label), role));
    }
    if (!made.empty()) box.setDefaultButton(qobject_cast<QPushButton*>(made.front()));
    // The window's text size, and room for the whole caption.
    FitBoxToScale(box, ScaleOver(owner));
    box.exec();
    // The box goes away before the owner's window is activated again.
    box.hide();
    ReturnFocusTo(WidgetOf(owner));
    QAbstractButton* pressed = box.clickedButton();
    for (std::size_t i = 0; i < made.size(); ++i)
        if (made[i] == pressed) return static_cast<int>(i);
    return -1;
}
