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
    QList<QUrl> opened;
public slots:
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
    void closingWays_data();
    void closingWays();
    void textsFit();

private:
    UrlCatcher catcher;
};

void TestAboutDialog::initTestCase() {
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
}

void TestAboutDialog::cleanupTestCase() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

void TestAboutDialog::hoverTurnsOnlyThatLinkNavy_data() {
    QTest::addColumn<QString>("hovered");
    QTest::addColumn<QString>("other");
    QTest::newRow("home page") << QStringLiteral("homePageLink") << QStringLiteral("emailLink");
    QTest::newRow("e-mail") << QStringLiteral("emailLink") << QStringLiteral("homePageLink");
}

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
        stillOpen = d->isVisible();
        d->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    });
    dialog.showAbout();
    QVERIFY(stillOpen);
    QCOMPARE(catcher.opened, QList<QUrl>{address});
}

void TestAboutDialog::pressDraggedOffLinkOpensNothing() {
    catcher.opened.clear();
    AboutDialog dialog;
    QLabel *link = labelOf(&dialog, QStringLiteral("homePageLink"));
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
