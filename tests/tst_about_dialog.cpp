/*
 * Tests the about box's two link labels and the ways it closes. A UrlCatcher registered for https
 * and mailto records each address a click sends out, so no real program starts. Tests that need
 * the box shown register a callback with whenModal before calling showAbout. The callback clicks
 * or closes inside the box and copies what it sees into locals, which are verified once showAbout
 * returns.
 */
#include "AboutDialog.h"
#include "DialogTestUtil.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QtTest>

namespace {

QColor textColor(QWidget *label) {
    return label->palette().color(QPalette::WindowText);
}

QLabel *labelOf(QWidget *dialog, const QString &name) {
    return dialog->findChild<QLabel *>(name);
}

// Sends an enter or leave event straight to the label at local point (2, 2), so the hover handling
// runs without moving the real pointer.
void hover(QWidget *label, bool inside) {
    if (inside) {
        const QPointF local(2, 2);
        QEnterEvent Enter(local, local, label->mapToGlobal(local));
        QApplication::sendEvent(label, &Enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(label, &leave);
    }
}

} // namespace

// Stands in for the desktop's browser and mail program.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Every address delivered, in order; the catcher lives for the whole run, so tests that check
    // this list clear it first.
    QList<QUrl> opened;
public slots:
    // setUrlHandler calls this by its slot name "open" with the address, so the name and the QUrl
    // parameter must stay as they are.
    void open(const QUrl &url) { opened << url; }
};

class TestAboutDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void hoverTurnsOnlyThatLinkNavy_data();
    void hoverTurnsOnlyThatLinkNavy();
    void linkClickOpensAddressAndKeepsBoxOpen_data();
    void linkClickOpensAddressAndKeepsBoxOpen();
    void pressDraggedOffLinkOpensNothing();
    void addressShownWhereNoProgramOpensIt_data();
    void addressShownWhereNoProgramOpensIt();
    void closingWays_data();
    void closingWays();
    void textsFit();

private:
    UrlCatcher catcher;
};

// Both schemes the links use go to the catcher, so clicks are recorded instead of starting a
// browser or mail program.
void TestAboutDialog::initTestCase() {
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
}

void TestAboutDialog::cleanupTestCase() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

// Each row hovers one link and watches the other, so both links are checked in both roles.
void TestAboutDialog::hoverTurnsOnlyThatLinkNavy_data() {
    QTest::addColumn<QString>("hovered");
    QTest::addColumn<QString>("other");
    QTest::newRow("home page") << QStringLiteral("homePageLink") << QStringLiteral("emailLink");
    QTest::newRow("e-mail") << QStringLiteral("emailLink") << QStringLiteral("homePageLink");
}

// At rest a link is blue (0, 0, 255) and underlined, navy (0, 0, 128) while hovered, and blue
// again after leaving; the underline stays throughout and the other link stays blue.
void TestAboutDialog::hoverTurnsOnlyThatLinkNavy() {
    QFETCH(QString, hovered);
    QFETCH(QString, other);
    AboutDialog dialog;
    QLabel *link = labelOf(&dialog, hovered);
    QLabel *otherLink = labelOf(&dialog, other);
    QVERIFY(link && otherLink);
    QCOMPARE(textColor(link), QColor(0, 0, 255));
    QVERIFY(link->font().underline());

    hover(link, true);
    QCOMPARE(textColor(link), QColor(0, 0, 128));
    QCOMPARE(textColor(otherLink), QColor(0, 0, 255));
    QVERIFY(link->font().underline());

    hover(link, false);
    QCOMPARE(textColor(link), QColor(0, 0, 255));
    QVERIFY(link->font().underline());
}

void TestAboutDialog::linkClickOpensAddressAndKeepsBoxOpen_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QUrl>("address");
    QTest::newRow("home page") << QStringLiteral("homePageLink")
                               << QUrl(QStringLiteral("https://www.marvane.example/tilewright"));
    QTest::newRow("e-mail") << QStringLiteral("emailLink")
                            << QUrl(QStringLiteral("mailto:contact@marvane.example"));
}

