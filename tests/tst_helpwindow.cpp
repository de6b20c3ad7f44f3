// The help window: it opens on the contents page, follows links with a real click, goes back and
// forward, and shows a notice in place of a page that is missing. The shipped pages are checked
// for broken links.

#include "HelpWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>
#include <sys/stat.h>

namespace {

// True only when the file opens and every byte is written; a short write counts as failure.
bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Clicks the first link to `href` where it is drawn, as a player would.
bool clickLink(HelpBrowser *browser, const QString &href) {
    // Scans the text fragments in document order and matches the href exactly as written in the
    // page, not as resolved. The first matching link is the one clicked.
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(browser->document());
            // The cursor sits after the link's first character, and its rectangle is a thin caret.
            // Moving 2 pixels left puts the click on that character rather than on the edge
            // between two characters.
            cursor.setPosition(fragment.position() + 1);
            const QPoint at = browser->cursorRect(cursor).center() - QPoint(2, 0);
            // The click goes to the viewport, where the browser receives its mouse input. Cursor
            // rectangles give clickable places only once the text is laid out on a shown window,
            // which is why the tests wait for exposure first.
            QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
            return true;
        }
    }
    return false;
}

QString shippedHelpFolder() {
    // The shipped pages are looked for in a help folder beside the test executable.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/help");
}

} // namespace

// Stands in for the desktop's web browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL handed over, in the order received.
    QList<QUrl> opened;
public slots:
    // Registered by the name "open" through QDesktopServices::setUrlHandler, which invokes it with
    // the URL, so renaming it breaks the registration.
    void open(const QUrl &url) { opened << url; }
};

class TestHelpWindow : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs init before each test function, so every test starts from freshly written pages
    // in a new folder.
    void init();
    void opensOnTheContentsPage();
    void linksNavigateAndHistoryFollows();
    void missingPageShowsANoticeInTheWindow();
    void missingFolderShowsANoticeInTheWindow();
    void pageThatIsNoRegularFileShowsANotice();
    void webLinksGoToTheDesktopBrowser();
    void showContentsReturnsToTheContents();
    void shippedPagesHaveTitlesAndNoBrokenLinks_data();
    void shippedPagesHaveTitlesAndNoBrokenLinks();
    void shippedContentsReachesEveryPage();

private:
    // Replaced in init; the previous temporary folder is removed when its QTemporaryDir is
    // destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Lives as long as the test object, so it outlasts any window that hands it a URL.
    UrlCatcher m_catcher;
};

void TestHelpWindow::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The contents page links to a page that exists, one that does not, and a web address: one
    // link for each path a click can take.
    QVERIFY(writeFile(m_dir->filePath("index.html"),
                      "<html><head><title>Contents</title></head><body><h1>Contents</h1>"
                      "<p><a href=\"page.html\">A page</a></p>"
                      "<p><a href=\"gone.html\">A page that is not there</a></p>"
                      "<p><a href=\"https://example.org/tiles\">The web</a></p>"
                      "</body></html>"));
    QVERIFY(writeFile(m_dir->filePath("page.html"),
                      "<html><head><title>A page</title></head><body><h1>A page</h1>"
                      "<p>Text of the page.</p><p><a href=\"index.html\">Contents</a></p>"
                      "</body></html>"));
}

void TestHelpWindow::opensOnTheContentsPage() {
    HelpWindow window(m_dir->path());
    window.showContents();
    QVERIFY(window.isVisible());
    QVERIFY(window.windowTitle().contains("Tilewright"));
    QCOMPARE(window.browser()->source(), QUrl::fromLocalFile(m_dir->filePath("index.html")));
    QCOMPARE(window.browser()->documentTitle(), QStringLiteral("Contents"));
    // Nothing has been visited yet, so neither direction has any history.
    QVERIFY(!window.backAction()->isEnabled());
    QVERIFY(!window.forwardAction()->isEnabled());
}

void TestHelpWindow::linksNavigateAndHistoryFollows() {
    HelpWindow window(m_dir->path());
    window.showContents();
    // Waiting for exposure lets the text be laid out, so that cursor rectangles give real places
    // to click.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QVERIFY(clickLink(window.browser(), "page.html"));
    QCOMPARE(window.browser()->source(), QUrl::fromLocalFile(m_dir->filePath("page.html")));
    QVERIFY(window.browser()->toPlainText().contains("Text of the page."));
    QVERIFY(window.backAction()->isEnabled());
    QVERIFY(!window.forwardAction()->isEnabled());

    window.backAction()->trigger();
    QCOMPARE(window.browser()->documentTitle(), QStringLiteral("Contents"));
    QVERIFY(!window.backAction()->isEnabled());
    QVERIFY(window.forwardAction()->isEnabled());

    window.forwardAction()->trigger();
    QCOMPARE(window.browser()->documentTitle(), QStringLiteral("A page"));

    // Going to the contents adds a step to the history rather than clearing it, so Back stays
    // enabled.
    window.contentsAction()->trigger();
    QCOMPARE(window.browser()->source(), QUrl::fromLocalFile(m_dir->filePath("index.html")));
    QVERIFY(window.backAction()->isEnabled());
}

void TestHelpWindow::missingPageShowsANoticeInTheWindow() {
    HelpWindow window(m_dir->path());
    window.showContents();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QVERIFY(clickLink(window.browser(), "gone.html"));
    // The notice is shown inside the browser itself and names the missing file.
    const QString shown = window.browser()->toPlainText();
    QVERIFY2(shown.contains("could not be found"), qPrintable(shown));
    QVERIFY(shown.contains("gone.html"));
    QVERIFY(window.isVisible());
    // The player can go back to where they were.
    window.backAction()->trigger();
    QCOMPARE(window.browser()->documentTitle(), QStringLiteral("Contents"));
}

