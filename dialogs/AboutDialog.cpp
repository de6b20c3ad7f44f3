#include "AboutDialog.h"

#include "AddressOpener.h"

#include "AppIcon.h"

#include "DialogFont.h"
#include "Strings.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

LinkLabel::LinkLabel(QWidget *parent) : QLabel(parent) {
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    setColor(restColor());
}

void LinkLabel::setColor(const QColor &color) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, color);
    setPalette(colours);
}

void LinkLabel::enterEvent(QEnterEvent *event) {
    setColor(hoverColor());
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent *event) {
    setColor(restColor());
    QLabel::leaveEvent(event);
}

void LinkLabel::mousePressEvent(QMouseEvent *event) {
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event) {
    // Like a button: a press dragged off the label and released elsewhere opens nothing.
    const bool Click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (Click)
        emit clicked();
}

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutDialog"));
    makeFixedDialog(this, QSize(292, 291));

    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("logo"));
    m_logo->setGeometry(16, 16, 64, 64);
    // The logo is drawn when the box first shows (showAbout()): the program's icon decodes
    // several pictures, and the main window is not to wait for them at start.

    m_nameLabel = new QLabel(QStringLiteral("Tilewright"), this);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    QFont nameFont(QStringLiteral("Arial"));
    nameFont.setPixelSize(16);
    nameFont.setBold(true);
    m_nameLabel->setFont(nameFont);
    m_nameLabel->move(104, 16);
    m_nameLabel->adjustSize();

    m_versionLabel = new QLabel(tr("Version %1").arg(QStringLiteral("1.0.3")), this);
    m_versionLabel->setObjectName(QStringLiteral("versionLabel"));
    m_versionLabel->move(104, 40);
    m_versionLabel->adjustSize();

    m_copyrightLabel = new QLabel(tr("\u00A9 2026 Marvane. All rights reserved."), this);
    m_copyrightLabel->setObjectName(QStringLiteral("copyrightLabel"));
    QFont noticeFont(QStringLiteral("Arial"));
    noticeFont.setPointSize(8);
    m_copyrightLabel->setFont(noticeFont);
    m_copyrightLabel->move(104, 56);
    m_copyrightLabel->adjustSize();
    // A notice longer than the English one (a translation) takes a second line, where there is
    // room above the links, rather than run past the dialog's edge.
    const int room = 292 - 104 - 8;
    if (m_copyrightLabel->width() > room) {
        m_copyrightLabel->setWordWrap(true);
        m_copyrightLabel->resize(room, m_copyrightLabel->heightForWidth(room));
    }

    // The address is shown without its scheme so that it fits beside the captions.
    m_homePageLink = new LinkLabel(this);
    m_homePageLink->setObjectName(QStringLiteral("homePageLink"));
    const QUrl homePage(QString::fromLatin1(homePageUrl));
    m_homePageLink->setText(homePage.host() + homePage.path());
    m_homePageLink->move(104, 104);
    m_homePageLink->adjustSize();

    m_emailLink = new LinkLabel(this);
    m_emailLink->setObjectName(QStringLiteral("emailLink"));
    m_emailLink->setText(QString::fromLatin1(contactEmail));
    m_emailLink->move(104, 120);
    m_emailLink->adjustSize();

    m_webLabel = new QLabel(tr("Web :"), this);
    m_webLabel->setObjectName(QStringLiteral("webLabel"));
    m_emailLabel = new QLabel(tr("E-mail :"), this);
    m_emailLabel->setObjectName(QStringLiteral("emailLabel"));
    for (auto [label, top] : {std::pair{m_webLabel, 104}, std::pair{m_emailLabel, 120}}) {
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        label->adjustSize();
        label->move(96 - label->width(), top);
    }

    m_bevel = new QFrame(this);
    m_bevel->setObjectName(QStringLiteral("bevel"));
    m_bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    m_bevel->setGeometry(16, 240, 257, 2);

    m_okButton = new QPushButton(this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setGeometry(108, 256, 75, 25);
    m_okButton->setDefault(true);

    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    // Queued: the message box a failure shows must not run inside the link's mouse handler.
    connect(m_homePageLink, &LinkLabel::clicked, this, &AboutDialog::openHomePage,
            Qt::QueuedConnection);
    connect(m_emailLink, &LinkLabel::clicked, this, &AboutDialog::writeEmail,
            Qt::QueuedConnection);

    loadTexts();
}

void AboutDialog::loadTexts() {
    setWindowTitle(text(sAboutTitle));
    m_okButton->setText(text(sAboutOK));
}

void AboutDialog::showAbout() {
    if (m_logo->pixmap().isNull())
        m_logo->setPixmap(appIcon().pixmap(64, 64));
    m_okButton->setFocus();
    exec();
}

void AboutDialog::openHomePage() {
    openAddress(this, QUrl(QString::fromLatin1(homePageUrl)));
}

void AboutDialog::writeEmail() {
    openAddress(this, QUrl(QStringLiteral("mailto:") + QString::fromLatin1(contactEmail)));
}
