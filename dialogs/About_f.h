#pragma once

#include <QDialog>
#include <QLabel>

class QFrame;
class QPushButton;

// The maker's addresses; the Help menu opens the same home page.
inline constexpr char HomePageUrl[] = "https://www.marvane.example/tilewright";
inline constexpr char ContactEmail[] = "contact@marvane.example";

// A label that reads as a link: blue and underlined, navy while the mouse is over it.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(QWidget *Parent = nullptr);

    static QColor RestColor() { return QColor(0, 0, 255); }
    static QColor HoverColor() { return QColor(0, 0, 128); }

signals:
    void Clicked();

protected:
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;

private:
    void SetColor(const QColor &Color);
    bool FPressed = false;
};

// The program's picture: a 3 by 3 board with its blank tile, transparent around it.
QPixmap ProgramPicture();

class TfmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfmAbout(QWidget *Parent = nullptr);

    void LoadTexts();
    void ShowAbout();

private:
    void Label5Click();
    void Label8Click();

    QLabel *Image1;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label6;
    TLinkLabel *Label5;
    QLabel *Label7;
    TLinkLabel *Label8;
    QFrame *Bevel1;
    QPushButton *buOK;
};
