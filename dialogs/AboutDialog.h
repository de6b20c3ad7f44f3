#pragma once

#include <QDialog>
#include <QLabel>

class QFrame;
class QPushButton;

// The maker's addresses; the Help menu opens the same home page.
inline constexpr char homePageUrl[] = "https://www.marvane.example/tilewright";
inline constexpr char contactEmail[] = "contact@marvane.example";

// A label that reads as a link: blue and underlined, navy while the mouse is over it.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget *parent = nullptr);

    static QColor restColor() { return QColor(0, 0, 255); }
    static QColor hoverColor() { return QColor(0, 0, 128); }

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setColor(const QColor &color);
    bool m_pressed = false;
};

// The program's picture: a 3 by 3 board with its blank tile, transparent around it.
QPixmap programPicture();

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);

    void loadTexts();
    void showAbout();

private:
    void openHomePage();
    void writeEmail();

    QLabel *m_logo;
    QLabel *m_nameLabel;
    QLabel *m_versionLabel;
    QLabel *m_copyrightLabel;
    QLabel *m_webLabel;
    LinkLabel *m_homePageLink;
    QLabel *m_emailLabel;
    LinkLabel *m_emailLink;
    QFrame *m_bevel;
    QPushButton *m_okButton;
};
