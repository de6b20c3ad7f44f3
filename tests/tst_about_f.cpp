/*
 * Checks the about box TfmAbout: link colours under hover, link clicks routed to a TUrlCatcher
 * registered for https and mailto, a press dragged off a link, three ways of closing, and labels
 * that fit. By the rows' addresses, Label5 is the home page link and Label8 the e-mail link. The
 * modal tests register a callback with WhenModal before ShowAbout and verify what it recorded
 * after ShowAbout returns.
 */
#include "About_f.h"
#include "DialogTestUtil.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QtTest>

namespace {

QColor TextColor(QWidget *Label) {
    return Label->palette().color(QPalette::WindowText);
}

QLabel *LabelOf(QWidget *Dialog, const QString &Name) {
    return Dialog->findChild<QLabel *>(Name);
}

// Delivers an enter or leave event directly to the label at local point (2, 2), so no real pointer
// movement is needed.
void Hover(QWidget *Label, bool Inside) {
    if (Inside) {
        const QPointF Local(2, 2);
        QEnterEvent Enter(Local, Local, Label->mapToGlobal(Local));
        QApplication::sendEvent(Label, &Enter);
    } else {
        QEvent Leave(QEvent::Leave);
        QApplication::sendEvent(Label, &Leave);
    }
}

} // namespace

// Stands in for the desktop's browser and mail program.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Opened;
public slots:
    // setUrlHandler invokes this by name, so it must remain a slot called Open that takes a QUrl.
    void Open(const QUrl &Url) { Opened << Url; }
};


class TestAbout : public QObject {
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
    TUrlCatcher Catcher;
};

// Clicks on either scheme are recorded here rather than opening a program.
void TestAbout::initTestCase() {
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &Catcher, "Open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &Catcher, "Open");
}

void TestAbout::cleanupTestCase() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

void TestAbout::hoverTurnsOnlyThatLinkNavy_data() {
    QTest::addColumn<QString>("Hovered");
    QTest::addColumn<QString>("Other");
    QTest::newRow("home page") << QStringLiteral("Label5") << QStringLiteral("Label8");
    QTest::newRow("e-mail") << QStringLiteral("Label8") << QStringLiteral("Label5");
}

// At rest a link is blue (0, 0, 255), under hover navy (0, 0, 128), and blue again after leaving;
// the underline stays, and the unhovered link keeps its blue.
void TestAbout::hoverTurnsOnlyThatLinkNavy() {
    QFETCH(QString, Hovered);
    QFETCH(QString, Other);
    TfmAbout Dialog;
    QLabel *Link = LabelOf(&Dialog, Hovered);
    QLabel *OtherLink = LabelOf(&Dialog, Other);
    QVERIFY(Link && OtherLink);
    QCOMPARE(TextColor(Link), QColor(0, 0, 255));
    QVERIFY(Link->font().underline());

    Hover(Link, true);
    QCOMPARE(TextColor(Link), QColor(0, 0, 128));
    QCOMPARE(TextColor(OtherLink), QColor(0, 0, 255));
    QVERIFY(Link->font().underline());

    Hover(Link, false);
    QCOMPARE(TextColor(Link), QColor(0, 0, 255));
    QVERIFY(Link->font().underline());
}

void TestAbout::linkClickOpensAddressAndKeepsBoxOpen_data() {
    QTest::addColumn<QString>("Link");
    QTest::addColumn<QUrl>("Address");
    QTest::newRow("home page") << QStringLiteral("Label5")
                               << QUrl(QStringLiteral("https://www.marvane.example/tilewright"));
    QTest::newRow("e-mail") << QStringLiteral("Label8")
                            << QUrl(QStringLiteral("mailto:contact@marvane.example"));
}

void TestAbout::linkClickOpensAddressAndKeepsBoxOpen() {
    QFETCH(QString, Link);
    QFETCH(QUrl, Address);
    Catcher.Opened.clear();
    TfmAbout Dialog;
    bool StillOpen = false;
    WhenModal([&](QDialog *D) {
        QTest::mouseClick(LabelOf(D, Link), Qt::LeftButton);
        // The box's visibility is read straight after the click, with no wait for the address to
        // go out; the click must not have closed the box.
        StillOpen = D->isVisible();
        D->findChild<QPushButton *>(QStringLiteral("buOK"))->click();
    });
    Dialog.ShowAbout();
    QVERIFY(StillOpen);
    // Exactly one address, the row's, must have reached the catcher by the time ShowAbout returns.
    QCOMPARE(Catcher.Opened, QList<QUrl>{Address});
}

void TestAbout::pressDraggedOffLinkOpensNothing() {
    Catcher.Opened.clear();
    TfmAbout Dialog;
    QLabel *Link = LabelOf(&Dialog, QStringLiteral("Label5"));
    // Released 40 pixels right of the label, the press is not a click, so nothing may open.
    QTest::mousePress(Link, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(Link, Qt::LeftButton, {}, QPoint(Link->width() + 40, 2));
    QVERIFY(Catcher.Opened.isEmpty());
}

void TestAbout::closingWays_data() {
    QTest::addColumn<TCloseBy>("CloseBy");
    QTest::newRow("OK button") << TCloseBy::OkButton;
    QTest::newRow("Enter") << TCloseBy::Enter;
    QTest::newRow("close box") << TCloseBy::CloseBox;
}

void TestAbout::closingWays() {
    QFETCH(TCloseBy, CloseBy);
    TfmAbout Dialog;
    WhenModal([&](QDialog *D) {
        CloseDialogBy(D, CloseBy);
    });
    Dialog.ShowAbout();
    // Visibility is checked after ShowAbout returns, on the dialog object itself.
    QVERIFY(!Dialog.isVisible());
}

void TestAbout::textsFit() {
    TfmAbout Dialog;
    // An empty list from ClippedLabels means no label was reported as clipped.
    QCOMPARE(ClippedLabels(&Dialog), QStringList());
}

QTEST_MAIN(TestAbout)
#include "tst_about_f.moc"
