/*
 * Builds the about box: a label that acts as a link, a drawn program picture, and a fixed-size
 * dialog whose children sit at hard-coded pixel positions. TLinkLabel turns a left press and
 * release inside itself into Clicked, which TfmAbout routes to handlers that pass the home page or
 * a mailto address to QDesktopServices. LoadTexts fills the caption and OK text, and ShowAbout
 * runs the dialog modally.
 */
#include "About_f.h"

#include "DialogFont.h"
#include "Puzzle_c.h"

#include <QDesktopServices>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

// Underlining is set on a copy of the inherited font, so the dialog font's family and size stay.
TLinkLabel::TLinkLabel(QWidget *Parent) : QLabel(Parent) {
    QFont Underlined = font();
    Underlined.setUnderline(true);
    setFont(Underlined);
    setCursor(Qt::PointingHandCursor);
    SetColor(RestColor());
}

// QLabel draws its text in the WindowText role, so the colour changes by copying the palette,
// setting that role and setting the palette back.
void TLinkLabel::SetColor(const QColor &Color) {
    QPalette Palette = palette();
    Palette.setColor(QPalette::WindowText, Color);
    setPalette(Palette);
}

void TLinkLabel::enterEvent(QEnterEvent *Event) {
    SetColor(HoverColor());
    QLabel::enterEvent(Event);
}

void TLinkLabel::leaveEvent(QEvent *Event) {
    SetColor(RestColor());
    QLabel::leaveEvent(Event);
}

// Any other button clears the flag, so a right press followed by a left release emits nothing;
// accepting keeps the press from reaching the dialog.
void TLinkLabel::mousePressEvent(QMouseEvent *Event) {
    FPressed = Event->button() == Qt::LeftButton;
    Event->accept();
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent *Event) {
    // Like a button: a press dragged off the label and released elsewhere opens nothing.
    const bool Click = FPressed && Event->button() == Qt::LeftButton &&
                       rect().contains(Event->position().toPoint());
    FPressed = false;
    Event->accept();
    if (Click)
        emit Clicked();
}

// Draws on a transparent 64 by 64 pixmap: a dark square inset two pixels, then eight tiles in a 3
// by 3 grid whose ninth, bottom-right place stays dark.
QPixmap ProgramPicture() {
    QPixmap Picture(64, 64);
    Picture.fill(Qt::transparent);
    QPainter Painter(&Picture);
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.fillRect(QRect(2, 2, 60, 60), QColor(40, 40, 72));
    const QColor Tiles[] = {QColor(230, 126, 34), QColor(241, 196, 15), QColor(46, 204, 113),
                            QColor(52, 152, 219), QColor(155, 89, 182), QColor(231, 76, 60),
                            QColor(26, 188, 156), QColor(243, 156, 18)};
    QFont Digits(QStringLiteral("Arial"));
    Digits.setBold(true);
    Digits.setPixelSize(12);
    Painter.setFont(Digits);
    // Eight numbered tiles and the empty slot in the bottom-right corner.
    for (int I = 0; I < 8; ++I) {
        // Tiles step 19 pixels apart with 17-pixel faces, leaving a 2-pixel gap; for I = 5, column
        // 2 and row 1 give x = 4 + 38 + 1 = 43, y = 4 + 19 + 1 = 24.
        const QRect Tile(4 + (I % 3) * 19 + 1, 4 + (I / 3) * 19 + 1, 17, 17);
        Painter.fillRect(Tile, Tiles[I]);
        // Top and left edges in a lighter shade of the tile's colour give it a raised look.
        Painter.setPen(Tiles[I].lighter(140));
        Painter.drawLine(Tile.topLeft(), Tile.topRight());
        Painter.drawLine(Tile.topLeft(), Tile.bottomLeft());
        Painter.setPen(Qt::white);
        Painter.drawText(Tile, Qt::AlignCenter, QString::number(I + 1));
    }
    return Picture;
}

TfmAbout::TfmAbout(QWidget *Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("fmAbout"));
    MakeFixedDialog(this, QSize(292, 291));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 16, 64, 64);
    Image1->setPixmap(ProgramPicture());

    Label1 = new QLabel(QStringLiteral("Tilewright"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont NameFont(QStringLiteral("Arial"));
    NameFont.setPixelSize(16);
    NameFont.setBold(true);
    Label1->setFont(NameFont);
    Label1->move(104, 16);
    Label1->adjustSize();

    Label2 = new QLabel(QStringLiteral("Version 1.0.3"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(104, 40);
    Label2->adjustSize();

    Label3 = new QLabel(QStringLiteral("\u00A9 2026 Marvane. All rights reserved."), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont NoticeFont(QStringLiteral("Arial"));
    NoticeFont.setPointSize(8);
    Label3->setFont(NoticeFont);
    Label3->move(104, 56);
    Label3->adjustSize();

    // The address is shown without its scheme so that it fits beside the captions.
    Label5 = new TLinkLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    const QUrl HomePage(QString::fromLatin1(HomePageUrl));
    Label5->setText(HomePage.host() + HomePage.path());
    Label5->move(104, 104);
    Label5->adjustSize();

    Label8 = new TLinkLabel(this);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setText(QString::fromLatin1(ContactEmail));
    Label8->move(104, 120);
    Label8->adjustSize();

    Label6 = new QLabel(QStringLiteral("Web :"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label7 = new QLabel(QStringLiteral("E-mail :"), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    for (auto [Label, Top] : {std::pair{Label6, 104}, std::pair{Label7, 120}}) {
        Label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        Label->adjustSize();
        // Each caption is right-aligned so its right edge sits at x = 96, eight pixels left of the
        // links at 104; a caption 40 pixels wide moves to x = 56.
        Label->move(96 - Label->width(), Top);
    }

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Bevel1->setGeometry(16, 240, 257, 2);

    buOK = new QPushButton(this);
    buOK->setObjectName(QStringLiteral("buOK"));
    buOK->setGeometry(108, 256, 75, 25);
    buOK->setDefault(true);

    connect(buOK, &QPushButton::clicked, this, &QDialog::accept);
    // With the label and dialog on one thread these connections are direct, so the handlers run
    // inside the label's mouse release handler.
    connect(Label5, &TLinkLabel::Clicked, this, &TfmAbout::Label5Click);
    connect(Label8, &TLinkLabel::Clicked, this, &TfmAbout::Label8Click);

    LoadTexts();
}

// Only the caption and the OK text come from the string table; the labels keep the text they were
// built with.
void TfmAbout::LoadTexts() {
    setWindowTitle(LoadStr(sAboutCaption));
    buOK->setText(LoadStr(sAboutOK));
}

// OK takes focus before exec, which shows the dialog modally and returns only once it closes.
void TfmAbout::ShowAbout() {
    buOK->setFocus();
    exec();
}

// Whether a program handles the address is not our concern: a failure is silent.
void TfmAbout::Label5Click() {
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(HomePageUrl)));
}

void TfmAbout::Label8Click() {
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + QString::fromLatin1(ContactEmail)));
}
