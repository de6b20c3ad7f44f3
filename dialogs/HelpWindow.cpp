/*
 * Shows the game's HTML help in a main window whose text browser reads local pages itself, with a
 * size cap, and puts a notice in place of an HTML page that comes back empty. The toolbar's back
 * and forward actions drive the browser's history and are enabled and disabled by the browser's
 * own availability signals, while the contents action and showContents() both load index.html from
 * the help folder. showContents() loads the page before showing, restoring or raising the window,
 * so the window never appears on a stale page.
 */
#include "HelpWindow.h"

#include "RegularFile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QStyle>
#include <QToolBar>

HelpBrowser::HelpBrowser(QWidget *parent) : QTextBrowser(parent) {
    // Web and mail links go to the desktop's programs; the help pages stay in this window.
    setOpenExternalLinks(true);
}

// The path is HTML-escaped before it goes into the notice, so a folder name holding < or & shows
// as typed rather than as markup.
QString HelpBrowser::missingPageNotice(const QString &path) {
    return tr("<html><head><title>Help page missing</title></head><body>"
              "<h2>Help page missing</h2>"
              "<p>The help page <tt>%1</tt> could not be found.</p>"
              "<p>Tilewright looks for its help in the folder <tt>help</tt> beside "
              "the program, or in <tt>share/tilewright/help</tt> where it is "
              "installed. Reinstalling the game puts it back.</p></body></html>")
        .arg(path.toHtmlEscaped());
}

// A help page is a few kilobytes; this leaves room for any picture a page might show.
constexpr std::int64_t maxHelpFileBytes = 16 << 20;

// Relative links and pictures are resolved against the page now shown, so both a page's links and
// its images reach this reader; anything that is not a local file goes to the base loader.
QVariant HelpBrowser::loadResource(int type, const QUrl &name) {
    // A page on disk is read here, through the opener of regular files: a FIFO or a device in
    // the help folder would otherwise block the window while Qt's own loader waits on it.
    const QUrl url = name.isRelative() && source().isValid() ? source().resolved(name) : name;
    if (!url.isLocalFile())
        return QTextBrowser::loadResource(type, name);
    const QString path = url.toLocalFile();
    RegularFile file;
    QByteArray bytes;
    // Any status other than Opened, the cap included, leaves the bytes empty and so falls to the
    // empty-result cases below.
    if (file.open(QFile::encodeName(path).toStdString(), maxHelpFileBytes) ==
        RegularFile::Status::Opened) {
        // Sized to the file first, then cut to what was actually read; a negative count from
        // readFully() leaves nothing.
        bytes.resize(qsizetype(file.size()));
        const std::int64_t got = file.readFully(bytes.data(), bytes.size());
        bytes.truncate(got < 0 ? 0 : qsizetype(got));
    }
    // A picture or style sheet that could not be read gives a null variant, not the HTML notice.
    if (type != QTextDocument::HtmlResource)
        return bytes.isEmpty() ? QVariant() : QVariant(bytes);
    // A zero-byte page counts as missing, like an unreadable one.
    if (!bytes.isEmpty())
        return bytes;
    return missingPageNotice(QDir::toNativeSeparators(path));
}

HelpWindow::HelpWindow(const QString &helpFolder, QWidget *parent)
    : QMainWindow(parent, Qt::Window), m_helpFolder(helpFolder) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(tr("Tilewright Help"));
    resize(680, 560);

    m_browser = new HelpBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setAccessibleName(tr("Help page"));
    setCentralWidget(m_browser);

    auto *tools = new QToolBar(tr("Navigation"), this);
    tools->setObjectName(QStringLiteral("helpTools"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addToolBar(tools);

    m_back = tools->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("Back"));
    m_back->setShortcut(QKeySequence::Back);
    m_back->setEnabled(false);
    m_forward = tools->addAction(style()->standardIcon(QStyle::SP_ArrowForward), tr("Forward"));
    m_forward->setShortcut(QKeySequence::Forward);
    m_forward->setEnabled(false);
    m_contents = tools->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), tr("Contents"));
    m_contents->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));

    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    // Loads index.html through setSource(), so the jump joins the history and Back returns from
    // it.
    connect(m_contents, &QAction::triggered, this, [this] { m_browser->setSource(contentsUrl()); });
    // Back and Forward start disabled and are switched only by these signals as the history
    // changes.
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);

    // A window-level action, so Escape closes the help from the browser or the toolbar alike.
    auto *close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
}

QUrl HelpWindow::contentsUrl() const {
    return QUrl::fromLocalFile(QDir(m_helpFolder).absoluteFilePath(QStringLiteral("index.html")));
}

void HelpWindow::showContents() {
    m_browser->setSource(contentsUrl());
    // show() alone would leave a minimised window minimised.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}