void TestAboutDialog::linkClickOpensAddressAndKeepsBoxOpen() {
    QFETCH(QString, link);
    QFETCH(QUrl, address);
    catcher.opened.clear();
    AboutDialog dialog;
    bool stillOpen = false;
    whenModal([&](QDialog *d) {
        QTest::mouseClick(labelOf(d, link), Qt::LeftButton);
        // The address goes out once the click's handler has returned.
        (void)QTest::qWaitFor([&] { return !catcher.opened.isEmpty(); }, 2000);
        // Read before the OK button is clicked, so it shows that the link click alone did not
        // close the box.
        stillOpen = d->isVisible();
        d->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    });
    dialog.showAbout();
    QVERIFY(stillOpen);
    // Fails if the click opened nothing, opened another address or opened it twice; the ignored
    // wait above only gives the handler time.
    QCOMPARE(catcher.opened, QList<QUrl>{address});
}

void TestAboutDialog::addressShownWhereNoProgramOpensIt_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("address");
    QTest::newRow("home page") << QStringLiteral("homePageLink") << QStringLiteral("https")
                               << QStringLiteral("https://www.marvane.example/tilewright");
    QTest::newRow("e-mail") << QStringLiteral("emailLink") << QStringLiteral("mailto")
                            << QStringLiteral("contact@marvane.example");
}

// Regression: with no browser or mail program the links did nothing at all. A handler that
// refuses the address stands in for a desktop without the program.
void TestAboutDialog::addressShownWhereNoProgramOpensIt() {
    QFETCH(QString, link);
    QFETCH(QString, scheme);
    QFETCH(QString, address);
    // With the catcher removed, the platform handles the scheme; the scope guard puts the catcher
    // back on every exit, the skip included.
    QDesktopServices::unsetUrlHandler(scheme);
    const auto restore =
        qScopeGuard([&] { QDesktopServices::setUrlHandler(scheme, &catcher, "open"); });
    // If the probe opens, the platform has its own program for the scheme, and no error box can be
    // provoked.
    if (QDesktopServices::openUrl(QUrl(QStringLiteral("%1:probe").arg(scheme))))
        QSKIP("this platform opens addresses: no failure to show");
    AboutDialog dialog;
    QString shown;
    Qt::TextInteractionFlags flags;
    bool aboutStillOpen = false;
    whenModal([&](QDialog *about) {
        // The box comes once the click's handler has returned, before this answer looks.
        QTest::mouseClick(labelOf(about, link), Qt::LeftButton);
        // Registered from inside the about box's callback, so it handles the next modal box, the
        // one the click raises; every box is closed, but only the one named addressBox is read.
        whenModal([&](QDialog *box) {
            if (box->objectName() == QLatin1String("addressBox")) {
                const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
                shown = label->text();
                flags = label->textInteractionFlags();
            }
            box->close();
        });
        (void)QTest::qWaitFor([&] { return !shown.isEmpty(); }, 3000);
        aboutStillOpen = about->isVisible();
        about->close();
    });
    dialog.showAbout();
    // The message must end with the address on its own line, without the scheme for e-mail, and
    // the label must allow selecting it by mouse and keyboard.
    QVERIFY2(shown.endsWith(QLatin1Char('\n') + address), qPrintable(shown));
    QVERIFY(flags.testFlag(Qt::TextSelectableByMouse));
    QVERIFY(flags.testFlag(Qt::TextSelectableByKeyboard));
    QVERIFY(aboutStillOpen);
}

void TestAboutDialog::pressDraggedOffLinkOpensNothing() {
    catcher.opened.clear();
    AboutDialog dialog;
    QLabel *link = labelOf(&dialog, QStringLiteral("homePageLink"));
    // The release lands 40 pixels past the label's right edge, so the press never becomes a click
    // and nothing may be opened.
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(link->width() + 40, 2));
    QVERIFY(catcher.opened.isEmpty());
}

void TestAboutDialog::closingWays_data() {
    QTest::addColumn<CloseBy>("closeBy");
    QTest::newRow("OK button") << CloseBy::OkButton;
    QTest::newRow("Enter") << CloseBy::Enter;
    QTest::newRow("close box") << CloseBy::CloseBox;
}

void TestAboutDialog::closingWays() {
    QFETCH(CloseBy, closeBy);
    AboutDialog dialog;
    // Checked at once, inside the modal loop: the way itself closed the box.
    bool closedAtOnce = false;
    whenModal([&](QDialog *d) {
        closeDialogBy(d, closeBy);
        closedAtOnce = !d->isVisible();
    });
    dialog.showAbout();
    QVERIFY(closedAtOnce);
}

void TestAboutDialog::textsFit() {
    AboutDialog dialog;
    QCOMPARE(clippedLabels(&dialog), QStringList());
}

QTEST_MAIN(TestAboutDialog)
#include "tst_about_dialog.moc"
