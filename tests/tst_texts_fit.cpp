// Every text of every window read whole in French and in German: labels, buttons, group titles,
// list headers, menus and status-bar panels, at the scale the test runs at (CTest runs it at
// 100 % and 150 %). English is looked at too, as the reference that fits today.
#include "AboutDialog.h"
#include "BestScoresWindow.h"
#include "GridSizeDialog.h"
#include "HelpWindow.h"
#include "MainFixture.h"
#include "NewBestDialog.h"
#include "SolvedDialog.h"
#include "Strings.h"
#include "Translations.h"

#include <QGroupBox>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QTranslator>
#include <QTreeWidget>

namespace {

// Labels (clippedLabels), and buttons and group titles narrower than their text or reaching out
// of their window.
QStringList clippedTexts(QWidget *window) {
    // Starts from the clipped labels and adds buttons, group boxes and tree view cells. Each entry
    // is "objectName: text", so a failure names the widget.
    QStringList clipped = clippedLabels(window);
    auto outside = [window](QWidget *w) {
        // Maps the widget's top-left into window coordinates and requires its whole rectangle to
        // lie inside the window.
        return !window->rect().contains(QRect(w->mapTo(window, QPoint(0, 0)), w->size()));
    };
    // A button's size hint has a minimum width of the style's own, wider than the designed
    // 75-pixel buttons; what matters is the caption with the button's margins and frame.
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        // Skips hidden widgets, widgets belonging to another top-level window found among the
        // children, and buttons without a caption.
        if (!button->isVisibleTo(window) || button->window() != window || button->text().isEmpty())
            continue;
        const QStyle *style = button->style();
        // Margin and frame are counted on both sides. Example: a margin of 6 and a frame of 2 add
        // 16 pixels to the caption width.
        const int margins = 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                                 style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
        // TextShowMnemonic measures the caption as drawn, with the '&' mnemonic marker not taking
        // room.
        const QSize caption = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        if (button->width() < caption.width() + margins || button->height() < caption.height() ||
            outside(button))
            clipped << button->objectName() + QStringLiteral(": ") + button->text();
    }
    for (QGroupBox *group : window->findChildren<QGroupBox *>()) {
        // A group box narrower than its minimum size hint cuts its title or contents.
        if (group->isVisibleTo(window) && group->window() == window &&
            (group->width() < group->minimumSizeHint().width() || outside(group)))
            clipped << group->objectName() + QStringLiteral(": ") + group->title();
    }
    for (QTreeView *view : window->findChildren<QTreeView *>())
        if (view->window() == window)
            clipped << clippedCells(view);
    return clipped;
}

void removeTranslators() {
    // Only translators whose parent is the application object are found. Each is removed and then
    // deleted, so the next row starts untranslated.
    for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

} // namespace

class TextsFitTest : public MainFixture {
    Q_OBJECT

private slots:
    void init() {
        setUp();
        QFETCH(QString, ui);
        // English rows install nothing and act as the reference. Otherwise the language installed
        // must be the first two letters of the locale, "fr" for "fr-FR".
        if (ui != QLatin1String("en-US"))
            QCOMPARE(Translations::install({ui}, QStringLiteral(TW_QM_DIR)), ui.left(2));
    }
    void cleanup() {
        // Translators go before tearDown, so no translator outlives the fixture of its row.
        removeTranslators();
        tearDown();
    }

    void mainWindowMenusAndStatusBar_data() { languages(); }
    void mainWindowMenusAndStatusBar() {
        auto main = makeWindow();
        QStringList clipped = clippedTexts(main.get());
        QMenuBar *bar = main->menuBar();
        for (QAction *title : bar->actions()) {
            // A menu title whose geometry reaches outside the bar is cut off or pushed out of
            // view.
            if (!bar->rect().contains(bar->actionGeometry(title)))
                clipped << QStringLiteral("menu bar: ") + title->text();
            QMenu *menu = title->menu();
            // Each menu is opened and waited for, so its real width can be compared with its size
            // hint, and then hidden before the next one.
            menu->popup(main->mapToGlobal(QPoint(0, 0)));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            if (menu->width() < menu->sizeHint().width())
                clipped << QStringLiteral("menu: ") + title->text();
            menu->hide();
        }
        // A game in play fills the panels with their widest texts.
        startFromHome(*main);
        // Three ticks of a started game, then the paused state, so the panels are checked with the
        // texts of both states.
        for (int i = 0; i < 3; ++i)
            main->session()->tick();
        clipped << clippedTexts(main.get());
        main->pauseAction->trigger();
        clipped << clippedTexts(main.get());
        // Comparing the joined list with an empty string puts every clipped text into the failure
        // message.
        QCOMPARE(clipped.join(QStringLiteral(" | ")), QString());
    }

    void fixedDialogs_data() { languages(); }
    void fixedDialogs() {
        GridSizeDialog grid;
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        AboutDialog about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(clippedTexts(&grid).join(QStringLiteral(" | ")), QString());
        QCOMPARE(clippedTexts(&about).join(QStringLiteral(" | ")), QString());
    }

    void scoreDialogs_data() { languages(); }
    void scoreDialogs() {
        QStringList clipped;
        // A twenty-character name and large values give the dialogs their longest texts.
        const ScoreRecord result =
            makeResult(QStringLiteral("WWWWWWWWWWWWWWWWWWWW"), 65535, 23, 59, 59);
        SolvedDialog solved;
        // The callback runs once the dialog is modal. It collects the dialog's clipped texts and
        // then closes it, so showResult and execute return.
        whenModal([&](QDialog *d) {
            clipped << clippedTexts(d);
            d->reject();
        });
        solved.showResult(result);
        // A new dialog for each kind, since each kind can lay out different texts.
        for (BestKind kind : {BestKind::Time, BestKind::Moves, BestKind::Both}) {
            NewBestDialog newBest;
            ScoreRecord entered = result;
            whenModal([&](QDialog *d) {
                clipped << clippedTexts(d);
                d->reject();
            });
            newBest.execute(kind, entered);
        }
        ScoreTable table(m_dir->filePath(QStringLiteral("hscores.rec")));
        // One stored score gives the scores list a row whose cells are checked.
        table.addScore(makeKey(QStringLiteral("#Numeric"), 10, 10), result);
        BestScoresWindow scores;
        whenModal([&](QDialog *d) {
            clipped << clippedTexts(d);
            d->accept();
        });
        scores.showScores(table);
        QCOMPARE(clipped.join(QStringLiteral(" | ")), QString());
    }

    void helpWindow_data() { languages(); }
    void helpWindow() {
        HelpWindow help(m_dir->path());
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QStringList clipped;
        // Only the help window's tool buttons are checked, each against its size hint.
        for (QToolButton *button : help.findChildren<QToolButton *>())
            if (button->isVisible() && button->width() < button->sizeHint().width())
                clipped << button->text();
        QCOMPARE(clipped.join(QStringLiteral(" | ")), QString());
    }

private:
    static void languages() {
        QTest::addColumn<QString>("ui");
        // The row name is the short language code; the ui column carries the full locale that init
        // installs.
        QTest::newRow("en") << "en-US";
        QTest::newRow("fr") << "fr-FR";
        QTest::newRow("de") << "de-DE";
    }
};

QTEST_MAIN(TextsFitTest)
#include "tst_texts_fit.moc"