void TestHelpWindow::missingFolderShowsANoticeInTheWindow() {
    const QString nowhere = m_dir->filePath("no/such/help");
    HelpWindow window(nowhere);
    window.showContents();
    QVERIFY(window.isVisible());
    const QString shown = window.browser()->toPlainText();
    QVERIFY2(shown.contains("could not be found"), qPrintable(shown));
    // The notice names the contents page's full path with native separators.
    QVERIFY(shown.contains(QDir::toNativeSeparators(nowhere + "/index.html")));
    // No message box is raised over it.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

// A FIFO in place of a page once blocked the window for good, waiting for a writer.
void TestHelpWindow::pageThatIsNoRegularFileShowsANotice() {
    // mkfifo, a POSIX call, returns 0 on success. The FIFO takes the place of page.html, so the
    // link to that file is still followed.
    QVERIFY(QFile::remove(m_dir->filePath("page.html")));
    QCOMPARE(mkfifo(QFile::encodeName(m_dir->filePath("page.html")).constData(), 0600), 0);
    HelpWindow window(m_dir->path());
    window.showContents();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(clickLink(window.browser(), "page.html"));
    const QString shown = window.browser()->toPlainText();
    QVERIFY2(shown.contains("could not be found"), qPrintable(shown));
    window.backAction()->trigger();
    QCOMPARE(window.browser()->documentTitle(), QStringLiteral("Contents"));
}

void TestHelpWindow::webLinksGoToTheDesktopBrowser() {
    // The handler is set before the click and removed right after it, before the comparisons.
    QDesktopServices::setUrlHandler("https", &m_catcher, "open");
    HelpWindow window(m_dir->path());
    window.showContents();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QVERIFY(clickLink(window.browser(), "https://example.org/tiles"));
    QDesktopServices::unsetUrlHandler("https");
    QCOMPARE(m_catcher.opened, QList<QUrl>{QUrl("https://example.org/tiles")});
    // The window stays on the contents page rather than loading the web address itself.
    QCOMPARE(window.browser()->documentTitle(), QStringLiteral("Contents"));
}

void TestHelpWindow::showContentsReturnsToTheContents() {
    HelpWindow window(m_dir->path());
    window.showContents();
    // The page is loaded directly, not through a link, before the window is closed.
    window.browser()->setSource(QUrl::fromLocalFile(m_dir->filePath("page.html")));
    window.close();
    QVERIFY(!window.isVisible());

    // Showing the window again brings back the contents page, not the page last loaded.
    window.showContents();
    QVERIFY(window.isVisible());
    QCOMPARE(window.browser()->documentTitle(), QStringLiteral("Contents"));
}

void TestHelpWindow::shippedPagesHaveTitlesAndNoBrokenLinks_data() {
    QTest::addColumn<QString>("page");
    const QDir folder(shippedHelpFolder());
    // One data row is made per top-level HTML file, sorted by name. The QVERIFY here stops the
    // test when index.html is missing.
    const QStringList pages = folder.entryList({"*.html"}, QDir::Files, QDir::Name);
    QVERIFY2(pages.contains("index.html"), qPrintable("no index.html in " + folder.path()));
    for (const QString &page : pages)
        QTest::newRow(qPrintable(page)) << page;
}

// Every link of every page opens a page of the folder (and an anchor on it, when it names one).
void TestHelpWindow::shippedPagesHaveTitlesAndNoBrokenLinks() {
    QFETCH(QString, page);
    HelpWindow window(shippedHelpFolder());
    window.showContents();
    HelpBrowser *browser = window.browser();
    const QUrl pageUrl = QUrl::fromLocalFile(QDir(shippedHelpFolder()).filePath(page));
    // Each page is loaded through the window's browser, so a page that fails to load would show
    // the notice text instead.
    browser->setSource(pageUrl);
    QVERIFY2(!browser->documentTitle().isEmpty(), "a page needs a title");
    QVERIFY(!browser->toPlainText().contains("could not be found"));

    QFile file(pageUrl.toLocalFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    // Only double-quoted href attributes in the raw HTML are found.
    static const QRegularExpression hrefs(QStringLiteral("href=\"([^\"]+)\""));
    for (auto match = hrefs.globalMatch(html); match.hasNext();) {
        const QString href = match.next().captured(1);
        // Relative links are resolved against the page's own URL. Links that resolve to anything
        // but a local file, such as web addresses, are skipped.
        const QUrl target = pageUrl.resolved(QUrl(href));
        if (!target.isLocalFile())
            continue;
        QVERIFY2(QFileInfo(target.toLocalFile()).isFile(), qPrintable(page + " -> " + href));
        if (!target.fragment().isEmpty()) {
            QFile linked(target.toLocalFile());
            QVERIFY(linked.open(QIODevice::ReadOnly));
            const QByteArray text = linked.readAll();
            const QByteArray id = target.fragment().toUtf8();
            // Anchors are found by a plain text search for an id or name attribute with exactly
            // that value.
            QVERIFY2(text.contains("id=\"" + id + "\"") || text.contains("name=\"" + id + "\""),
                     qPrintable(page + " -> " + href + ": no such anchor"));
        }
    }
}

void TestHelpWindow::shippedContentsReachesEveryPage() {
    QFile index(QDir(shippedHelpFolder()).filePath("index.html"));
    QVERIFY(index.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(index.readAll());
    const QStringList pages =
        QDir(shippedHelpFolder()).entryList({"*.html"}, QDir::Files, QDir::Name);
    for (const QString &page : pages) {
        if (page != "index.html")
            QVERIFY2(html.contains("href=\"" + page), qPrintable("contents misses " + page));
    }
}

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
