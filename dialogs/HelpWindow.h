#pragma once

#include <QMainWindow>
#include <QTextBrowser>

class QAction;

// The text browser of the help window: a page that cannot be read shows a short notice in its
// place, so a missing or broken help folder never leaves an empty window.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpBrowser(QWidget *parent = nullptr);

    QVariant loadResource(int type, const QUrl &name) override;

    // The page shown for a help page that is not there.
    static QString missingPageNotice(const QString &path);
};

// The game's help: its HTML pages in a plain resizable window with back, forward and contents
// buttons. It keeps nothing between runs; each run opens on the contents page.
class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    // helpFolder holds index.html (the contents page) and the pages it links to.
    explicit HelpWindow(const QString &helpFolder, QWidget *parent = nullptr);

    // Shows the window on the contents page, raised above the game.
    void showContents();

    QString helpFolder() const { return m_helpFolder; }
    QUrl contentsUrl() const;
    HelpBrowser *browser() const { return m_browser; }
    QAction *backAction() const { return m_back; }
    QAction *forwardAction() const { return m_forward; }
    QAction *contentsAction() const { return m_contents; }

private:
    QString m_helpFolder;
    HelpBrowser *m_browser;
    QAction *m_back;
    QAction *m_forward;
    QAction *m_contents;
};
