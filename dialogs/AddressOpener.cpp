/*
 * Hands an address to the desktop and, only when that fails, shows a modal information box naming
 * the missing kind of program and the address as selectable plain text, then returns false.
 */
#include "AddressOpener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>

bool openAddress(QWidget *parent, const QUrl &address) {
    if (QDesktopServices::openUrl(address))
        return true;
    const bool mail = address.scheme() == QLatin1String("mailto");
    // A mail address reads without its scheme, as a player would type it.
    const QString shown = mail ? address.path() : address.toString();
    const QString why =
        mail ? QCoreApplication::translate("AddressOpener",
                                           "No e-mail program could be started. The address is:")
             : QCoreApplication::translate("AddressOpener",
                                           "No web browser could be started. The address is:");
    QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(),
                    why + QLatin1Char('\n') + shown, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("addressBox"));
    // Plain text keeps the address from being read as markup, and selection lets the player copy
    // it.
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
    return false;
}
